# Unity builds (SOFTCAR_UNITY_BUILD): each target compiles its sources in batches of eight, so the standard
# library, glm and gtest headers are parsed and their inline code generated once a batch instead of once a
# file; a clean build takes about half the time. The files below declare helpers at file scope (an
# anonymous namespace, `using namespace`) under the same names as a batch-mate's and compile alone.
# A new collision shows up as a redefinition or an ambiguous name in a Unity/unity_N_cxx.cxx: add the file
# named in the error here.
set(SOFTCAR_UNITY_EXCLUDED
  app/garage_scene.cpp
  bench/softbody_contact/collision_bench.cpp
  carmods/parameters_sections.cpp
  engine/core/world.cpp
  engine/ui/navigation.cpp
  tests/app/pause_menu_run_test.cpp
  tests/levelui/gauges_test.cpp
  tests/modgen/example_axes_test.cpp
  tests/softbody_contact/mesh_binding_test.cpp
  tests/softbody_contact/world_collisions_test.cpp
  tests/ui/layout_test.cpp
  tests/vehicle/drive_test.cpp
  tests/vehicle/example_car_test.cpp
  tools/modgen/bot_bodies.cpp
  tools/modgen/car_frame.cpp
  tools/modgen/car_model.cpp
  tools/modgen/city_level.cpp
  tools/modgen/map_builder.cpp
  tools/softcar-mod/catalogue_command.cpp
  tools/softcar-mod/check_command.cpp
  tools/softcar-mod/level_command.cpp
)
# A source property belongs to the folder whose targets use the file; folders a build leaves out (the
# tools on Android, the tests without SOFTCAR_BUILD_TESTS) are skipped.
function(softcar_folders_added dir out)
  set(all ${dir})
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    softcar_folders_added(${sub} below)
    list(APPEND all ${below})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()
softcar_folders_added(${PROJECT_SOURCE_DIR} SOFTCAR_FOLDERS)
foreach(file ${SOFTCAR_UNITY_EXCLUDED})
  get_filename_component(dir ${PROJECT_SOURCE_DIR}/${file} DIRECTORY)
  if(dir IN_LIST SOFTCAR_FOLDERS)
    set_source_files_properties(${PROJECT_SOURCE_DIR}/${file} DIRECTORY ${dir}
      PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endforeach()

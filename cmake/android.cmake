# The NDK build of the game (platform/android, run by Gradle): libsoftcar.so for arm64-v8a, loaded by
# SDL's Android activity. The NDK's own toolchain file (Gradle passes it, with ANDROID_ABI and
# ANDROID_PLATFORM) sets the compiler; this file points every package search at the prefix that
# platform/android/build-deps.sh filled with the libraries built for the phone, whose pkg-config files
# include the NDK's GL ES 3 and EGL under the names the desktop build asks for (glesv2, egl).
set(SOFTCAR_ANDROID_DEPS "" CACHE PATH "Prefix of the native libraries built by platform/android/build-deps.sh")
if(NOT IS_DIRECTORY "${SOFTCAR_ANDROID_DEPS}/lib/pkgconfig")
  message(FATAL_ERROR "SOFTCAR_ANDROID_DEPS must name the prefix platform/android/build-deps.sh installed into "
                      "(got '${SOFTCAR_ANDROID_DEPS}')")
endif()
if(NOT ANDROID_ABI STREQUAL "arm64-v8a")
  message(WARNING "built for ${ANDROID_ABI}; the game ships and is tested for arm64-v8a only")
endif()

# The NDK's toolchain searches only inside its find roots: add the prefix as one.
list(APPEND CMAKE_FIND_ROOT_PATH "${SOFTCAR_ANDROID_DEPS}")
list(APPEND CMAKE_PREFIX_PATH "${SOFTCAR_ANDROID_DEPS}")
set(ENV{PKG_CONFIG_LIBDIR} "${SOFTCAR_ANDROID_DEPS}/lib/pkgconfig:${SOFTCAR_ANDROID_DEPS}/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# The desktop tools (mod checker, generators) and the tests have no place in the app.
set(SOFTCAR_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(SOFTCAR_BUILD_BENCH OFF CACHE BOOL "" FORCE)

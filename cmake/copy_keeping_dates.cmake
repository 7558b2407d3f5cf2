# cmake -DSRC=dir -DDST=dir -P copy_keeping_dates.cmake: copies the files of SRC into DST keeping each
# file's date (file(COPY) does; `cmake -E copy_directory` stamps every file with the time of the build).
# The game copies an example file over the player's copy only when the package file is newer, so a fresh
# date on every build would wipe the player's edits.
if(NOT SRC OR NOT DST)
  message(FATAL_ERROR "copy_keeping_dates.cmake needs SRC and DST")
endif()
file(COPY "${SRC}/" DESTINATION "${DST}")

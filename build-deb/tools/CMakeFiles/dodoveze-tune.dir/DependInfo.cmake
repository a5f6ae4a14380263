
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/tools/play_tune.cpp" "tools/CMakeFiles/dodoveze-tune.dir/play_tune.cpp.o" "gcc" "tools/CMakeFiles/dodoveze-tune.dir/play_tune.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/build-deb/CMakeFiles/dodoveze_tune.dir/DependInfo.cmake"
  "/work/main/build-deb/CMakeFiles/dodoveze_host.dir/DependInfo.cmake"
  "/work/main/build-deb/CMakeFiles/dodoveze_terminal.dir/DependInfo.cmake"
  "/work/main/build-deb/CMakeFiles/dodoveze_sound.dir/DependInfo.cmake"
  "/work/main/build-deb/CMakeFiles/dodoveze_console.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")


# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/build-deb/codes_data.cpp" "CMakeFiles/dodoveze_tune.dir/codes_data.cpp.o" "gcc" "CMakeFiles/dodoveze_tune.dir/codes_data.cpp.o.d"
  "/work/main/build-deb/notes_data.cpp" "CMakeFiles/dodoveze_tune.dir/notes_data.cpp.o" "gcc" "CMakeFiles/dodoveze_tune.dir/notes_data.cpp.o.d"
  "/work/main/tune/player.cpp" "CMakeFiles/dodoveze_tune.dir/tune/player.cpp.o" "gcc" "CMakeFiles/dodoveze_tune.dir/tune/player.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/build-deb/CMakeFiles/dodoveze_console.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")

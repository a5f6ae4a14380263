
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/screens/art.cpp" "CMakeFiles/dodoveze_screens.dir/screens/art.cpp.o" "gcc" "CMakeFiles/dodoveze_screens.dir/screens/art.cpp.o.d"
  "/work/main/screens/completion.cpp" "CMakeFiles/dodoveze_screens.dir/screens/completion.cpp.o" "gcc" "CMakeFiles/dodoveze_screens.dir/screens/completion.cpp.o.d"
  "/work/main/screens/page_header.cpp" "CMakeFiles/dodoveze_screens.dir/screens/page_header.cpp.o" "gcc" "CMakeFiles/dodoveze_screens.dir/screens/page_header.cpp.o.d"
  "/work/main/screens/title.cpp" "CMakeFiles/dodoveze_screens.dir/screens/title.cpp.o" "gcc" "CMakeFiles/dodoveze_screens.dir/screens/title.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/build-deb/CMakeFiles/dodoveze_console.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")

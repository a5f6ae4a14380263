
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/terminal/key_decoder.cpp" "CMakeFiles/dodoveze_terminal.dir/terminal/key_decoder.cpp.o" "gcc" "CMakeFiles/dodoveze_terminal.dir/terminal/key_decoder.cpp.o.d"
  "/work/main/terminal/output_pace.cpp" "CMakeFiles/dodoveze_terminal.dir/terminal/output_pace.cpp.o" "gcc" "CMakeFiles/dodoveze_terminal.dir/terminal/output_pace.cpp.o.d"
  "/work/main/terminal/terminal.cpp" "CMakeFiles/dodoveze_terminal.dir/terminal/terminal.cpp.o" "gcc" "CMakeFiles/dodoveze_terminal.dir/terminal/terminal.cpp.o.d"
  "/work/main/terminal/terminal_signals.cpp" "CMakeFiles/dodoveze_terminal.dir/terminal/terminal_signals.cpp.o" "gcc" "CMakeFiles/dodoveze_terminal.dir/terminal/terminal_signals.cpp.o.d"
  "/work/main/terminal/terminal_writer.cpp" "CMakeFiles/dodoveze_terminal.dir/terminal/terminal_writer.cpp.o" "gcc" "CMakeFiles/dodoveze_terminal.dir/terminal/terminal_writer.cpp.o.d"
  "/work/main/terminal/terminfo.cpp" "CMakeFiles/dodoveze_terminal.dir/terminal/terminfo.cpp.o" "gcc" "CMakeFiles/dodoveze_terminal.dir/terminal/terminfo.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/build-deb/CMakeFiles/dodoveze_console.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")

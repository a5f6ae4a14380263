file(REMOVE_RECURSE
  "CMakeFiles/dodoveze_terminal.dir/terminal/key_decoder.cpp.o"
  "CMakeFiles/dodoveze_terminal.dir/terminal/key_decoder.cpp.o.d"
  "CMakeFiles/dodoveze_terminal.dir/terminal/output_pace.cpp.o"
  "CMakeFiles/dodoveze_terminal.dir/terminal/output_pace.cpp.o.d"
  "CMakeFiles/dodoveze_terminal.dir/terminal/terminal.cpp.o"
  "CMakeFiles/dodoveze_terminal.dir/terminal/terminal.cpp.o.d"
  "CMakeFiles/dodoveze_terminal.dir/terminal/terminal_signals.cpp.o"
  "CMakeFiles/dodoveze_terminal.dir/terminal/terminal_signals.cpp.o.d"
  "CMakeFiles/dodoveze_terminal.dir/terminal/terminal_writer.cpp.o"
  "CMakeFiles/dodoveze_terminal.dir/terminal/terminal_writer.cpp.o.d"
  "CMakeFiles/dodoveze_terminal.dir/terminal/terminfo.cpp.o"
  "CMakeFiles/dodoveze_terminal.dir/terminal/terminfo.cpp.o.d"
  "libdodoveze_terminal.a"
  "libdodoveze_terminal.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/dodoveze_terminal.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()

file(REMOVE_RECURSE
  "CMakeFiles/dodoveze_script.dir/script/entries.cpp.o"
  "CMakeFiles/dodoveze_script.dir/script/entries.cpp.o.d"
  "CMakeFiles/dodoveze_script.dir/script/flow.cpp.o"
  "CMakeFiles/dodoveze_script.dir/script/flow.cpp.o.d"
  "CMakeFiles/dodoveze_script.dir/script/questions.cpp.o"
  "CMakeFiles/dodoveze_script.dir/script/questions.cpp.o.d"
  "libdodoveze_script.a"
  "libdodoveze_script.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/dodoveze_script.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()

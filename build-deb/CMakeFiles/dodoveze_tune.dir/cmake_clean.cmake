file(REMOVE_RECURSE
  "CMakeFiles/dodoveze_tune.dir/codes_data.cpp.o"
  "CMakeFiles/dodoveze_tune.dir/codes_data.cpp.o.d"
  "CMakeFiles/dodoveze_tune.dir/notes_data.cpp.o"
  "CMakeFiles/dodoveze_tune.dir/notes_data.cpp.o.d"
  "CMakeFiles/dodoveze_tune.dir/tune/player.cpp.o"
  "CMakeFiles/dodoveze_tune.dir/tune/player.cpp.o.d"
  "codes_data.cpp"
  "libdodoveze_tune.a"
  "libdodoveze_tune.pdb"
  "notes_data.cpp"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/dodoveze_tune.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()

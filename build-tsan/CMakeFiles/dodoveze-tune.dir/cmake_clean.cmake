file(REMOVE_RECURSE
  "CMakeFiles/dodoveze-tune.dir/tune/play_tune.cpp.o"
  "CMakeFiles/dodoveze-tune.dir/tune/play_tune.cpp.o.d"
  "dodoveze-tune"
  "dodoveze-tune.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/dodoveze-tune.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()

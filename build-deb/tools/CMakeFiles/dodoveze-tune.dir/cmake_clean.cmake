file(REMOVE_RECURSE
  "../dodoveze-tune"
  "../dodoveze-tune.pdb"
  "CMakeFiles/dodoveze-tune.dir/play_tune.cpp.o"
  "CMakeFiles/dodoveze-tune.dir/play_tune.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/dodoveze-tune.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()

file(REMOVE_RECURSE
  "CMakeFiles/dodoveze.dir/script/main.cpp.o"
  "CMakeFiles/dodoveze.dir/script/main.cpp.o.d"
  "dodoveze"
  "dodoveze.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/dodoveze.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()

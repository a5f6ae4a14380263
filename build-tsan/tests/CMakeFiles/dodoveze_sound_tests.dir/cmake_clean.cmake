file(REMOVE_RECURSE
  "CMakeFiles/dodoveze_sound_tests.dir/sound/sound_device_test.cpp.o"
  "CMakeFiles/dodoveze_sound_tests.dir/sound/sound_device_test.cpp.o.d"
  "dodoveze_sound_tests"
  "dodoveze_sound_tests.pdb"
  "dodoveze_sound_tests[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/dodoveze_sound_tests.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()

file(REMOVE_RECURSE
  "CMakeFiles/dodoveze_sound_probe.dir/sound/sound_probe.cpp.o"
  "CMakeFiles/dodoveze_sound_probe.dir/sound/sound_probe.cpp.o.d"
  "dodoveze_sound_probe"
  "dodoveze_sound_probe.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/dodoveze_sound_probe.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()

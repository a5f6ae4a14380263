file(REMOVE_RECURSE
  "CMakeFiles/dodoveze_sound.dir/sound/alsa_device.cpp.o"
  "CMakeFiles/dodoveze_sound.dir/sound/alsa_device.cpp.o.d"
  "CMakeFiles/dodoveze_sound.dir/sound/fd_waits.cpp.o"
  "CMakeFiles/dodoveze_sound.dir/sound/fd_waits.cpp.o.d"
  "CMakeFiles/dodoveze_sound.dir/sound/pulse_device.cpp.o"
  "CMakeFiles/dodoveze_sound.dir/sound/pulse_device.cpp.o.d"
  "CMakeFiles/dodoveze_sound.dir/sound/sound_libraries.cpp.o"
  "CMakeFiles/dodoveze_sound.dir/sound/sound_libraries.cpp.o.d"
  "CMakeFiles/dodoveze_sound.dir/sound/sound_output.cpp.o"
  "CMakeFiles/dodoveze_sound.dir/sound/sound_output.cpp.o.d"
  "CMakeFiles/dodoveze_sound.dir/sound/tone_renderer.cpp.o"
  "CMakeFiles/dodoveze_sound.dir/sound/tone_renderer.cpp.o.d"
  "libdodoveze_sound.a"
  "libdodoveze_sound.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/dodoveze_sound.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()

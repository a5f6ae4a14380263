
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/sound/alsa_device.cpp" "CMakeFiles/dodoveze_sound.dir/sound/alsa_device.cpp.o" "gcc" "CMakeFiles/dodoveze_sound.dir/sound/alsa_device.cpp.o.d"
  "/work/main/sound/fd_waits.cpp" "CMakeFiles/dodoveze_sound.dir/sound/fd_waits.cpp.o" "gcc" "CMakeFiles/dodoveze_sound.dir/sound/fd_waits.cpp.o.d"
  "/work/main/sound/pulse_device.cpp" "CMakeFiles/dodoveze_sound.dir/sound/pulse_device.cpp.o" "gcc" "CMakeFiles/dodoveze_sound.dir/sound/pulse_device.cpp.o.d"
  "/work/main/sound/sound_libraries.cpp" "CMakeFiles/dodoveze_sound.dir/sound/sound_libraries.cpp.o" "gcc" "CMakeFiles/dodoveze_sound.dir/sound/sound_libraries.cpp.o.d"
  "/work/main/sound/sound_output.cpp" "CMakeFiles/dodoveze_sound.dir/sound/sound_output.cpp.o" "gcc" "CMakeFiles/dodoveze_sound.dir/sound/sound_output.cpp.o.d"
  "/work/main/sound/tone_renderer.cpp" "CMakeFiles/dodoveze_sound.dir/sound/tone_renderer.cpp.o" "gcc" "CMakeFiles/dodoveze_sound.dir/sound/tone_renderer.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/build-deb/CMakeFiles/dodoveze_console.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")


# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/tests/appfile_test.cpp" "tests/CMakeFiles/dodoveze_tests.dir/appfile_test.cpp.o" "gcc" "tests/CMakeFiles/dodoveze_tests.dir/appfile_test.cpp.o.d"
  "/work/main/tests/clock_test.cpp" "tests/CMakeFiles/dodoveze_tests.dir/clock_test.cpp.o" "gcc" "tests/CMakeFiles/dodoveze_tests.dir/clock_test.cpp.o.d"
  "/work/main/tests/flow_test.cpp" "tests/CMakeFiles/dodoveze_tests.dir/flow_test.cpp.o" "gcc" "tests/CMakeFiles/dodoveze_tests.dir/flow_test.cpp.o.d"
  "/work/main/tests/harness.cpp" "tests/CMakeFiles/dodoveze_tests.dir/harness.cpp.o" "gcc" "tests/CMakeFiles/dodoveze_tests.dir/harness.cpp.o.d"
  "/work/main/tests/key_decoder_test.cpp" "tests/CMakeFiles/dodoveze_tests.dir/key_decoder_test.cpp.o" "gcc" "tests/CMakeFiles/dodoveze_tests.dir/key_decoder_test.cpp.o.d"
  "/work/main/tests/keyboard_test.cpp" "tests/CMakeFiles/dodoveze_tests.dir/keyboard_test.cpp.o" "gcc" "tests/CMakeFiles/dodoveze_tests.dir/keyboard_test.cpp.o.d"
  "/work/main/tests/page_pictures_test.cpp" "tests/CMakeFiles/dodoveze_tests.dir/page_pictures_test.cpp.o" "gcc" "tests/CMakeFiles/dodoveze_tests.dir/page_pictures_test.cpp.o.d"
  "/work/main/tests/pages_test.cpp" "tests/CMakeFiles/dodoveze_tests.dir/pages_test.cpp.o" "gcc" "tests/CMakeFiles/dodoveze_tests.dir/pages_test.cpp.o.d"
  "/work/main/tests/real_terminal_test.cpp" "tests/CMakeFiles/dodoveze_tests.dir/real_terminal_test.cpp.o" "gcc" "tests/CMakeFiles/dodoveze_tests.dir/real_terminal_test.cpp.o.d"
  "/work/main/tests/screen_test.cpp" "tests/CMakeFiles/dodoveze_tests.dir/screen_test.cpp.o" "gcc" "tests/CMakeFiles/dodoveze_tests.dir/screen_test.cpp.o.d"
  "/work/main/tests/sound_output_test.cpp" "tests/CMakeFiles/dodoveze_tests.dir/sound_output_test.cpp.o" "gcc" "tests/CMakeFiles/dodoveze_tests.dir/sound_output_test.cpp.o.d"
  "/work/main/tests/terminal_writer_test.cpp" "tests/CMakeFiles/dodoveze_tests.dir/terminal_writer_test.cpp.o" "gcc" "tests/CMakeFiles/dodoveze_tests.dir/terminal_writer_test.cpp.o.d"
  "/work/main/tests/text_test.cpp" "tests/CMakeFiles/dodoveze_tests.dir/text_test.cpp.o" "gcc" "tests/CMakeFiles/dodoveze_tests.dir/text_test.cpp.o.d"
  "/work/main/tests/title_test.cpp" "tests/CMakeFiles/dodoveze_tests.dir/title_test.cpp.o" "gcc" "tests/CMakeFiles/dodoveze_tests.dir/title_test.cpp.o.d"
  "/work/main/tests/tone_renderer_test.cpp" "tests/CMakeFiles/dodoveze_tests.dir/tone_renderer_test.cpp.o" "gcc" "tests/CMakeFiles/dodoveze_tests.dir/tone_renderer_test.cpp.o.d"
  "/work/main/tests/tune_test.cpp" "tests/CMakeFiles/dodoveze_tests.dir/tune_test.cpp.o" "gcc" "tests/CMakeFiles/dodoveze_tests.dir/tune_test.cpp.o.d"
  "/work/main/tests/worked_example.cpp" "tests/CMakeFiles/dodoveze_tests.dir/worked_example.cpp.o" "gcc" "tests/CMakeFiles/dodoveze_tests.dir/worked_example.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/build-tsan/CMakeFiles/dodoveze_form.dir/DependInfo.cmake"
  "/work/main/build-tsan/CMakeFiles/dodoveze_host.dir/DependInfo.cmake"
  "/work/main/build-tsan/CMakeFiles/dodoveze_headless.dir/DependInfo.cmake"
  "/work/main/build-tsan/CMakeFiles/dodoveze_terminal.dir/DependInfo.cmake"
  "/work/main/build-tsan/CMakeFiles/dodoveze_sound.dir/DependInfo.cmake"
  "/work/main/build-tsan/CMakeFiles/dodoveze_console.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")

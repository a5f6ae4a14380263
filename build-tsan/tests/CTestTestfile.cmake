# CMake generated Testfile for 
# Source directory: /work/main/tests
# Build directory: /work/main/build-tsan/tests
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
include("/work/main/build-tsan/tests/dodoveze_tests[1]_include.cmake")
include("/work/main/build-tsan/tests/dodoveze_sound_tests[1]_include.cmake")

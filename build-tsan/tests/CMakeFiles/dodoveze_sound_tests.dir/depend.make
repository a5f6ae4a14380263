# Empty dependencies file for dodoveze_sound_tests.
# This may be replaced when dependencies are built.

# Empty dependencies file for dodoveze_sound.
# This may be replaced when dependencies are built.

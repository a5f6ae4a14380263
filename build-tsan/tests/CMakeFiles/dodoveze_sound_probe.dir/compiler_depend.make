# Empty compiler generated dependencies file for dodoveze_sound_probe.
# This may be replaced when dependencies are built.

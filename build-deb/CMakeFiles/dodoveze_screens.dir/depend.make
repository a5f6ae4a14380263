# Empty dependencies file for dodoveze_screens.
# This may be replaced when dependencies are built.

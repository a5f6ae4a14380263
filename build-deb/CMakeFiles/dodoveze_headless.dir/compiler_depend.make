# Empty compiler generated dependencies file for dodoveze_headless.
# This may be replaced when dependencies are built.

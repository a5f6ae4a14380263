# Empty dependencies file for dodoveze_script.
# This may be replaced when dependencies are built.

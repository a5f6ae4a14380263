# Empty dependencies file for dodoveze_console.
# This may be replaced when dependencies are built.

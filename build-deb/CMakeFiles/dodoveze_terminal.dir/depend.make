# Empty dependencies file for dodoveze_terminal.
# This may be replaced when dependencies are built.

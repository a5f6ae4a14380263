# Empty compiler generated dependencies file for dodoveze_slow_line.
# This may be replaced when dependencies are built.

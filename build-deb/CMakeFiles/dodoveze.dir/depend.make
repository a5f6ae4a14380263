# Empty dependencies file for dodoveze.
# This may be replaced when dependencies are built.

# Empty dependencies file for dodoveze-tune.
# This may be replaced when dependencies are built.

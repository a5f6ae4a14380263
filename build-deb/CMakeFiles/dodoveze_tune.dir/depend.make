# Empty dependencies file for dodoveze_tune.
# This may be replaced when dependencies are built.

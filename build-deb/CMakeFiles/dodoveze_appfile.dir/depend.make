# Empty dependencies file for dodoveze_appfile.
# This may be replaced when dependencies are built.

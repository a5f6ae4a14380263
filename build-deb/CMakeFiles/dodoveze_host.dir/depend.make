# Empty dependencies file for dodoveze_host.
# This may be replaced when dependencies are built.

# Empty dependencies file for dodoveze_latency.
# This may be replaced when dependencies are built.

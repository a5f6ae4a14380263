# Empty dependencies file for dodoveze_form.
# This may be replaced when dependencies are built.

# Empty dependencies file for forge_lib.
# This may be replaced when dependencies are built.

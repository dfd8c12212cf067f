# Empty dependencies file for nebula_platform.
# This may be replaced when dependencies are built.

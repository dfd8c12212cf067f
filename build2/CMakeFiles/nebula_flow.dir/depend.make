# Empty dependencies file for nebula_flow.
# This may be replaced when dependencies are built.

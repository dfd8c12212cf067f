# Empty dependencies file for t_nebula-setup.
# This may be replaced when dependencies are built.

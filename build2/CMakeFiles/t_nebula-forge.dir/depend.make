# Empty dependencies file for t_nebula-forge.
# This may be replaced when dependencies are built.

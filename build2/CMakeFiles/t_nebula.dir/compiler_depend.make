# Empty compiler generated dependencies file for t_nebula.
# This may be replaced when dependencies are built.

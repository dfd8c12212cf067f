# Empty custom commands generated dependencies file for nebula_data.
# This may be replaced when dependencies are built.

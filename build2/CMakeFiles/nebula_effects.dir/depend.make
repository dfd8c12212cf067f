# Empty dependencies file for nebula_effects.
# This may be replaced when dependencies are built.

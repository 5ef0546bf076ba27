# Tests of the grid builder.

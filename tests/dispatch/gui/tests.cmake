# Tests of the forwarder windows.

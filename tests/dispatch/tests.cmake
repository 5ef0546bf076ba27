# Tests of the forwarder side: stores, posting, windows.

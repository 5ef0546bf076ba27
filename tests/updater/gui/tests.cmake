# Tests of the updater windows and of the whole update cycle with the real programs.

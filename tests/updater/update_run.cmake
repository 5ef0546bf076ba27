# Tests of the update run (FTP listing, downloads, signatures).

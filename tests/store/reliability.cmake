# Crash, full-disk and fuzz-corpus rounds.

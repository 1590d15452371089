# Backup export, import and restore.

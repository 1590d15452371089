# Backup export and import, the automatic-copies panel and restore.
target_sources(kelu_core PRIVATE
)
target_sources(kelu_gui PRIVATE
)

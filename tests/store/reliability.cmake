# Crash, full-disk and fuzz-corpus rounds.

# A disk that fills up or fails under the store and the backup folder.
find_package(SQLite3 REQUIRED)
kelu_test(tst_full_disk SOURCES store/tst_full_disk.cpp store/fault_vfs.h store/fault_vfs.cpp)
target_link_libraries(tst_full_disk PRIVATE kelu_till SQLite::SQLite3)

# A short power-cut round: the full one is scripts/crash-test.sh N.
if(TARGET kelu_crash_test)
    add_test(NAME crash_round COMMAND kelu_crash_test --kills 30 --window 150 --history 1500 --quiet)
    set_tests_properties(crash_round PROPERTIES TIMEOUT 300)
endif()

# Every committed fuzz input, fed to the fuzz targets' own functions: a crash found once stays fixed.
kelu_test(tst_fuzz_corpus SOURCES store/tst_fuzz_corpus.cpp)
target_link_libraries(tst_fuzz_corpus PRIVATE kelu_fuzz_entries)
target_compile_definitions(tst_fuzz_corpus PRIVATE KELU_FUZZ_CORPUS="${PROJECT_SOURCE_DIR}/fuzz/corpus")

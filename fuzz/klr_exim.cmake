# The CSV record reader of the export/import library: records across line breaks, UTF-8 checks
klr_add_fuzz(fuzz_csv_record SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_csv_record.cpp
             ${CMAKE_SOURCE_DIR}/src/klr_exim/CSV/uCSVRecordReader.cpp)
target_include_directories(fuzz_csv_record PRIVATE ${CMAKE_SOURCE_DIR}/src/klr_exim/CSV)

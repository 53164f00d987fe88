# The CSV record reader of the export/import library: records across line breaks, UTF-8 checks
klr_add_fuzz(fuzz_csv_record SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_csv_record.cpp
             ${CMAKE_SOURCE_DIR}/src/klr_exim/CSV/uCSVRecordReader.cpp)
target_include_directories(fuzz_csv_record PRIVATE ${CMAKE_SOURCE_DIR}/src/klr_exim/CSV)

# The KLX reader over a connection whose statements record what they are given: the database
# layer, the XML package, the import bridge and the reader compiled in, libzip linked
klr_add_fuzz(fuzz_klx_reader SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_klx_reader.cpp
             ${CMAKE_SOURCE_DIR}/src/klr_lib/Tools/Exim/uImportData.cpp
             ${CMAKE_SOURCE_DIR}/src/klr_lib/Tools/Exim/uEximLibrary.cpp
             ${CMAKE_SOURCE_DIR}/src/klr_exim/KLX/uImportDataKLX.cpp
             ${CMAKE_SOURCE_DIR}/src/klr_exim/KLX/uKLXArchive.cpp
             ${CMAKE_SOURCE_DIR}/src/klr_exim/KLX/uKLXTableDocument.cpp
             ${CMAKE_SOURCE_DIR}/src/klr_exim/Common/uEximNames.cpp
             LIBS klr_db tvXML)
target_include_directories(fuzz_klx_reader PRIVATE ${CMAKE_SOURCE_DIR}/src/klr_lib/Tools/Exim ${CMAKE_SOURCE_DIR}/src/klr_lib
                           ${CMAKE_SOURCE_DIR}/src/klr_exim/KLX ${CMAKE_SOURCE_DIR}/src/klr_exim/Common
                           ${CMAKE_SOURCE_DIR}/tests/klr_db/fakes)
target_link_libraries(fuzz_klx_reader PRIVATE PkgConfig::LIBZIP)

# The MySQL module's foreign-key line parse with the MySQL tokenizer it reads names with; the
# harness lives with the module's tests. The target compiles only those units.
set(_my ${CMAKE_SOURCE_DIR}/src/klro_mysql/Library)
klr_add_fuzz(fuzz_mysql_fk_line
  SOURCES ${CMAKE_SOURCE_DIR}/tests/klro_mysql/fuzz/fuzz_mysql_fk_line.cpp ${_my}/uMySQLFKLine.cpp ${_my}/uMySQLTokenizer.cpp
  UNITS klr_tokenizer klr_db/Core)
if(TARGET fuzz_mysql_fk_line)
  target_include_directories(fuzz_mysql_fk_line PRIVATE ${_my} ${CMAKE_SOURCE_DIR}/src/klr_db/Schema ${CMAKE_SOURCE_DIR}/src/klr_db/Connectivity)
endif()

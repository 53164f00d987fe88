# The InterBase module's headless parsers (the statistics parser is the family's) and its SQL
# tokenizer; the harnesses and their checks
# live with the module's tests. Each target compiles only the unit it fuzzes.
set(_ib ${CMAKE_SOURCE_DIR}/src/klro_ib/GUI)
set(_ibf ${CMAKE_SOURCE_DIR}/tests/klro_ib/fuzz)
# The PLAN parser, the statistics parser and text and the SQL tokenizer are the family's units, which the
# Firebird module shares
set(_family ${CMAKE_SOURCE_DIR}/src/klr_ibfamily)
klr_add_fuzz(fuzz_ib_plan_parser SOURCES ${_ibf}/fuzz_ib_plan_parser.cpp ${_family}/uIBFPlanParser.cpp UNITS klr_db/Core)
klr_add_fuzz(fuzz_ib_stats_parser SOURCES ${_ibf}/fuzz_ib_stats_parser.cpp ${_family}/uIBStatsParser.cpp UNITS klr_db/Core)
klr_add_fuzz(fuzz_ib_statistics_text SOURCES ${_ibf}/fuzz_ib_statistics_text.cpp ${_family}/uIBStatisticsText.cpp)
klr_add_fuzz(fuzz_ib_tokenizer
  SOURCES ${_ibf}/fuzz_ib_tokenizer.cpp ${_family}/uIBTokenizer.cpp ${CMAKE_SOURCE_DIR}/tests/klr_tokenizer/TokenCheck.cpp
  UNITS klr_tokenizer klr_db/Core)
foreach(_t fuzz_ib_plan_parser fuzz_ib_stats_parser fuzz_ib_statistics_text fuzz_ib_tokenizer)
  target_include_directories(${_t} PRIVATE ${_ib} ${_family} ${CMAKE_SOURCE_DIR}/tests/klr_tokenizer)
endforeach()
# The procedure parser of the debugger and of the syntax check on the schema doubles of the
# parser's tests; it links the module's object model and the framework (a KLR_FUZZ folder)
klr_add_fuzz(fuzz_ib_procedure_parser SOURCES ${_ibf}/fuzz_ib_procedure_parser.cpp LIBS klro_ib_core)
if(TARGET fuzz_ib_procedure_parser)
  target_include_directories(fuzz_ib_procedure_parser PRIVATE ${CMAKE_SOURCE_DIR}/tests/klro_ib ${CMAKE_SOURCE_DIR}/tests/klr_debugger
                            ${CMAKE_SOURCE_DIR}/tests/support)
endif()

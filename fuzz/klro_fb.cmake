# The Firebird module's PLAN parser: the family's parser with the nested shape of the combined
# table reads (its header only in src/klro_fb/GUI); the check is the InterBase harness's.
set(_family ${CMAKE_SOURCE_DIR}/src/klr_ibfamily)
klr_add_fuzz(fuzz_fb_plan_parser SOURCES ${CMAKE_SOURCE_DIR}/tests/klro_fb/fuzz/fuzz_fb_plan_parser.cpp ${_family}/uIBFPlanParser.cpp
  UNITS klr_db/Core)
if(TARGET fuzz_fb_plan_parser)
  target_include_directories(fuzz_fb_plan_parser PRIVATE ${_family} ${CMAKE_SOURCE_DIR}/src/klro_fb/GUI ${CMAKE_SOURCE_DIR}/tests/klro_ib/fuzz)
endif()

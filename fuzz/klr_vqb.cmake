# The query builder's SELECT parser and generator under arbitrary bytes; the harness lives with
# the query builder tests (a KLR_FUZZ folder: the keyword lists and settings come from klr_lib)
klr_add_fuzz(fuzz_vqb_parser
  SOURCES ${CMAKE_SOURCE_DIR}/tests/klr_vqb/fuzz/fuzz_vqb_parser.cpp
  UNITS klr_vqb
  LIBS klr_lib)

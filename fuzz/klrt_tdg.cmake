# The test data generator's mask language: compiling, loading the files of and evaluating
# arbitrary masks. The harness lives with the engine's tests.
set(_tdg ${CMAKE_SOURCE_DIR}/src/klrt_tdg)
klr_add_fuzz(fuzz_tdg_mask
  SOURCES ${CMAKE_SOURCE_DIR}/tests/klrt_tdg/fuzz/fuzz_tdg_mask.cpp ${_tdg}/uMaskedValue.cpp ${_tdg}/UTFillConstants.cpp
  UNITS klr_db/Core)
target_include_directories(fuzz_tdg_mask PRIVATE ${_tdg})

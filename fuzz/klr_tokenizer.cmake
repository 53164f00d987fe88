# The tokenizers under arbitrary bytes; the harness and its checks live with the tokenizer tests
klr_add_fuzz(fuzz_klr_tokenizer
  SOURCES ${CMAKE_SOURCE_DIR}/tests/klr_tokenizer/fuzz/fuzz_tokenizer.cpp
          ${CMAKE_SOURCE_DIR}/tests/klr_tokenizer/TestDialect.cpp
          ${CMAKE_SOURCE_DIR}/tests/klr_tokenizer/TokenCheck.cpp
  UNITS klr_tokenizer klr_db/Core)
target_include_directories(fuzz_klr_tokenizer PRIVATE ${CMAKE_SOURCE_DIR}/tests/klr_tokenizer)

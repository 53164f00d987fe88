klr_add_fuzz(fuzz_tvXML SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_tvXML.cpp UNITS tvXML)
klr_add_fuzz(fuzz_tvLangSuite7 SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_tvLangSuite7.cpp UNITS tvLangSuite7 tvXML)

# The SQL editor's scripts: the Firebird and MySQL libraries' splitters and the script page's
# decisions on each statement, over the framework's comment handling (a KLR_FUZZ folder)
klr_add_fuzz(fuzz_script_splitter
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_script_splitter.cpp
          ${CMAKE_SOURCE_DIR}/src/keldara/Editors/SQL/uEditSQLPagesModel.cpp
          ${CMAKE_SOURCE_DIR}/src/klrc_fb/Client/uFB_SQLText.cpp
          ${CMAKE_SOURCE_DIR}/src/klrc_mysql/Client/uMY_SQLText.cpp
  LIBS klr_lib)
if(TARGET fuzz_script_splitter)
  klr_no_unity(${CMAKE_SOURCE_DIR}/src/klrc_fb/Client/uFB_SQLText.cpp ${CMAKE_SOURCE_DIR}/src/klrc_mysql/Client/uMY_SQLText.cpp
               REASON "the two dialects' splitters have file-local helpers of the same names")
  target_include_directories(fuzz_script_splitter PRIVATE ${CMAKE_SOURCE_DIR}/src/keldara/Editors/SQL
                             ${CMAKE_SOURCE_DIR}/src/klrc_fb/Client ${CMAKE_SOURCE_DIR}/src/klrc_mysql/Client)
endif()

# klr_add_library(<name> [STATIC] [SOURCES ...] [GLOB] [LIBS ...] [PUBLIC_LIBS ...])
#   A shared library (or a static one) in build/bin. GLOB adds every .cpp/.h below the current
#   source folder. The current source folder is its public include root.
# klr_add_plugin(<name> [SOURCES ...] [GLOB] [LIBS ...])
#   A MODULE library named without the "lib" prefix (klrc_gen.so), hidden visibility; only
#   entry points marked KLR_PLUGIN_EXPORT are visible.
# klr_add_test(<name> LABELS <l>... [SOURCES ...] [GLOB] [LIBS ...] [ENV k=v ...] [NOGTEST_MAIN])
#   A GoogleTest executable; every case becomes a CTest test with the given labels.

set(KLR_PCH_HEADER ${CMAKE_SOURCE_DIR}/cmake/klr_pch.h)

function(_klr_collect out)
  file(GLOB_RECURSE _s CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(${out} ${_s} PARENT_SCOPE)
endfunction()

# Every folder below the target's source folder that holds headers is an include folder, so
# units include each other by file name ("uKLR_Connection.h") wherever they live.
function(_klr_header_dirs target scope)
  file(GLOB_RECURSE _h CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(_dirs ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(_f IN LISTS _h)
    get_filename_component(_d ${_f} DIRECTORY)
    list(APPEND _dirs ${_d})
  endforeach()
  list(REMOVE_DUPLICATES _dirs)
  target_include_directories(${target} ${scope} ${_dirs})
endfunction()

function(_klr_common target)
  if(KLR_USE_PCH)
    target_precompile_headers(${target} PRIVATE ${KLR_PCH_HEADER})
  endif()
endfunction()

function(klr_add_library name)
  cmake_parse_arguments(A "STATIC;GLOB" "" "SOURCES;LIBS;PUBLIC_LIBS" ${ARGN})
  set(_src ${A_SOURCES})
  if(A_GLOB)
    _klr_collect(_g)
    list(APPEND _src ${_g})
  endif()
  if(A_STATIC)
    add_library(${name} STATIC ${_src})
  else()
    add_library(${name} SHARED ${_src})
  endif()
  _klr_header_dirs(${name} PUBLIC)
  target_link_libraries(${name} PUBLIC Qt6::Core ${A_PUBLIC_LIBS} PRIVATE ${A_LIBS})
  _klr_common(${name})
endfunction()

function(klr_add_plugin name)
  cmake_parse_arguments(A "GLOB" "" "SOURCES;LIBS" ${ARGN})
  set(_src ${A_SOURCES})
  if(A_GLOB)
    _klr_collect(_g)
    list(APPEND _src ${_g})
  endif()
  add_library(${name} MODULE ${_src})
  set_target_properties(${name} PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden
                        VISIBILITY_INLINES_HIDDEN OFF)
  _klr_header_dirs(${name} PRIVATE)
  target_link_libraries(${name} PRIVATE Qt6::Core ${A_LIBS})
  _klr_common(${name})
endfunction()

function(klr_add_test name)
  cmake_parse_arguments(A "GLOB;NOGTEST_MAIN" "" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  set(_src ${A_SOURCES})
  if(A_GLOB)
    _klr_collect(_g)
    list(APPEND _src ${_g})
  endif()
  add_executable(${name} ${_src})
  _klr_header_dirs(${name} PRIVATE)
  if(A_NOGTEST_MAIN)
    target_link_libraries(${name} PRIVATE klr_test_support GTest::gtest ${A_LIBS})
  else()
    target_link_libraries(${name} PRIVATE klr_test_support klr_test_main GTest::gtest ${A_LIBS})
  endif()
  _klr_common(${name})
  set(_env
      "KLR_TEST_ENV_FILE=${CMAKE_BINARY_DIR}/test-servers.env"
      "KELDARA_PLUGIN_DIR=${KLR_BIN_DIR}"
      "KLR_SHARE_DIR=${KLR_SHARE_DIR}"
      "KLR_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
      "QT_QPA_PLATFORM=offscreen"
      ${A_ENV})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    TEST_LIST ${name}_TESTS
    PROPERTIES TIMEOUT 300)
  # Labels and environment are lists: gtest_discover_tests would flatten them into further
  # property names, so they are set by a script CTest includes after the discovered tests.
  set(_props ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
  file(WRITE ${_props}
       "if(${name}_TESTS)\n"
       "  set_tests_properties(\${${name}_TESTS} PROPERTIES\n"
       "    LABELS [==[${A_LABELS}]==]\n"
       "    ENVIRONMENT [==[${_env}]==])\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_props})
endfunction()

# klr_add_library(<name> [STATIC] [SOURCES ...] [GLOB] [LIBS ...] [PUBLIC_LIBS ...])
#   A shared library (or a static one) in build/bin. GLOB adds every .cpp/.h below the current
#   source folder. The current source folder is its public include root.
# klr_add_plugin(<name> [SOURCES ...] [GLOB] [LIBS ...])
#   A MODULE library named without the "lib" prefix (klrc_gen.so), hidden visibility; only
#   entry points marked KLR_PLUGIN_EXPORT are visible.
# klr_add_test_plugin(<name> [SHARED] [SOURCES ...] [GLOB] [LIBS ...])
#   A plug-in that only tests load (a fake connectivity library, a test module, a recording
#   stand-in), built as klr_add_plugin builds one but into build/test-plugins (KLR_TEST_PLUGIN_DIR),
#   never into build/bin. SHARED: a plain shared library such a plug-in links to.
#   klr_test_plugin_output(<target> [SUBDIR <d>]) moves a target there after the fact.
# klr_add_test(<name> LABELS <l>... [SOURCES ...] [GLOB] [LIBS ...] [ENV k=v ...] [NOGTEST_MAIN]
#              [TEST_PLUGINS])
#   A GoogleTest executable; every case becomes a CTest test with the given labels. Its
#   environment names build/bin (KLR_TEST_BIN_DIR) and build/test-plugins (KLR_TEST_PLUGIN_DIR);
#   KELDARA_PLUGIN_DIR is build/bin, or build/test-plugins with TEST_PLUGINS (a program that
#   loads only test plug-ins by file name).

set(KLR_PCH_HEADER ${CMAKE_SOURCE_DIR}/cmake/klr_pch.h)

# The sanitizers' settings for every test (suppressions: tests/sanitizers, each with its reason)
set(KLR_SANITIZER_DIR ${CMAKE_SOURCE_DIR}/tests/sanitizers)
set(KLR_SANITIZER_TEST_ENV)
# intercept_tls_get_addr=0: the runtime's tracking of dynamic thread-local blocks takes a block
# that happens to start 16 bytes into a page for one with an old C library's header, and the leak
# checker then reads a range that is none and crashes at exit (seen with the in-process Firebird
# engine's plug-ins); static thread-local storage is still read
if(KLR_SANITIZE)
  list(APPEND KLR_SANITIZER_TEST_ENV
       "ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0"
       "LSAN_OPTIONS=suppressions=${KLR_SANITIZER_DIR}/lsan.supp:print_suppressions=0"
       "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=${KLR_SANITIZER_DIR}/ubsan.supp")
endif()
if(KLR_SANITIZE_THREAD)
  list(APPEND KLR_SANITIZER_TEST_ENV
       "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${KLR_SANITIZER_DIR}/tsan.supp")
endif()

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

# One precompiled header for the whole build folder. Every target compiles with the folder's
# flags (position-independent code, its build type and sanitizers), so all of them reuse the
# header built once for klr_pch (a header per target cost a tenth of a gigabyte each, and their
# writing most of the system time of a build). It is made of the system headers klr_pch.h
# lists, named as system headers, so that its text is the same in every clone and folder and
# ccache serves it, and what is built on it, across them.
if(KLR_USE_PCH)
  file(STRINGS ${KLR_PCH_HEADER} _klr_pch_lines REGEX "^#include <[^>]+>")
  set(_klr_pch_headers)
  foreach(_l IN LISTS _klr_pch_lines)
    string(REGEX REPLACE "^#include (<[^>]+>).*" "\\1" _h "${_l}")
    list(APPEND _klr_pch_headers "${_h}")
  endforeach()
  add_library(klr_pch OBJECT ${CMAKE_SOURCE_DIR}/cmake/klr_pch.cpp)
  target_link_libraries(klr_pch PRIVATE Qt6::Core)
  target_precompile_headers(klr_pch PRIVATE ${_klr_pch_headers})
endif()

# Makes a target use the folder's precompiled header
function(klr_use_pch target)
  if(KLR_USE_PCH)
    target_precompile_headers(${target} REUSE_FROM klr_pch)
  endif()
endfunction()

function(_klr_common target)
  klr_use_pch(${target})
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

function(klr_test_plugin_output target)
  cmake_parse_arguments(A "" "SUBDIR" "" ${ARGN})
  set(_dir ${KLR_TEST_PLUGIN_DIR})
  if(A_SUBDIR)
    set(_dir ${_dir}/${A_SUBDIR})
  endif()
  # The program's own libraries stay in build/bin: look there after the plug-in's own folder
  set_target_properties(${target} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${_dir}
    BUILD_RPATH "$ORIGIN;${KLR_BIN_DIR}")
  set_property(GLOBAL APPEND PROPERTY KLR_TEST_PLUGIN_TARGETS ${target})
endfunction()

function(klr_add_test_plugin name)
  cmake_parse_arguments(A "SHARED;GLOB" "" "SOURCES;LIBS" ${ARGN})
  if(A_SHARED)
    add_library(${name} SHARED ${A_SOURCES})
    set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden)
    target_link_libraries(${name} PRIVATE ${A_LIBS})
  else()
    set(_glob)
    if(A_GLOB)
      set(_glob GLOB)
    endif()
    klr_add_plugin(${name} ${_glob} SOURCES ${A_SOURCES} LIBS ${A_LIBS})
  endif()
  klr_test_plugin_output(${name})
endfunction()

function(klr_add_test name)
  cmake_parse_arguments(A "GLOB;NOGTEST_MAIN;TEST_PLUGINS" "" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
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
  set(_plugin_dir ${KLR_BIN_DIR})
  if(A_TEST_PLUGINS)
    set(_plugin_dir ${KLR_TEST_PLUGIN_DIR})
  endif()
  set(_env
      "KLR_TEST_ENV_FILE=${CMAKE_BINARY_DIR}/test-servers.env"
      "KELDARA_PLUGIN_DIR=${_plugin_dir}"
      "KLR_TEST_BIN_DIR=${KLR_BIN_DIR}"
      "KLR_TEST_PLUGIN_DIR=${KLR_TEST_PLUGIN_DIR}"
      "KLR_SHARE_DIR=${KLR_SHARE_DIR}"
      "KLR_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
      "QT_QPA_PLATFORM=offscreen"
      ${KLR_SANITIZER_TEST_ENV}
      ${A_ENV})
  klr_suite_labels(${name} _suite_labels)
  list(APPEND A_LABELS ${_suite_labels})
  set_property(GLOBAL APPEND PROPERTY KLR_TEST_PROGRAMS ${name})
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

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
# klr_unity(<target>)
#   Compiles the target's units in unity batches (KLR_UNITY_BUILD, KLR_UNITY_BATCH units each):
#   every test program (klr_add_test) and the libraries of many units that include the same
#   heavy headers, where it was measured to pay. Every unit of such a target must be able to
#   share a batch, or be marked:
# klr_no_unity(<file>... REASON <why>)
#   Keeps units out of the batches of every target in the current folder: each is compiled on
#   its own. A unit cannot share a batch when it defines, at file level, a name another unit of
#   the same target defines too (a static function, a type or constant in an unnamed namespace,
#   a macro it leaves defined, a using-directive that makes another unit's names ambiguous).
#   Rename the file-local name where that is cheap; mark the unit where it is not.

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

# Precompiled headers, each built once per build folder. Every target compiles with the folder's
# flags (position-independent code, its build type and sanitizers), so all of them reuse a header
# built once (a header per target cost a tenth of a gigabyte each, and their writing most of the
# system time of a build). Each is made of system headers only, named as system headers, so that
# its text is the same in every clone and folder and ccache serves it, and what is built on it,
# across them. Three of them, the first whose headers a target may see:
#   klr_pch          the standard library and Qt Core (cmake/klr_pch.h): every target that
#                    does not link Qt Widgets, so a Qt Core unit still cannot reach a widget
#   klr_pch_widgets  that and the Qt Gui and Qt Widgets headers most units include
#                    (cmake/klr_pch_widgets.h): the targets that link Qt Widgets
#   klr_pch_tests    that and GoogleTest: the test programs that link Qt Widgets
# A target's header is chosen when every target exists, by what it links (directly or through
# other targets); the test programs without widgets take klr_pch.
function(_klr_pch_list file out)
  file(STRINGS ${file} _lines REGEX "^#include <[^>]+>")
  set(_headers)
  foreach(_l IN LISTS _lines)
    string(REGEX REPLACE "^#include (<[^>]+>).*" "\\1" _h "${_l}")
    list(APPEND _headers "${_h}")
  endforeach()
  set(${out} ${_headers} PARENT_SCOPE)
endfunction()

function(_klr_add_pch name)
  add_library(${name} OBJECT ${CMAKE_SOURCE_DIR}/cmake/klr_pch.cpp)
  cmake_parse_arguments(A "" "" "HEADERS;LIBS" ${ARGN})
  set(_headers)
  foreach(_f IN LISTS A_HEADERS)
    _klr_pch_list(${_f} _h)
    list(APPEND _headers ${_h})
  endforeach()
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  target_precompile_headers(${name} PRIVATE ${_headers})
  # clang writes the headers' modification times into the header it builds, which then differs in
  # every clone, and so does every unit built on it: ccache could serve none of them again
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${name} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
endfunction()

# Makes a target use a precompiled header of the folder (TEST: a test program)
function(klr_use_pch target)
  cmake_parse_arguments(A "TEST" "" "" ${ARGN})
  if(KLR_USE_PCH)
    set_property(GLOBAL APPEND PROPERTY KLR_PCH_TARGETS ${target})
    if(A_TEST)
      set_property(TARGET ${target} PROPERTY KLR_PCH_TEST ON)
    endif()
  endif()
endfunction()

# Whether a target links Qt Widgets, directly or through the libraries it links
function(_klr_links_widgets target out)
  get_property(_known GLOBAL PROPERTY KLR_WIDGETS_${target} SET)
  if(_known)
    get_property(_r GLOBAL PROPERTY KLR_WIDGETS_${target})
    set(${out} ${_r} PARENT_SCOPE)
    return()
  endif()
  set_property(GLOBAL PROPERTY KLR_WIDGETS_${target} OFF)
  set(_r OFF)
  if(target STREQUAL "Qt6::Widgets")
    set(_r ON)
  else()
    get_target_property(_type ${target} TYPE)
    set(_libs)
    if(NOT _type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(_l ${target} LINK_LIBRARIES)
      if(_l)
        list(APPEND _libs ${_l})
      endif()
    endif()
    get_target_property(_l ${target} INTERFACE_LINK_LIBRARIES)
    if(_l)
      list(APPEND _libs ${_l})
    endif()
    foreach(_lib IN LISTS _libs)
      # $<LINK_LIBRARY:WHOLE_ARCHIVE,x>, $<LINK_ONLY:x> and the like name the library last
      string(REGEX REPLACE "^\\$<[A-Z_]+:(.*,)?([^,>]+)>$" "\\2" _lib "${_lib}")
      string(REGEX REPLACE "^::@.*" "" _lib "${_lib}")
      if(_lib AND TARGET ${_lib})
        _klr_links_widgets(${_lib} _w)
        if(_w)
          set(_r ON)
          break()
        endif()
      endif()
    endforeach()
  endif()
  set_property(GLOBAL PROPERTY KLR_WIDGETS_${target} ${_r})
  set(${out} ${_r} PARENT_SCOPE)
endfunction()

# clang refuses a precompiled header built with another default visibility than the unit's, so
# there the targets of hidden visibility (the plug-ins) reuse a hidden twin of their header, made
# when the first of them asks (clang's headers are a fifth of GCC's size: the twins cost little)
function(_klr_pch_for target base out)
  set(_name ${base})
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    get_target_property(_vis ${target} CXX_VISIBILITY_PRESET)
    if(_vis STREQUAL "hidden")
      set(_name ${base}_hidden)
    endif()
  endif()
  if(NOT TARGET ${_name})
    set(_h ${KLR_PCH_HEADER})
    set(_libs Qt6::Core)
    if(base MATCHES "^klr_pch_(widgets|tests)$")
      list(APPEND _h ${CMAKE_SOURCE_DIR}/cmake/klr_pch_widgets.h)
      set(_libs Qt6::Widgets)
    endif()
    if(base STREQUAL "klr_pch_tests")
      list(APPEND _h ${CMAKE_SOURCE_DIR}/cmake/klr_pch_tests.h)
      list(APPEND _libs GTest::gtest)
    endif()
    _klr_add_pch(${_name} HEADERS ${_h} LIBS ${_libs})
    if(NOT _name STREQUAL base)
      set_target_properties(${_name} PROPERTIES CXX_VISIBILITY_PRESET hidden)
    endif()
  endif()
  set(${out} ${_name} PARENT_SCOPE)
endfunction()

# Run once every target exists (deferred to the end of the top folder)
function(_klr_assign_pch)
  get_property(_targets GLOBAL PROPERTY KLR_PCH_TARGETS)
  foreach(_t IN LISTS _targets)
    _klr_links_widgets(${_t} _w)
    get_target_property(_test ${_t} KLR_PCH_TEST)
    if(_w AND _test)
      _klr_pch_for(${_t} klr_pch_tests _pch)
    elseif(_w)
      _klr_pch_for(${_t} klr_pch_widgets _pch)
    else()
      _klr_pch_for(${_t} klr_pch _pch)
    endif()
    target_precompile_headers(${_t} REUSE_FROM ${_pch})
  endforeach()
endfunction()
if(KLR_USE_PCH)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _klr_assign_pch)
endif()

# AUTOMOC compiles a mocs_compilation unit for every target, empty where no source of the target
# declares a meta-object, and that empty unit still loads the target's precompiled header: 360 of
# them cost a twelfth of a clean build. Run once every target exists: a target none of whose
# sources (nor the header beside each unit, which AUTOMOC reads too) names one of its moc macros
# gets no AUTOMOC.
function(_klr_trim_automoc dir)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_t IN LISTS _targets)
    get_target_property(_moc ${_t} AUTOMOC)
    get_target_property(_type ${_t} TYPE)
    if(NOT _moc OR _type STREQUAL "INTERFACE_LIBRARY" OR _type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(_macros ${_t} AUTOMOC_MACRO_NAMES)
    if(NOT _macros)
      continue()
    endif()
    list(APPEND _macros Q_PLUGIN_METADATA)
    list(JOIN _macros "|" _re)
    get_target_property(_srcdir ${_t} SOURCE_DIR)
    get_target_property(_sources ${_t} SOURCES)
    set(_files)
    foreach(_s IN LISTS _sources)
      if(_s MATCHES "^\\$<")
        set(_files)
        set(_moc_needed ON)
        break()
      endif()
      cmake_path(ABSOLUTE_PATH _s BASE_DIRECTORY ${_srcdir} OUTPUT_VARIABLE _f)
      list(APPEND _files ${_f})
      if(_f MATCHES "\\.(cpp|cc|cxx)$")
        string(REGEX REPLACE "\\.[^.]+$" "" _base ${_f})
        foreach(_h ${_base}.h ${_base}_p.h ${_base}.hpp)
          if(EXISTS ${_h})
            list(APPEND _files ${_h})
          endif()
        endforeach()
      endif()
    endforeach()
    if(DEFINED _moc_needed)
      unset(_moc_needed)
      continue()
    endif()
    list(REMOVE_DUPLICATES _files)
    set(_found OFF)
    foreach(_f IN LISTS _files)
      if(EXISTS ${_f})
        file(STRINGS ${_f} _hit REGEX "(${_re})" LIMIT_COUNT 1)
        if(_hit)
          set(_found ON)
          break()
        endif()
      else()
        # a generated source: let AUTOMOC look
        set(_found ON)
        break()
      endif()
    endforeach()
    if(NOT _found)
      set_target_properties(${_t} PROPERTIES AUTOMOC OFF)
    endif()
  endforeach()
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_d IN LISTS _subdirs)
    _klr_trim_automoc(${_d})
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _klr_trim_automoc ${CMAKE_SOURCE_DIR})

function(klr_unity target)
  if(KLR_UNITY_BUILD AND TARGET ${target})
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KLR_UNITY_BATCH})
  endif()
endfunction()

function(klr_no_unity)
  cmake_parse_arguments(A "" "REASON" "" ${ARGN})
  if(NOT A_REASON)
    message(FATAL_ERROR "klr_no_unity: say why the units cannot share a batch (REASON)")
  endif()
  set_source_files_properties(${A_UNPARSED_ARGUMENTS} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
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
  klr_use_pch(${name} TEST)
  klr_unity(${name})
  # Test programs carry no debug information of their own in the main Debug folder: gtest names
  # the file and line of a failed check, and the libraries they test keep their line tables
  # (the sanitizer folders keep them everywhere, for their reports)
  if(CMAKE_BUILD_TYPE STREQUAL "Debug" AND NOT KLR_SANITIZE AND NOT KLR_SANITIZE_THREAD)
    target_compile_options(${name} PRIVATE -g0)
    # Nor are they position-independent executables there: their units are compiled as position-
    # independent code all the same (Qt asks for it), but the link resolves their addresses, so a
    # test program carries no table of relative relocations for the loader (about an eighth of one)
    if(KLR_HAVE_NO_PIE)
      target_link_options(${name} PRIVATE -no-pie)
    endif()
  endif()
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

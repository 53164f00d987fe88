# Test programs that CI runs once more under a sanitizer, by what they exercise. Their tests get
# the label named here as well as their own, and a target builds all of them:
#   threads   (klr_tests_threads)   worker threads
#   lifetime  (klr_tests_lifetime)  object lifetimes, destruction orders, plug-in loading
#   tsan      (klr_tests_tsan)      the thread programs ThreadSanitizer runs (build-tsan): those
#             whose threads meet through our own locks and std::thread. Where threads meet
#             through Qt's queued calls and events, the hand-over happens inside Qt's own code,
#             which is not built with the sanitizer: it reports every such hand-over as a race.
# Every test program is built by the target klr_tests (what the sanitizer folder builds).
set(KLR_SUITE_threads
  klr_db_connectivity_tests      # destruction from worker threads, cancel from another thread
  klr_lib_tests                  # the registry read from worker threads, the keyring from a worker
  klr_lib_keyword_tests          # keyword lists loaded from several threads at once
  klr_lib_modules_tests          # the job queue and its main-thread calls
  klr_lib_catalog_tests          # catalog saves and the folder watcher
  klr_lib_registrations_tests    # registrations read on the loading thread
  klr_lib_recorder_tests         # statements recorded from worker threads
  klrc_mssql_tests               # monitor and server-output handlers on statement threads
)
# The database layer's lifetimes: what CI runs under AddressSanitizer and UndefinedBehaviorSanitizer
set(KLR_SUITE_lifetime
  klr_db_connectivity_tests
  klr_db_core_tests
  klr_db_session_number_tests
  klr_db_schema_tests
  klr_db_schemafactory_tests
  klr_db_schemafactory_unload_tests
  klr_lib_printing_tests         # the print calls' lists: the caller's, the schema's and their own
  klro_ib_registration_tests     # registered databases removed while nodes and sessions still hold them
  klrm_sm_collector_tests        # schema migration plug-ins loaded, finalised and loaded again; changed copies
  klrm_sm_report_tests           # the migration report keeps its copies after the caller frees its messages
  klrsm_ib_tests                 # the InterBase migration plug-in opened, registered, let go and loaded again
)
set(KLR_SUITE_tsan
  klr_db_connectivity_tests
)
set(KLR_SUITES threads lifetime tsan)

# The extra labels of a test program
function(klr_suite_labels name out)
  set(_labels)
  foreach(_s IN LISTS KLR_SUITES)
    if(name IN_LIST KLR_SUITE_${_s})
      list(APPEND _labels ${_s})
    endif()
  endforeach()
  set(${out} ${_labels} PARENT_SCOPE)
endfunction()

# After every test program exists: klr_tests and one target per suite
function(klr_add_suite_targets)
  get_property(_all GLOBAL PROPERTY KLR_TEST_PROGRAMS)
  if(NOT _all)
    return()
  endif()
  add_custom_target(klr_tests DEPENDS ${_all})
  foreach(_s IN LISTS KLR_SUITES)
    set(_targets)
    foreach(_t IN LISTS KLR_SUITE_${_s})
      if(TARGET ${_t})
        list(APPEND _targets ${_t})
      endif()
    endforeach()
    add_custom_target(klr_tests_${_s} DEPENDS ${_targets})
  endforeach()
endfunction()

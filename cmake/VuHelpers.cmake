# Environment every test runs in, so results never depend on the machine.
set(VU_TEST_ENVIRONMENT "LANG=C.UTF-8;LC_ALL=C.UTF-8;TZ=UTC;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1")

# Test code (not the engine it links) is compiled without optimisation in the
# sanitizer builds: optimising the instrumented bodies of GoogleTest cases cost
# more than half of the whole build. The sanitizers instrument every access at
# -O0 just as at -O1 (none is optimised away), and the engine keeps the build's
# own flags.
set(VU_TEST_COMPILE_OPTIONS $<$<CONFIG:Debug>:-O0>)

# vu_use_test_pch(target): the target compiles with the precompiled GoogleTest and
# standard headers of the test programs (made once, by vu_test_pch).
function(vu_use_test_pch target)
  target_compile_options(${target} PRIVATE ${VU_TEST_COMPILE_OPTIONS})
  if(TARGET vu_test_pch)
    target_precompile_headers(${target} REUSE_FROM vu_test_pch)
  endif()
endfunction()

# vu_add_test_program(name SOURCES ...): a GoogleTest program linked with the engine.
function(vu_add_test_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE vuro_engine GTest::gtest GTest::gmock GTest::gtest_main ${ARG_LIBS})
  if(TARGET vuro_test_support)
    target_link_libraries(${name} PRIVATE vuro_test_support)
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  vu_use_test_pch(${name})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${VU_TEST_ENVIRONMENT}" TIMEOUT 300
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

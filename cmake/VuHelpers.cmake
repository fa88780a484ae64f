# Environment every test runs in, so results never depend on the machine.
set(VU_TEST_ENVIRONMENT "LANG=C.UTF-8;LC_ALL=C.UTF-8;TZ=UTC;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1")

# Test and benchmark code (not the engine it links) is compiled without
# optimisation in the debug (sanitizer) builds: optimising the instrumented
# bodies of GoogleTest cases cost more than half of the whole build. The
# sanitizers instrument every access at -O0 just as at -O1 (none is optimised
# away), and the engine keeps the build's own flags.
set(VU_TEST_COMPILE_OPTIONS $<$<CONFIG:Debug>:-O0>)

# vu_test_path(<var> <path>): <path> relative to the folder the test programs are
# built in and run from (tests/ of the build folder; CTest runs them there). Test
# programs get their data and tool paths this way, so that no absolute path of
# one clone reaches their compile commands and the compiler cache hits in every
# clone. A file, folder or $<TARGET_FILE:...> expression may be given.
function(vu_test_path var path)
  if(path MATCHES "^\\$<")
    set(${var} "$<PATH:RELATIVE_PATH,${path},${CMAKE_BINARY_DIR}/tests>" PARENT_SCOPE)
  else()
    file(RELATIVE_PATH rel ${CMAKE_BINARY_DIR}/tests ${path})
    set(${var} ${rel} PARENT_SCOPE)
  endif()
endfunction()

# vu_use_test_pch(target): the target compiles with the precompiled GoogleTest and
# standard headers of the test programs (made once, by vu_test_pch).
function(vu_use_test_pch target)
  target_compile_options(${target} PRIVATE ${VU_TEST_COMPILE_OPTIONS})
  if(TARGET vu_test_pch)
    target_precompile_headers(${target} REUSE_FROM vu_test_pch)
  endif()
endfunction()

# vu_add_test_program(name SOURCES ...): a GoogleTest program linked with the engine's
# shared library (tests/CMakeLists.txt).
# Each case is its own CTest test ("Suite.Case"), except the suites named in
# VU_TEST_SUITES_PER_PROCESS: each of those runs as one test, named after the
# suite ("Suite", or "Prefix/Suite" for a value-parameterised one), in one process.
function(vu_add_test_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE vuro_engine_shared GTest::gtest GTest::gmock GTest::gtest_main ${ARG_LIBS})
  if(TARGET vuro_test_support)
    target_link_libraries(${name} PRIVATE vuro_test_support)
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  vu_use_test_pch(${name})

  # The suites of this program that run as one process, as GoogleTest names them.
  set(ws "[ \t\r\n]*")
  set(groups)
  foreach(src IN LISTS ARG_SOURCES)
    file(READ ${src} text)
    foreach(suite IN LISTS VU_TEST_SUITES_PER_PROCESS)
      if(text MATCHES "[^A-Z_]TEST(_F)?\\(${ws}${suite}${ws},")
        list(APPEND groups ${suite})
      endif()
      string(REGEX MATCHALL "INSTANTIATE_TEST_SUITE_P\\(${ws}[A-Za-z0-9_]*${ws},${ws}${suite}${ws}," found "${text}")
      foreach(instance IN LISTS found)
        string(REGEX REPLACE "^INSTANTIATE_TEST_SUITE_P\\(${ws}([A-Za-z0-9_]*).*" "\\1" prefix "${instance}")
        if(prefix)
          list(APPEND groups ${prefix}/${suite})
        else()
          list(APPEND groups ${suite})
        endif()
      endforeach()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES groups)

  set(others)
  if(groups)
    list(TRANSFORM groups APPEND ".*" OUTPUT_VARIABLE patterns)
    list(JOIN patterns ":" patterns)
    set(others TEST_FILTER "-${patterns}")
  endif()
  gtest_discover_tests(${name} ${others}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${VU_TEST_ENVIRONMENT}" TIMEOUT 300
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  foreach(group IN LISTS groups)
    add_test(NAME ${group} COMMAND ${name} --gtest_filter=${group}.*
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${group} PROPERTIES ENVIRONMENT "${VU_TEST_ENVIRONMENT}" TIMEOUT 300)
  endforeach()
endfunction()

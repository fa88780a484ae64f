# Environment every test runs in, so results never depend on the machine.
# Each test program makes its own home (HOME, XDG_*, TMPDIR) under
# VU_TEST_HOME_ROOT (tests/support/VuTestHome.cpp), which the test
# "test_homes_removed" deletes after the run; GStreamer keeps its plug-in
# registry in the build instead of in the (then empty) home of every program.
set(VU_TEST_HOME_ROOT ${CMAKE_BINARY_DIR}/tests/homes)
#
# AddressSanitizer's options: the leak check at exit, and no interception of
# __tls_get_addr. This toolchain's sanitizer runtime guesses the extent of a
# thread's block of dynamic TLS (the thread-local variables of a module loaded
# with dlopen, such as Mesa's LLVM) from the 16 bytes before it whenever the
# block starts 16 bytes past a page boundary; with the block taken from its own
# allocator those bytes are the chunk's header, and the leak check's tracer
# scans a range near address 0 and dies on signal 11 at exit. Without the
# interception it keeps those blocks reachable as it keeps every allocation of
# the dynamic linker (use_ld_allocations), so the check still sees through them.
set(VU_TEST_ASAN_OPTIONS "detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0")
set(VU_TEST_ENVIRONMENT "LANG=C.UTF-8;LC_ALL=C.UTF-8;TZ=UTC;ASAN_OPTIONS=${VU_TEST_ASAN_OPTIONS};UBSAN_OPTIONS=print_stacktrace=1"
  "VU_TEST_HOME_ROOT=${VU_TEST_HOME_ROOT}" "GST_REGISTRY=${CMAKE_BINARY_DIR}/tests/gstreamer-registry.bin")
# Properties of every test that runs a test program: the removal of the homes
# after the run (with its environment, above).
set(VU_TEST_FIXTURE FIXTURES_REQUIRED vu_test_homes)

# Test and benchmark code (not the engine it links) is compiled without
# optimisation in the debug (sanitizer) builds: optimising the instrumented
# bodies of GoogleTest cases cost more than half of the whole build. The
# sanitizers instrument every access at -O0 just as at -O1 (none is optimised
# away), and the engine keeps the build's own flags.
set(VU_TEST_COMPILE_OPTIONS $<$<CONFIG:Debug>:-O0>)
# UndefinedBehaviorSanitizer's dynamic type checks (vptr) are left out of test
# code: they took a third of its compile time; the engine keeps every check.
if(VU_SANITIZE STREQUAL "address")
  list(APPEND VU_TEST_COMPILE_OPTIONS -fno-sanitize=vptr)
endif()
# A batch of test sources (below) includes the sources' fixtures, which live in
# anonymous namespaces; GCC would warn about each of them as if they came from a
# header.
list(APPEND VU_TEST_COMPILE_OPTIONS $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)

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

# vu_unity_batches(<var> <name> <sources>...): the test sources compiled in
# batches (a unity build): one generated file per VU_TEST_UNITY_BATCH sources,
# each including its sources by their path under tests/ (not an absolute one,
# as CMake's own unity build writes, so that the generated files are the same in
# every clone and the compiler cache hits across clones). The sources named in
# VU_TEST_UNITY_EXCLUDE compile alone. <var> receives what to compile.
function(vu_unity_batches var name)
  set(result)
  set(content "")
  set(count 0)
  set(batch 0)
  set(batch_dir ${CMAKE_CURRENT_BINARY_DIR}/unity)
  foreach(src IN LISTS ARGN)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${src})
    if(rel IN_LIST VU_TEST_UNITY_EXCLUDE)
      list(APPEND result ${src})
      continue()
    endif()
    string(APPEND content "#include \"${rel}\"\n")
    math(EXPR count "${count} + 1")
    if(count EQUAL VU_TEST_UNITY_BATCH)
      file(CONFIGURE OUTPUT ${batch_dir}/${name}_${batch}.cpp CONTENT "${content}")
      list(APPEND result ${batch_dir}/${name}_${batch}.cpp)
      math(EXPR batch "${batch} + 1")
      set(content "")
      set(count 0)
    endif()
  endforeach()
  if(count GREATER 0)
    file(CONFIGURE OUTPUT ${batch_dir}/${name}_${batch}.cpp CONTENT "${content}")
    list(APPEND result ${batch_dir}/${name}_${batch}.cpp)
  endif()
  set(${var} ${result} PARENT_SCOPE)
endfunction()

# vu_engine_unity_batches(<var> <name> <sources>...): engine sources of one module
# compiled in batches (a unity build) of at most VU_ENGINE_UNITY_BATCH sources,
# like the tests' batches: each generated file includes its sources by their path
# under core/dist/src, so that it is the same in every clone. A source that
# defines at file scope one of the names of VU_ENGINE_UNITY_LOCAL_NAMES (a
# file-local name that many sources define for themselves, such as LOG_TAG) goes
# to a batch whose other sources do not define it: each source joins the first
# batch with room and without its names. The sources named in
# VU_ENGINE_UNITY_EXCLUDE compile alone. <var> receives what to compile.
function(vu_engine_unity_batches var name)
  set(result)
  set(written)
  set(batches 0)
  foreach(src IN LISTS ARGN)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/core/dist/src ${src})
    if(rel IN_LIST VU_ENGINE_UNITY_EXCLUDE OR NOT rel MATCHES "^[^.].*\\.cpp$")
      list(APPEND result ${src})
      continue()
    endif()
    file(READ ${src} text)
    set(names)
    foreach(local IN LISTS VU_ENGINE_UNITY_LOCAL_NAMES)
      # A definition ("const char* const LOG_TAG = ...", "char LOG_TAG[] = ...",
      # "CVUString LOG_TAG(...)", a function "Singleton()"), not a class
      # member's ("CVUGL::LOG_TAG = ..."); a call counts too, which only keeps
      # a source out of a batch that it could have joined.
      if(text MATCHES "[ \t*&]${local}[ \t]*[=[({]")
        list(APPEND names ${local})
      endif()
    endforeach()
    set(chosen ${batches})
    if(batches GREATER 0)
      math(EXPR last "${batches} - 1")
      foreach(index RANGE ${last})
        if(count_${index} LESS VU_ENGINE_UNITY_BATCH)
          set(free TRUE)
          foreach(local IN LISTS names)
            if(local IN_LIST names_${index})
              set(free FALSE)
            endif()
          endforeach()
          if(free)
            set(chosen ${index})
            break()
          endif()
        endif()
      endforeach()
    endif()
    if(chosen EQUAL batches)
      set(content_${chosen} "")
      set(count_${chosen} 0)
      set(names_${chosen})
      set(sources_${chosen})
      math(EXPR batches "${batches} + 1")
    endif()
    string(APPEND content_${chosen} "#include \"${rel}\"\n")
    list(APPEND sources_${chosen} ${src})
    math(EXPR count_${chosen} "${count_${chosen}} + 1")
    list(APPEND names_${chosen} ${names})
  endforeach()
  if(batches GREATER 0)
    math(EXPR last "${batches} - 1")
    foreach(index RANGE ${last})
      # A source alone in its batch compiles as itself.
      if(count_${index} EQUAL 1)
        list(APPEND result ${sources_${index}})
        continue()
      endif()
      set(file ${CMAKE_CURRENT_BINARY_DIR}/unity/${name}_${index}.cpp)
      file(CONFIGURE OUTPUT ${file} CONTENT "${content_${index}}")
      list(APPEND result ${file})
      list(APPEND written ${file})
    endforeach()
  endif()
  # Batches of an earlier configuration that no longer exist.
  file(GLOB old ${CMAKE_CURRENT_BINARY_DIR}/unity/${name}_*.cpp)
  foreach(file IN LISTS old)
    if(NOT file IN_LIST written)
      file(REMOVE ${file})
    endif()
  endforeach()
  set(${var} ${result} PARENT_SCOPE)
endfunction()

# vu_add_test_program(name SOURCES ...): a GoogleTest program linked with the engine's
# shared library (tests/CMakeLists.txt).
# The program runs whole, all its cases in one process, as one CTest test named
# after it ("test_utility"): a case must leave the process as it found it. A
# program given a shard count in VU_TEST_SHARDS ("test_debug:4") runs as that
# many CTest tests instead, "test_debug/1of4" to "test_debug/4of4", each a
# GoogleTest shard (GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX), so that a long
# program keeps several cores busy. The suites named in VU_TEST_SUITES_OWN_PROCESS
# leave the whole run and run as one test each, "test_host:Suite" ("Prefix/Suite"
# for a value-parameterised one), in a process of their own.
# Every such test carries the label "gtest": scripts/test.sh runs them once in
# the programs' own order and once shuffled (GTEST_SHUFFLE, GTEST_RANDOM_SEED).
function(vu_add_test_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  set(sources ${ARG_SOURCES})
  if(VU_UNITY_TESTS)
    vu_unity_batches(sources ${name} ${ARG_SOURCES})
  endif()
  add_executable(${name} ${sources} ${CMAKE_SOURCE_DIR}/tests/support/VuTestHome.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/VuTestSanitizerReports.cpp)
  target_link_libraries(${name} PRIVATE vuro_engine_shared GTest::gtest GTest::gmock GTest::gtest_main ${ARG_LIBS})
  if(TARGET vuro_test_support)
    target_link_libraries(${name} PRIVATE vuro_test_support)
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE ${VU_TEST_COMPILE_OPTIONS})

  # The suites of this program that run in a process of their own, as GoogleTest names them.
  set(ws "[ \t\r\n]*")
  set(groups)
  foreach(src IN LISTS ARG_SOURCES)
    file(READ ${src} text)
    foreach(suite IN LISTS VU_TEST_SUITES_OWN_PROCESS)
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

  set(whole)
  if(groups)
    list(TRANSFORM groups APPEND ".*" OUTPUT_VARIABLE patterns)
    list(JOIN patterns ":" patterns)
    set(whole "--gtest_filter=-${patterns}")
  endif()
  set(environment ${VU_TEST_ENVIRONMENT})
  set(shards 1)
  foreach(entry IN LISTS VU_TEST_SHARDS)
    if(entry MATCHES "^${name}:([0-9]+)$")
      set(shards ${CMAKE_MATCH_1})
    endif()
  endforeach()
  if(shards GREATER 1)
    math(EXPR last "${shards} - 1")
    foreach(index RANGE ${last})
      math(EXPR number "${index} + 1")
      set(test ${name}/${number}of${shards})
      add_test(NAME ${test} COMMAND ${name} ${whole} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
      set_tests_properties(${test} PROPERTIES LABELS gtest TIMEOUT ${VU_TEST_TIMEOUT} ${VU_TEST_FIXTURE}
        ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${name} ${whole} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${name} PROPERTIES LABELS gtest TIMEOUT ${VU_TEST_TIMEOUT} ${VU_TEST_FIXTURE}
      ENVIRONMENT "${environment}")
  endif()
  foreach(group IN LISTS groups)
    add_test(NAME ${name}:${group} COMMAND ${name} --gtest_filter=${group}.*
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${name}:${group} PROPERTIES LABELS gtest TIMEOUT ${VU_TEST_TIMEOUT} ${VU_TEST_FIXTURE}
      ENVIRONMENT "${environment}")
  endforeach()
endfunction()

# Fuzz harnesses: one program per reader of outside input, from
# tests/fuzz/VuFuzz<Name>.cpp. With VU_FUZZ=ON (clang) each is a libFuzzer
# program ("make fuzz" runs them); otherwise each is a plain program that
# replays its seed inputs and every file of tests/fuzz/regressions/<name>/
# once, as the CTest test fuzz_<name>.
#
# The seeds are made by the build: the sample's layouts and timelines packed
# by aefpack, and the rest written by fuzz_seeds. The replays read the
# sample's layouts where samples/CMakeLists.txt packs them for the sample;
# the libFuzzer build packs them again into a folder per harness (this
# fragment follows layoutfmt.cmake, which defines the packing), as libFuzzer
# takes its seeds by folder and the sample's folder holds both kinds.

if(NOT VU_BUILD_TESTS OR VU_CONCURRENCY_TESTS_ONLY OR NOT TARGET vuro_test_support)
  return()
endif()

set(VU_FUZZ_DIR ${CMAKE_SOURCE_DIR}/tests/fuzz)
set(VU_FUZZ_SEEDS ${CMAKE_BINARY_DIR}/tests/fuzz/seeds)
set(VU_FUZZ_HARNESSES
  layout:Layout timeline:Timeline markup:Markup command:Command url:Url image:Image paragraph:Paragraph)

# Seeds of the layout readers: VU_FUZZ_<KIND>_SEEDS, what their harness is
# given (a folder for libFuzzer, the sample's packed files for a replay), made
# by the target fuzz_<kind>_seeds.
set(VU_FUZZ_SAMPLE_LAYOUTS ${CMAKE_SOURCE_DIR}/samples/VuroEngineVaruzoSample/assets/layout)
set(VU_FUZZ_SAMPLE_PACKED ${CMAKE_BINARY_DIR}/samples/assets/layout/default)
foreach(kind layout timeline)
  string(TOUPPER ${kind} KIND)
  file(GLOB sources CONFIGURE_DEPENDS ${VU_FUZZ_SAMPLE_LAYOUTS}/*.${kind}.txtpb)
  if(VU_FUZZ)
    vu_pack_layouts(TARGET fuzz_${kind}_seeds SOURCES ${sources} OUTPUT_DIR ${VU_FUZZ_SEEDS}/${kind})
    file(MAKE_DIRECTORY ${VU_FUZZ_SEEDS}/${kind})
    set(VU_FUZZ_${KIND}_SEEDS ${VU_FUZZ_SEEDS}/${kind})
  else()
    set(VU_FUZZ_${KIND}_SEEDS "")
    foreach(src IN LISTS sources)
      get_filename_component(packed ${src} NAME)
      string(REGEX REPLACE "\\.txtpb$" "" packed ${packed})
      list(APPEND VU_FUZZ_${KIND}_SEEDS ${VU_FUZZ_SAMPLE_PACKED}/${packed})
    endforeach()
    add_custom_target(fuzz_${kind}_seeds)
    add_dependencies(fuzz_${kind}_seeds VuroEngineVaruzoSample_layouts)
  endif()
endforeach()

# Seeds of the others.
add_executable(fuzz_seeds ${VU_FUZZ_DIR}/VuFuzzSeeds.cpp)
target_link_libraries(fuzz_seeds PRIVATE PNG::PNG JPEG::JPEG PkgConfig::WEBP)
add_custom_command(OUTPUT ${VU_FUZZ_SEEDS}/seeds.stamp
  COMMAND fuzz_seeds ${VU_FUZZ_SEEDS}
  COMMAND ${CMAKE_COMMAND} -E touch ${VU_FUZZ_SEEDS}/seeds.stamp
  DEPENDS fuzz_seeds
  COMMENT "Writing the fuzz seeds"
  VERBATIM)
add_custom_target(fuzz_other_seeds DEPENDS ${VU_FUZZ_SEEDS}/seeds.stamp)

foreach(entry IN LISTS VU_FUZZ_HARNESSES)
  string(REPLACE ":" ";" pair ${entry})
  list(GET pair 0 name)
  list(GET pair 1 file)
  set(target fuzz_${name})
  # A libFuzzer program links the engine's objects; a replay links the
  # engine's shared library like the test programs.
  if(VU_FUZZ)
    add_executable(${target} ${VU_FUZZ_DIR}/VuFuzz${file}.cpp)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${target} PRIVATE vuro_engine vuro_test_support)
  else()
    add_executable(${target} ${VU_FUZZ_DIR}/VuFuzz${file}.cpp ${VU_FUZZ_DIR}/VuFuzzReplayMain.cpp
      ${CMAKE_SOURCE_DIR}/tests/support/VuTestHome.cpp)
    target_link_libraries(${target} PRIVATE vuro_engine_shared vuro_test_support)
  endif()
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${VU_FUZZ_DIR})
  target_compile_definitions(${target} PRIVATE VU_TEST_FONT_DIR="${VU_TEST_FONT_DIR}")
  target_compile_options(${target} PRIVATE ${VU_TEST_COMPILE_OPTIONS})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/fuzz)
  string(TOUPPER ${name} KIND)
  if(DEFINED VU_FUZZ_${KIND}_SEEDS)
    add_dependencies(${target} fuzz_${name}_seeds)
  else()
    add_dependencies(${target} fuzz_other_seeds)
    set(VU_FUZZ_${KIND}_SEEDS ${VU_FUZZ_SEEDS}/${name})
    file(MAKE_DIRECTORY ${VU_FUZZ_SEEDS}/${name})
  endif()
  if(NOT VU_FUZZ)
    add_test(NAME ${target} COMMAND ${target} ${VU_FUZZ_${KIND}_SEEDS} ${VU_FUZZ_DIR}/regressions/${name}
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests/fuzz)
    set_tests_properties(${target} PROPERTIES ENVIRONMENT "${VU_TEST_ENVIRONMENT}" TIMEOUT 300 ${VU_TEST_FIXTURE})
  endif()
endforeach()

# A replay that finds no input fails with a message, so that seeds gone missing
# never pass as a clean run (the message is printed only on that failure).
if(NOT VU_FUZZ)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/tests/fuzz/no-inputs)
  add_test(NAME fuzz_replay_without_inputs COMMAND fuzz_url ${CMAKE_BINARY_DIR}/tests/fuzz/no-inputs
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests/fuzz)
  set_tests_properties(fuzz_replay_without_inputs PROPERTIES ENVIRONMENT "${VU_TEST_ENVIRONMENT}" TIMEOUT 60
    ${VU_TEST_FIXTURE}
    PASS_REGULAR_EXPRESSION "no input to replay")
endif()

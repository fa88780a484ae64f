# Faults planted on purpose (tests/data/sanitizer/VuPlantedFaults.cpp): a
# GoogleTest program that the tests of the run's own checks start, one planted
# case at a time, to read what reaches its output. Built for test_utility (the
# AddressSanitizer build) or tsan_utility (the ThreadSanitizer build), with the
# support code that every test program has; CTest never runs it by itself.
set(vu_planted_for)
if(TARGET test_utility)
  set(vu_planted_for test_utility)
elseif(TARGET tsan_utility)
  set(vu_planted_for tsan_utility)
endif()
if(vu_planted_for)
  add_executable(vu_test_planted_faults ${CMAKE_SOURCE_DIR}/tests/data/sanitizer/VuPlantedFaults.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/VuTestOwnProcess.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/VuTestSanitizerReports.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/VuTestStderrCapture.cpp)
  target_include_directories(vu_test_planted_faults PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(vu_test_planted_faults PRIVATE GTest::gtest GTest::gtest_main PkgConfig::LIBPULSE)
  target_compile_options(vu_test_planted_faults PRIVATE ${VU_TEST_COMPILE_OPTIONS})
  add_dependencies(${vu_planted_for} vu_test_planted_faults)
  vu_test_path(planted "$<TARGET_FILE:vu_test_planted_faults>")
  target_compile_definitions(${vu_planted_for} PRIVATE VU_TEST_PLANTED_FAULTS="${planted}")
endif()

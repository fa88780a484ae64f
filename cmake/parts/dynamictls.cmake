# The leak check's handling of dynamic TLS (tests/utility): a module with
# thread-local storage and a program that loads it, in the AddressSanitizer
# build only. The test runs the program with the test run's sanitizer options.
if(TARGET test_utility AND VU_SANITIZE STREQUAL "address")
  add_library(vu_test_dynamic_tls_module SHARED ${CMAKE_SOURCE_DIR}/tests/data/sanitizer/VuDynamicTlsModule.cpp)
  add_executable(vu_test_dynamic_tls ${CMAKE_SOURCE_DIR}/tests/data/sanitizer/VuDynamicTlsProgram.cpp)
  target_link_libraries(vu_test_dynamic_tls PRIVATE ${CMAKE_DL_LIBS})
  add_dependencies(test_utility vu_test_dynamic_tls vu_test_dynamic_tls_module)
  vu_test_path(tls_program "$<TARGET_FILE:vu_test_dynamic_tls>")
  vu_test_path(tls_module "$<TARGET_FILE:vu_test_dynamic_tls_module>")
  target_compile_definitions(test_utility PRIVATE VU_TEST_DYNAMIC_TLS_PROGRAM="${tls_program}"
    VU_TEST_DYNAMIC_TLS_MODULE="${tls_module}" VU_TEST_ASAN_OPTIONS="${VU_TEST_ASAN_OPTIONS}")
endif()

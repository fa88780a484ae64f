# The software blitters run their hot rows on SSE2 vectors where the compiler targets
# it, and on the plain scalar rows elsewhere; VU_BLIT_SIMD=OFF builds the engine with
# the scalar rows only. Either way the blit tests run a second time, as one test
# ("BlitScalarPath") of the program test_graphics_blit_scalar: the blit tests and the
# blitters' sources compiled with the scalar rows, over every other engine object as
# built, so that both paths are checked.
option(VU_BLIT_SIMD "Software blitters use SIMD rows where the processor has them" ON)
if(NOT VU_BLIT_SIMD)
  target_compile_definitions(vuro_engine PRIVATE VU_BLIT_NO_SIMD)
endif()

if(TARGET test_graphics AND VU_BLIT_SIMD)
  file(GLOB VU_BLIT_SOURCES ${CMAKE_SOURCE_DIR}/core/dist/src/graphics/VuBitmapBlit*.cpp)
  file(GLOB VU_BLIT_TESTS ${CMAKE_SOURCE_DIR}/tests/graphics/*Blit*.cpp)
  add_executable(test_graphics_blit_scalar ${VU_BLIT_TESTS} ${VU_BLIT_SOURCES}
    ${CMAKE_SOURCE_DIR}/tests/support/VuTestHome.cpp
    "$<FILTER:$<TARGET_OBJECTS:vuro_engine>,EXCLUDE,/VuBitmapBlit[^/]*\\.o$>")
  # The test code builds as in the other test programs, the blitters as in the engine.
  set_source_files_properties(${VU_BLIT_TESTS} PROPERTIES COMPILE_OPTIONS "${VU_TEST_COMPILE_OPTIONS}")
  target_compile_definitions(test_graphics_blit_scalar PRIVATE VU_BLIT_NO_SIMD
    $<TARGET_PROPERTY:vuro_engine,INTERFACE_COMPILE_DEFINITIONS>)
  target_include_directories(test_graphics_blit_scalar PRIVATE ${CMAKE_SOURCE_DIR}/tests
    $<TARGET_PROPERTY:vuro_engine,INCLUDE_DIRECTORIES>)
  target_link_libraries(test_graphics_blit_scalar PRIVATE
    $<TARGET_PROPERTY:vuro_engine,INTERFACE_LINK_LIBRARIES>
    vuro_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  add_test(NAME BlitScalarPath COMMAND test_graphics_blit_scalar WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(BlitScalarPath PROPERTIES ENVIRONMENT "${VU_TEST_ENVIRONMENT}" TIMEOUT 300 LABELS gtest
    ${VU_TEST_FIXTURE})
endif()

# The Linux host shell (AppCommon/linux): the entry point, the application
# delegate, the EGL context and drawable, the X11 window and the run loop. It is
# the only code that includes X11 or EGL headers and links libEGL and libX11; the
# engine itself keeps linking only the dynamic loader.
if(NOT VU_CONCURRENCY_TESTS_ONLY)
  pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)

  file(GLOB VU_HOST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/AppCommon/linux/*.cpp)
  list(FILTER VU_HOST_SOURCES EXCLUDE REGEX "/main_Linux\\.cpp$")
  add_library(vuro_host OBJECT ${VU_HOST_SOURCES})
  target_include_directories(vuro_host PUBLIC ${CMAKE_SOURCE_DIR}/AppCommon/linux)
  target_link_libraries(vuro_host PUBLIC vuro_engine PkgConfig::EGL PkgConfig::X11)

  # The host's tests: the host library with the test factory.
  if(TARGET test_host)
    target_link_libraries(test_host PRIVATE vuro_host)
    find_program(VU_XVFB Xvfb)
    if(VU_XVFB)
      target_compile_definitions(test_host PRIVATE VU_TEST_XVFB="${VU_XVFB}")
    endif()
  endif()
endif()

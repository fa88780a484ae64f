# The Linux host shell (AppCommon/linux): the entry point, the application
# delegate, the EGL context and drawable, the X11 window and the run loop. It is
# the only code that includes X11 or EGL headers and links libEGL and libX11; the
# engine itself keeps linking only the dynamic loader.
if(NOT VU_CONCURRENCY_TESTS_ONLY)
  pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
  # The screen saver extension: keeping the screen on suspends the screen saver.
  pkg_check_modules(XSS REQUIRED IMPORTED_TARGET xscrnsaver)

  file(GLOB VU_HOST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/AppCommon/linux/*.cpp)
  list(FILTER VU_HOST_SOURCES EXCLUDE REGEX "/main_Linux\\.cpp$")
  add_library(vuro_host OBJECT ${VU_HOST_SOURCES})
  target_include_directories(vuro_host PUBLIC ${CMAKE_SOURCE_DIR}/AppCommon/linux)
  target_link_libraries(vuro_host PUBLIC vuro_engine PkgConfig::EGL PkgConfig::X11 PkgConfig::XSS)

  # The bundle's version texts of every application executable.
  set(VU_HOST_VERSION_SUFFIX "" CACHE STRING
    "Optional suffix of the bundle's short version (\"beta\" gives <version>-beta)")
  set(VU_HOST_BUILD_NUMBER "1" CACHE STRING "The bundle's build number (CFBundleVersion)")

  # vu_add_host_executable(name APP_NAME text SOURCES ... [LIBS ...]): an application
  # program: the host's entry point with the application's sources (which define
  # the factory functions), a version header generated for it from the project
  # version, and the application's name (its data folder and window title).
  function(vu_add_host_executable name)
    cmake_parse_arguments(ARG "" "APP_NAME" "SOURCES;LIBS" ${ARGN})
    set(VU_HOST_SHORT_VERSION "${PROJECT_VERSION}")
    if(VU_HOST_VERSION_SUFFIX)
      string(APPEND VU_HOST_SHORT_VERSION "-${VU_HOST_VERSION_SUFFIX}")
    endif()
    set(generated ${CMAKE_BINARY_DIR}/generated_host/${name})
    configure_file(${CMAKE_SOURCE_DIR}/AppCommon/linux/VuHostVersion_Linux.h.in
      ${generated}/VuHostVersion_Linux.h @ONLY)
    add_executable(${name} ${CMAKE_SOURCE_DIR}/AppCommon/linux/main_Linux.cpp ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${generated})
    target_compile_definitions(${name} PRIVATE VU_HOST_APP_NAME="${ARG_APP_NAME}")
    target_link_libraries(${name} PRIVATE vuro_host vuro_engine ${ARG_LIBS})
  endfunction()

  # The host's tests: the host library with the test factory, in-process, and a
  # small application program made of the same factory for the tests that run the
  # real executable.
  if(TARGET test_host)
    target_link_libraries(test_host PRIVATE vuro_host)
    vu_add_host_executable(vuro_host_test_app APP_NAME "VuroEngineHostTest"
      SOURCES ${CMAKE_SOURCE_DIR}/tests/host/HostTestApp.cpp)
    target_include_directories(vuro_host_test_app PRIVATE ${CMAKE_SOURCE_DIR}/tests/host)
    add_dependencies(test_host vuro_host_test_app)
    vu_test_path(host_app "$<TARGET_FILE:vuro_host_test_app>")
    target_compile_definitions(test_host PRIVATE VU_TEST_HOST_APP="${host_app}"
      VU_TEST_HOST_APP_VERSION="${PROJECT_VERSION}")
    find_program(VU_XVFB Xvfb)
    if(VU_XVFB)
      target_compile_definitions(test_host PRIVATE VU_TEST_XVFB="${VU_XVFB}")
    endif()
  endif()

  # The host benchmark runs the host with the tests' application factory.
  if(TARGET bench_host_HostFrameBench)
    target_sources(bench_host_HostFrameBench PRIVATE ${CMAKE_SOURCE_DIR}/tests/host/HostTestApp.cpp)
    target_include_directories(bench_host_HostFrameBench PRIVATE ${CMAKE_SOURCE_DIR}/tests/host ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(bench_host_HostFrameBench PRIVATE vuro_host)
    find_program(VU_XVFB_BENCH Xvfb)
    if(VU_XVFB_BENCH)
      target_compile_definitions(bench_host_HostFrameBench PRIVATE VU_TEST_XVFB="${VU_XVFB_BENCH}")
    endif()
  endif()
endif()

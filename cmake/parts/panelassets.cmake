# The developer panel's assets: its view templates, authored as text in
# core/dist/assets/devpanel, packed once, and copied with the DejaVu font into
# "assets/" beside every program that can open the panel. Only when the build
# creates the panel (VU_DEV_PANEL "ENABLED").
#
# vu_copy_dev_panel_assets(<target>): copies the packed assets beside <target>.
set(VU_DEV_PANEL_ASSETS ${CMAKE_BINARY_DIR}/devpanel/assets)

if(VU_DEV_PANEL STREQUAL "ENABLED" AND TARGET aefpack)
  file(GLOB VU_DEV_PANEL_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/core/dist/assets/devpanel/*.layout.txtpb
    ${CMAKE_SOURCE_DIR}/core/dist/assets/devpanel/*.timeline.txtpb)
  vu_pack_layouts(TARGET vu_dev_panel_layouts
    SOURCES ${VU_DEV_PANEL_SOURCES}
    OUTPUT_DIR ${VU_DEV_PANEL_ASSETS}/layout/default)
  set(VU_DEV_PANEL_PACKED)
  foreach(src IN LISTS VU_DEV_PANEL_SOURCES)
    get_filename_component(name ${src} NAME)
    string(REGEX REPLACE "\\.txtpb$" "" name ${name})
    list(APPEND VU_DEV_PANEL_PACKED ${VU_DEV_PANEL_ASSETS}/layout/default/${name})
  endforeach()
  set(VU_DEV_PANEL_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
  add_custom_command(OUTPUT ${VU_DEV_PANEL_ASSETS}/fonts/DejaVuSans.ttf
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VU_DEV_PANEL_ASSETS}/fonts
    COMMAND ${CMAKE_COMMAND} -E copy ${VU_DEV_PANEL_FONT} ${VU_DEV_PANEL_ASSETS}/fonts/DejaVuSans.ttf
    DEPENDS ${VU_DEV_PANEL_FONT}
    COMMENT "Copying DejaVuSans.ttf into the developer panel's assets"
    VERBATIM)
  list(APPEND VU_DEV_PANEL_PACKED ${VU_DEV_PANEL_ASSETS}/fonts/DejaVuSans.ttf)
  add_custom_target(vu_dev_panel_assets ALL DEPENDS ${VU_DEV_PANEL_PACKED})
  add_dependencies(vu_dev_panel_assets vu_dev_panel_layouts)
endif()

function(vu_copy_dev_panel_assets target)
  if(NOT VU_DEV_PANEL_PACKED)
    return()
  endif()
  set(stamp ${CMAKE_BINARY_DIR}/devpanel/${target}.copied)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:${target}>/assets
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${VU_DEV_PANEL_ASSETS} $<TARGET_FILE_DIR:${target}>/assets
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${VU_DEV_PANEL_PACKED} vu_dev_panel_layouts
    COMMENT "Copying the developer panel's assets beside ${target}"
    VERBATIM)
  add_custom_target(${target}_dev_panel_assets ALL DEPENDS ${stamp})
  add_dependencies(${target} ${target}_dev_panel_assets)
endfunction()

foreach(program test_debug vuro_host_test_app)
  if(TARGET ${program})
    vu_copy_dev_panel_assets(${program})
  endif()
endforeach()
# The program run's assets: the panel's and the test screen of tests/data/debug.
if(TARGET test_debug AND VU_DEV_PANEL_PACKED)
  set(VU_TEST_DEBUG_ASSETS ${CMAKE_BINARY_DIR}/tests/data/debug)
  vu_pack_test_layouts(debug ${VU_TEST_DEBUG_ASSETS}/layout/default)
  add_custom_command(OUTPUT ${VU_TEST_DEBUG_ASSETS}/panel.copied
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${VU_DEV_PANEL_ASSETS} ${VU_TEST_DEBUG_ASSETS}
    COMMAND ${CMAKE_COMMAND} -E touch ${VU_TEST_DEBUG_ASSETS}/panel.copied
    DEPENDS ${VU_DEV_PANEL_PACKED} vu_dev_panel_layouts
    COMMENT "Copying the developer panel's assets beside the program run's screen"
    VERBATIM)
  add_custom_target(test_debug_program_assets ALL DEPENDS ${VU_TEST_DEBUG_ASSETS}/panel.copied)
  add_dependencies(test_debug test_debug_program_assets)
  vu_test_path(debug_assets ${VU_TEST_DEBUG_ASSETS})
  vu_test_path(panel_assets ${VU_DEV_PANEL_ASSETS})
  vu_test_path(panel_sources ${CMAKE_SOURCE_DIR}/core/dist/assets/devpanel)
  vu_test_path(aefpack_path "$<TARGET_FILE:aefpack>")
  target_compile_definitions(test_debug PRIVATE VU_TEST_DEBUG_ASSETS="${debug_assets}"
    VU_TEST_DEV_PANEL_ASSETS="${panel_assets}" VU_TEST_DEV_PANEL_SOURCES="${panel_sources}"
    VU_TEST_AEFPACK="${aefpack_path}")
endif()
# The panel's tests send their keys through the host's key translation and run
# the host (headless in-process, and the host's test program under Xvfb) with
# the host tests' application.
if(TARGET test_debug AND TARGET vuro_host)
  target_sources(test_debug PRIVATE ${CMAKE_SOURCE_DIR}/tests/host/HostTestApp.cpp)
  target_include_directories(test_debug PRIVATE ${CMAKE_SOURCE_DIR}/tests/host)
  target_link_libraries(test_debug PRIVATE vuro_host)
  if(TARGET vuro_host_test_app)
    add_dependencies(test_debug vuro_host_test_app)
    vu_test_path(host_app "$<TARGET_FILE:vuro_host_test_app>")
    target_compile_definitions(test_debug PRIVATE VU_TEST_HOST_APP="${host_app}")
  endif()
  find_program(VU_XVFB_DEBUG Xvfb)
  if(VU_XVFB_DEBUG)
    target_compile_definitions(test_debug PRIVATE VU_TEST_XVFB="${VU_XVFB_DEBUG}")
  endif()
endif()
# The panel's benchmark runs an application on the packed assets of the build.
if(TARGET bench_debug_DevPanelBench AND VU_DEV_PANEL_PACKED)
  add_dependencies(bench_debug_DevPanelBench vu_dev_panel_assets)
  target_compile_definitions(bench_debug_DevPanelBench PRIVATE VU_BENCH_DEV_PANEL_ASSETS="${VU_DEV_PANEL_ASSETS}")
endif()
# The developer tools' benchmarks read the packed assets from the build tree.
foreach(bench bench_debug_OutliningBench bench_debug_AssetsViewerBench bench_debug_OutlinedFrameBench)
  if(TARGET ${bench} AND VU_DEV_PANEL_PACKED)
    target_compile_definitions(${bench} PRIVATE VU_BENCH_DEV_PANEL_ASSETS="${VU_DEV_PANEL_ASSETS}")
    add_dependencies(${bench} vu_dev_panel_assets)
  endif()
endforeach()

# Templates of the view tests, authored as text under tests/data/view and
# packed (vu_pack_layouts, from layoutfmt.cmake) into a layout qualifier
# directory that the tests' asset locator reads.
if(TARGET test_view)
  file(GLOB VU_VIEW_TEST_LAYOUTS CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/tests/data/view/*.layout.txtpb
    ${CMAKE_SOURCE_DIR}/tests/data/view/*.timeline.txtpb)
  vu_pack_layouts(TARGET test_view_layouts
    SOURCES ${VU_VIEW_TEST_LAYOUTS}
    OUTPUT_DIR ${CMAKE_BINARY_DIR}/tests/data/view/layout/default)
  add_dependencies(test_view test_view_layouts)
  vu_test_path(view_dir ${CMAKE_BINARY_DIR}/tests/data/view)
  target_compile_definitions(test_view PRIVATE VU_TEST_VIEW_ASSETS_DIR="${view_dir}")
endif()

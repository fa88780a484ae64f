# Preferences, persistent store, files, locale and translation: the MO
# catalogues of the translation tests are built by msgfmt from small .po
# sources, once in each byte order, into the build tree.

if(TARGET test_framework)
  find_program(VU_MSGFMT msgfmt REQUIRED)
  set(VU_FRAMEWORK_TEST_PO ${CMAKE_SOURCE_DIR}/tests/data/framework/fr_FR.po)
  set(VU_FRAMEWORK_TEST_MO_DIR ${CMAKE_BINARY_DIR}/tests/data/framework)
  set(VU_FRAMEWORK_TEST_MO
    ${VU_FRAMEWORK_TEST_MO_DIR}/fr_FR.little.mo
    ${VU_FRAMEWORK_TEST_MO_DIR}/fr_FR.big.mo)
  add_custom_command(
    OUTPUT ${VU_FRAMEWORK_TEST_MO}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VU_FRAMEWORK_TEST_MO_DIR}
    COMMAND ${VU_MSGFMT} --endianness=little -o ${VU_FRAMEWORK_TEST_MO_DIR}/fr_FR.little.mo ${VU_FRAMEWORK_TEST_PO}
    COMMAND ${VU_MSGFMT} --endianness=big -o ${VU_FRAMEWORK_TEST_MO_DIR}/fr_FR.big.mo ${VU_FRAMEWORK_TEST_PO}
    DEPENDS ${VU_FRAMEWORK_TEST_PO}
    COMMENT "Building the MO catalogues of the translation tests"
    VERBATIM)
  add_custom_target(test_framework_catalogues DEPENDS ${VU_FRAMEWORK_TEST_MO})
  add_dependencies(test_framework test_framework_catalogues)
  vu_test_path(mo_dir ${VU_FRAMEWORK_TEST_MO_DIR})
  target_compile_definitions(test_framework PRIVATE
    VU_TEST_MO_DIR="${mo_dir}"
    VU_TEST_ISO_3166_JSON="/usr/share/iso-codes/json/iso_3166-1.json")
endif()

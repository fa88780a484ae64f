# GL name tables: tools/gl/generate_gl_tables.py writes the command and extension
# lists as plain data (committed); here they become X-macro include files that
# the GL loader expands into its name tables, slot indices and flag indices.
set(VU_GL_DATA_DIR ${CMAKE_SOURCE_DIR}/tools/gl)
set(VU_GL_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated_gl)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${VU_GL_DATA_DIR}/gl_commands.txt ${VU_GL_DATA_DIR}/gl_extensions.txt)

function(vu_gl_table input macro kind_regex output)
  file(STRINGS ${input} lines)
  set(text "// Generated from ${input}; do not edit.\n")
  set(count 0)
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^(gl[A-Za-z0-9_]+|GL_[A-Za-z0-9_]+) (${kind_regex})$")
      message(FATAL_ERROR "${input}: cannot read line '${line}'")
    endif()
    string(APPEND text "${macro}(${CMAKE_MATCH_1}, ${CMAKE_MATCH_2})\n")
    math(EXPR count "${count} + 1")
  endforeach()
  file(CONFIGURE OUTPUT ${output} CONTENT "${text}" @ONLY)
  set(${macro}_LINES ${count} PARENT_SCOPE)
endfunction()

vu_gl_table(${VU_GL_DATA_DIR}/gl_commands.txt VU_GL_COMMAND "V|X"
  ${VU_GL_GENERATED_DIR}/renderer/VuGLCommands.inc)
vu_gl_table(${VU_GL_DATA_DIR}/gl_extensions.txt VU_GL_EXTENSION "E|D|ED"
  ${VU_GL_GENERATED_DIR}/renderer/VuGLExtensions.inc)
if(NOT VU_GL_COMMAND_LINES EQUAL 2800 OR NOT VU_GL_EXTENSION_LINES EQUAL 767)
  message(FATAL_ERROR "GL name tables: ${VU_GL_COMMAND_LINES} commands, ${VU_GL_EXTENSION_LINES} extensions")
endif()

target_include_directories(vuro_engine PUBLIC ${VU_GL_GENERATED_DIR})

# The drawing-surface and GL tests load the real driver through the dynamic
# loader; the test support library already links EGL for its headless context.

# The committed tables must be what the generator makes of the installed headers
# and the delta file (the generator also re-checks every count and index).
if(VU_BUILD_TESTS AND NOT VU_CONCURRENCY_TESTS_ONLY)
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_Interpreter_FOUND)
    add_test(NAME GLTables.GeneratorOutputIsCurrent
      COMMAND ${Python3_EXECUTABLE} ${VU_GL_DATA_DIR}/generate_gl_tables.py --check)
  endif()
endif()

# The GL benchmark times CVUGL::Init on a headless EGL context.
if(TARGET bench_gl_GLCallBench)
  target_link_libraries(bench_gl_GLCallBench PRIVATE PkgConfig::EGL)
endif()

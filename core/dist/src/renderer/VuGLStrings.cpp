// The GL layer's constant name tables: command names (index = slot), version
// texts (index = version flag) and extension names (index = extension flag),
// expanded from the generated lists of tools/gl.
#include "renderer/VuGL.h"

// Each list entry becomes one definition: an entry glClear would give CVUGL::glClearStr the text
// "glClear". The # and ## operators take the name as spelled, even if it is also a macro.
// Undefining the macro after the include lets the same list be expanded differently further down.
#define VU_GL_COMMAND(name, kind) const VU_CHAR *const CVUGL::name##Str = #name;
#include "renderer/VuGLCommands.inc"
#undef VU_GL_COMMAND

#define VU_GL_EXTENSION(name, lists) const VU_CHAR *const CVUGL::name##_STR = #name;
#include "renderer/VuGLExtensions.inc"
#undef VU_GL_EXTENSION

// The same texts are written out again in s_versionNames, so a change here must be repeated there.
const VU_CHAR *const CVUGL::GL_ES_VERSION_2_0_STR = "OpenGL ES 2.0";
const VU_CHAR *const CVUGL::GL_ES_VERSION_3_0_STR = "OpenGL ES 3.0";
const VU_CHAR *const CVUGL::GL_ES_VERSION_3_1_STR = "OpenGL ES 3.1";
const VU_CHAR *const CVUGL::GL_ES_VERSION_3_2_STR = "OpenGL ES 3.2";
const VU_CHAR *const CVUGL::GL_VERSION_1_0_STR = "OpenGL 1.0";
const VU_CHAR *const CVUGL::GL_VERSION_1_1_STR = "OpenGL 1.1";
const VU_CHAR *const CVUGL::GL_VERSION_1_2_STR = "OpenGL 1.2";
const VU_CHAR *const CVUGL::GL_VERSION_1_3_STR = "OpenGL 1.3";
const VU_CHAR *const CVUGL::GL_VERSION_1_4_STR = "OpenGL 1.4";
const VU_CHAR *const CVUGL::GL_VERSION_1_5_STR = "OpenGL 1.5";
const VU_CHAR *const CVUGL::GL_VERSION_2_0_STR = "OpenGL 2.0";
const VU_CHAR *const CVUGL::GL_VERSION_2_1_STR = "OpenGL 2.1";
const VU_CHAR *const CVUGL::GL_VERSION_3_0_STR = "OpenGL 3.0";
const VU_CHAR *const CVUGL::GL_VERSION_3_1_STR = "OpenGL 3.1";
const VU_CHAR *const CVUGL::GL_VERSION_3_2_STR = "OpenGL 3.2";
const VU_CHAR *const CVUGL::GL_VERSION_3_3_STR = "OpenGL 3.3";
const VU_CHAR *const CVUGL::GL_VERSION_4_0_STR = "OpenGL 4.0";
const VU_CHAR *const CVUGL::GL_VERSION_4_1_STR = "OpenGL 4.1";
const VU_CHAR *const CVUGL::GL_VERSION_4_2_STR = "OpenGL 4.2";
const VU_CHAR *const CVUGL::GL_VERSION_4_3_STR = "OpenGL 4.3";
const VU_CHAR *const CVUGL::GL_VERSION_4_4_STR = "OpenGL 4.4";
const VU_CHAR *const CVUGL::GL_VERSION_4_5_STR = "OpenGL 4.5";

// The tables hold the texts themselves (not the pointers above), so they are
// constant-initialised and never depend on the order of static initialisers.
const VU_CHAR *const CVUGL::s_commandNames[CVUGL::COMMAND_COUNT] = {
#define VU_GL_COMMAND(name, kind) #name,
#include "renderer/VuGLCommands.inc"
#undef VU_GL_COMMAND
};

// Values for the list's kind column, which the next table expands to true or false. Such short
// names clash easily, so they are undefined right after it.
#define V true
#define X false
const bool CVUGL::s_commandIsVersion[CVUGL::COMMAND_COUNT] = {
#define VU_GL_COMMAND(name, kind) kind,
#include "renderer/VuGLCommands.inc"
#undef VU_GL_COMMAND
};
#undef V
#undef X

// Order matters: the four ES versions fill slots 0 to 3, desktop 1.0 is slot 4, 3.0 is slot 12 and
// 4.5 is slot 21. A text left out would shift the later ones.
const VU_CHAR *const CVUGL::s_versionNames[CVUGL::VERSION_COUNT] = {
    "OpenGL ES 2.0", "OpenGL ES 3.0", "OpenGL ES 3.1", "OpenGL ES 3.2", "OpenGL 1.0", "OpenGL 1.1",
    "OpenGL 1.2",    "OpenGL 1.3",    "OpenGL 1.4",    "OpenGL 1.5",    "OpenGL 2.0", "OpenGL 2.1",
    "OpenGL 3.0",    "OpenGL 3.1",    "OpenGL 3.2",    "OpenGL 3.3",    "OpenGL 4.0", "OpenGL 4.1",
    "OpenGL 4.2",    "OpenGL 4.3",    "OpenGL 4.4",    "OpenGL 4.5",
};

// Expands the same list as the two tables below, so one index gives an extension's name and both
// of its list flags.
const VU_CHAR *const CVUGL::s_extensionNames[CVUGL::EXTENSION_COUNT] = {
#define VU_GL_EXTENSION(name, lists) #name,
#include "renderer/VuGLExtensions.inc"
#undef VU_GL_EXTENSION
};

#define E true
#define D false
#define ED true
const bool CVUGL::s_extensionInESList[CVUGL::EXTENSION_COUNT] = {
#define VU_GL_EXTENSION(name, lists) lists,
#include "renderer/VuGLExtensions.inc"
#undef VU_GL_EXTENSION
};
#undef E
#undef D
#undef ED

// The same list is read again with E and D swapped: an entry tagged D is false in the ES table and
// true in this one, while ED is true in both.
#define E false
#define D true
#define ED true
const bool CVUGL::s_extensionInDesktopList[CVUGL::EXTENSION_COUNT] = {
#define VU_GL_EXTENSION(name, lists) lists,
#include "renderer/VuGLExtensions.inc"
#undef VU_GL_EXTENSION
};
#undef E
#undef D
#undef ED

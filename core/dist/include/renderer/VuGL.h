/*
 * Routes GL commands through a table of untyped function pointers held in one static record. Two
 * include lists, one of commands and one of extensions, are expanded several times under different
 * macro definitions, so slot numbers, flags, name constants and array sizes come from the same
 * entries. A wrapper tests bInitialized, then the command's slot, and then casts the pointer to
 * the command's real signature and calls it; a failed test ends in a function that does not
 * return. The record therefore has to be filled and marked initialised before the first wrapper
 * call.
 */
#ifndef VUGL_H
#define VUGL_H

// The engine's only contact with the GL driver: one process-wide table of entry
// points looked up by name (CVUGL::CurrentAPI), the driver's version and extension
// flags, and the inline call wrappers VuGL<Command> through which every GL call of
// the engine goes. The engine never links against a GL library.

#ifndef GL_GLES_PROTOTYPES
#define GL_GLES_PROTOTYPES 0  // types and constants only; commands go through the table
#endif
#include <GLES3/gl32.h>

#include <string>
#include <vector>

#include "utility/VuString.h"
#include "utility/VuTypes.h"

// Everything here is static, so the class works as a namespace with one hidden resolver and is
// used without an instance. The wrappers read CurrentAPI without taking a lock, so callers on
// several threads have to order loading before use themselves.
class CVUGL
{
public:
    // An untyped entry point, as the dynamic loader hands it out.
    typedef void (*VU_GL_PROC)();

    // Slot of every known GL command: CVUGL::glClear_PROC indexes procs and the
    // command name table alike. Entries in ASCII order of the names.
    enum VU_GL_COMMAND_INDEX
    {
// Each list entry becomes one enumerator whose value is its position: the first command gets slot
// 0, the second slot 1. Inserting or moving an entry renumbers the slots behind it, so a table
// indexed by slot has to change with the list, and code built with the old numbers has to be
// rebuilt. The kind argument is ignored in this expansion. The macro is undefined again afterwards
// because the same list is included later with another definition.
#define VU_GL_COMMAND(name, kind) name##_PROC,
#include "renderer/VuGLCommands.inc"
#undef VU_GL_COMMAND
        // Has to stay last: it takes the value after the final slot and so equals the number of
        // commands. A list of three entries would give slots 0, 1 and 2 and a count of 3. It sizes
        // procs and the tables indexed by slot.
        COMMAND_COUNT
    };

    // Flag of every known extension: CVUGL::GL_OES_depth_texture_FLAG indexes
    // extensionFlags and the extension name table. Entries in ASCII order.
    enum VU_GL_EXTENSION_INDEX
    {
// Token pasting takes the extension name as written, before macro expansion. That matters because
// GL headers commonly define an extension's name as a macro with the value 1; without the direct
// pasting the enumerator would be built from that 1. The lists argument plays no part here.
#define VU_GL_EXTENSION(name, lists) name##_FLAG,
#include "renderer/VuGLExtensions.inc"
#undef VU_GL_EXTENSION
        // Sizes the flag array in the record and the three extension tables, so a new list entry
        // widens them together, and the table definitions have to supply a value for it.
        EXTENSION_COUNT
    };

    // Flag of every GL version, in the order of the version name table.
    enum VU_GL_VERSION_INDEX
    {
        // The ES versions take the values 0 to 3. These enumerators are written by hand, unlike
        // the commands and extensions, so nothing but care keeps them in step with the name table.
        GL_ES_VERSION_2_0_FLAG, GL_ES_VERSION_3_0_FLAG, GL_ES_VERSION_3_1_FLAG, GL_ES_VERSION_3_2_FLAG,
        // Desktop versions follow directly in the same numbering: GL_VERSION_1_0_FLAG is 4. A
        // comparison of flag values therefore orders versions within one family, but says nothing
        // between ES and desktop, where ES 3.2 (3) lies below OpenGL 1.0 (4).
        GL_VERSION_1_0_FLAG, GL_VERSION_1_1_FLAG, GL_VERSION_1_2_FLAG, GL_VERSION_1_3_FLAG,
        GL_VERSION_1_4_FLAG, GL_VERSION_1_5_FLAG, GL_VERSION_2_0_FLAG, GL_VERSION_2_1_FLAG,
        // The values 12 to 15. OpenGL 3.0 is 12 while ES 3.0 is 1, so a flag index cannot be
        // computed from major and minor number without knowing the family.
        GL_VERSION_3_0_FLAG, GL_VERSION_3_1_FLAG, GL_VERSION_3_2_FLAG, GL_VERSION_3_3_FLAG,
        GL_VERSION_4_0_FLAG, GL_VERSION_4_1_FLAG, GL_VERSION_4_2_FLAG, GL_VERSION_4_3_FLAG,
        // The values 20 and 21, the end of the desktop row. A later version is added here, in
        // front of the count, so that the existing values stay put.
        GL_VERSION_4_4_FLAG, GL_VERSION_4_5_FLAG,
        // Comes to 22: four ES versions and eighteen desktop versions.
        VERSION_COUNT
    };

    // Number of commands that the version loader looks up; the other commands
    // belong to extensions only and the extension loader looks them up.
    static constexpr int VERSION_COMMAND_COUNT = 772;
    // Derived, so it follows the command list, while VERSION_COMMAND_COUNT is a literal that has
    // to be raised by hand when a core command is added; otherwise the new command is counted as
    // an extension command. With a list of 1000 commands, for example, this would be 228. Slots
    // are sorted by name and not by loader, so neither number marks a boundary inside procs;
    // s_commandIsVersion tells the two kinds apart.
    static constexpr int EXTENSION_COMMAND_COUNT = COMMAND_COUNT - VERSION_COMMAND_COUNT;

    // The loaded GL state. A default-constructed record is "fresh": not
    // initialised, no texts, no extensions, every flag false and every slot null.
    struct API
    {
        // The first thing a wrapper tests. While it is false a wrapped call fails even when its
        // slot is already filled, so code that needs a GL command before this is set has to call
        // through the slot itself.
        bool bInitialized;
        // Major and minor number mean little without bIsES: 3 and 1 can stand for ES 3.1 or for
        // OpenGL 3.1, which have separate version flags and different sets of commands.
        VU_INT32 nMajorVersion;
        VU_INT32 nMinorVersion;
        // Selects the family to which the two numbers above belong.
        bool bIsES;
        // Copies of the driver's texts: its own live only as long as the
        // context that gave them, and the record outlives contexts.
        std::string version;
        // GL may answer a text query with null, for instance when no context is current, and a
        // std::string must not be built from a null pointer. The driver's answer therefore needs a
        // test before it is stored in this or the other text members.
        std::string vendor;
        std::string renderer;
        // On ES this text starts with words and not with the number, so a numeric parse cannot
        // begin at its first character.
        std::string shadingLanguageVersion;
        // Not sorted and not aligned with the extension enumeration, so finding a name here means
        // a search. For a known extension, extensionFlags answers with one index.
        std::vector<CVUString> extensions;    // driver order
        // ES and desktop versions share this array: GL_ES_VERSION_3_0_FLAG reads element 1 and
        // GL_VERSION_3_0_FLAG element 12. Use the enumerators rather than numbers.
        bool versionFlags[VERSION_COUNT];
        // Says something about the extension, not about its commands. The wrappers look at procs
        // alone, so code that calls an extension command through its slot has to test that slot as
        // well.
        bool extensionFlags[EXTENSION_COUNT];
        // One pointer for each command, with null meaning that the command is not available. The
        // stored type is only a carrier: calling through it without a cast back to the command's
        // exact parameters, return type and GL_APIENTRY convention is undefined behaviour. The
        // wrappers do that cast in one place.
        VU_GL_PROC procs[COMMAND_COUNT];

        // Needed because the plain numbers, flags and pointers have no initialisers of their own:
        // a local record would otherwise start with indeterminate values, and a garbage slot would
        // pass the wrappers' null test. Assigning a default-constructed record over CurrentAPI
        // puts it back to the fresh state.
        API();
    };

    // The record that the wrappers read on each call. Because it has a constructor, it should not
    // be filled from a static initialiser in another source file: the order between files is not
    // fixed, and the constructor could run afterwards and turn the record fresh again.
    static API CurrentAPI;
    // Kept outside API together with s_bLibLoaded, so replacing CurrentAPI by a fresh record
    // leaves both as they were. The state of the library and the state of the loaded commands are
    // thus reset separately.
    static void *s_pLibHandle;
    static bool s_bLibLoaded;
    static const CVUString LOG_TAG;

    // Name tables: one text per command, version and extension.
#define VU_GL_COMMAND(name, kind) static const VU_CHAR *const name##Str;
#include "renderer/VuGLCommands.inc"
#undef VU_GL_COMMAND
// Extensions get the suffix _STR where commands get Str without an underscore:
// GL_OES_depth_texture_STR, but glClearStr. The wrapper macro pastes the command suffix and the
// version suffix by hand, so a change to either pattern has to be made there too.
#define VU_GL_EXTENSION(name, lists) static const VU_CHAR *const name##_STR;
#include "renderer/VuGLExtensions.inc"
#undef VU_GL_EXTENSION
    // The wrapper macro forms this name by pasting _STR onto its ES argument. The GLES header
    // defines GL_ES_VERSION_2_0 itself as 1, and this works only because operands of ## are not
    // expanded first. Passing the argument through one more macro layer would produce 1_STR, which
    // does not compile.
    static const VU_CHAR *const GL_ES_VERSION_2_0_STR;
    // Named by the wrapper for glGetStringi, which exists from ES 3.0 on; a missing slot is then
    // reported with this text beside the desktop version.
    static const VU_CHAR *const GL_ES_VERSION_3_0_STR;
    // Named by the wrapper for glGetTexLevelParameteriv, whose two versions lie far apart: ES 3.1,
    // but OpenGL 1.0 on the desktop.
    static const VU_CHAR *const GL_ES_VERSION_3_1_STR;
    static const VU_CHAR *const GL_ES_VERSION_3_2_STR;
    // Start of the desktop texts. The wrappers pass one of these as the GL half of the pair given
    // to FailMissingProc; a new wrapper takes the version in which its command first became part
    // of desktop GL, which can differ from its ES version.
    static const VU_CHAR *const GL_VERSION_1_0_STR;
    static const VU_CHAR *const GL_VERSION_1_1_STR;
    static const VU_CHAR *const GL_VERSION_1_2_STR;
    static const VU_CHAR *const GL_VERSION_1_3_STR;
    static const VU_CHAR *const GL_VERSION_1_4_STR;
    static const VU_CHAR *const GL_VERSION_1_5_STR;
    static const VU_CHAR *const GL_VERSION_2_0_STR;
    static const VU_CHAR *const GL_VERSION_2_1_STR;
    static const VU_CHAR *const GL_VERSION_3_0_STR;
    static const VU_CHAR *const GL_VERSION_3_1_STR;
    static const VU_CHAR *const GL_VERSION_3_2_STR;
    static const VU_CHAR *const GL_VERSION_3_3_STR;
    static const VU_CHAR *const GL_VERSION_4_0_STR;
    static const VU_CHAR *const GL_VERSION_4_1_STR;
    static const VU_CHAR *const GL_VERSION_4_2_STR;
    static const VU_CHAR *const GL_VERSION_4_3_STR;
    static const VU_CHAR *const GL_VERSION_4_4_STR;
    // Supporting a further version takes matching edits in several places: an enumerator before
    // VERSION_COUNT, a constant here with its definition, and an entry at the same position in
    // s_versionNames.
    static const VU_CHAR *const GL_VERSION_4_5_STR;

    // The tables indexed by slot, version flag and extension flag.
    static const VU_CHAR *const s_commandNames[COMMAND_COUNT];
    // A separate flag for each slot, because sorting by name mixes core and extension commands.
    // The number of true entries and VERSION_COMMAND_COUNT describe the same split and have to
    // agree.
    static const bool s_commandIsVersion[COMMAND_COUNT];
    // Follows the hand-written version enumeration, so element 0 belongs to ES 2.0 and element 4
    // to OpenGL 1.0. An entry out of place would attach a name to the wrong flag without any
    // compile error.
    static const VU_CHAR *const s_versionNames[VERSION_COUNT];
    // Element i names the extension whose state is extensionFlags[i]; this is the link between a
    // text reported by the driver and its flag.
    static const VU_CHAR *const s_extensionNames[EXTENSION_COUNT];
    // Two tables of flags instead of one choice, so that an extension can belong to the ES list,
    // the desktop list or both.
    static const bool s_extensionInESList[EXTENSION_COUNT];
    static const bool s_extensionInDesktopList[EXTENSION_COUNT];

    // The result deserves a test: the wrappers offer no soft failure, so if loading leaves
    // bInitialized false, the first wrapped call ends in FailNotInitialized.
    static bool Init();
    // Gives back an untyped pointer that has to be cast before use. A non-null result does not
    // prove that the current context supports the command, since GL libraries may hand out entry
    // points for commands the context lacks; the version and extension flags have to answer that
    // question.
    static VU_GL_PROC GetProcAddress(const char *name);
    // Shares the slots of procs with LoadExtensionFunctions, each covering its own kind of
    // command. Running one of them alone on a fresh record leaves the other's slots null.
    static bool LoadVersionFunctions();
    static bool LoadExtensionFunctions();
    // GL holds an error until it is queried, so an error found at this location may stem from any
    // earlier call since the last query. To pin a failure on one call, check before it as well as
    // after it.
    static void CheckError(const VU_CHAR *location);

    // Test hook: while set, GetProcAddress asks this function instead of the
    // dynamic loader (a scripted fake driver). Null restores the loader.
    typedef VU_GL_PROC (*VU_GL_RESOLVER)(const char *name);
    // Set the resolver before loading. Wrappers read the pointers already stored in procs and do
    // not ask GetProcAddress again, so a resolver affects just the lookups made after it is set.
    // The functions it returns are called through the wrappers' casts and need the real commands'
    // signatures and calling convention.
    static void SetProcAddressResolver(VU_GL_RESOLVER resolver);

    // The wrappers' two fatal paths, kept out of line so that the inline normal
    // path stays one flag test, one null test and one indirect call.
    [[noreturn]] static void FailNotInitialized(const char *file, const char *function, VU_UINT32 line,
                                                const char *command);
    // Must not return, because the wrapper's next statement calls the pointer that was just found
    // null. The two version texts tell where the command should exist: for glGetStringi, ES 3.0
    // and OpenGL 3.0. File and line come from macros expanded where the wrapper is defined, so
    // they point into this header and not at the caller; the signature and command texts identify
    // the call, and the calling code has to be found from the stack.
    [[noreturn]] static void FailMissingProc(const char *file, const char *function, VU_UINT32 line,
                                             const char *command, const char *esVersion,
                                             const char *glVersion);

private:
    // Private so that it changes through SetProcAddressResolver alone. Like the library handle it
    // lies outside API, so a fresh record does not remove a resolver that is still set; a test has
    // to set null again when it ends, or later lookups keep going to its function.
    static VU_GL_RESOLVER s_pResolver;
};

// One call wrapper: checks the table and the command's slot, then calls it.
#define VU_GL_WRAPPER(RET, NAME, SIGNATURE, ES, GL, PARAMS, ARGS)                                     \
    inline RET VuGL##NAME PARAMS                                                                     \
    {                                                                                                \
        if (!CVUGL::CurrentAPI.bInitialized)                                                         \
            CVUGL::FailNotInitialized(__FILE__, SIGNATURE, __LINE__, CVUGL::gl##NAME##Str);          \
        CVUGL::VU_GL_PROC proc = CVUGL::CurrentAPI.procs[CVUGL::gl##NAME##_PROC];                    \
        if (proc == nullptr)                                                                         \
            CVUGL::FailMissingProc(__FILE__, SIGNATURE, __LINE__, CVUGL::gl##NAME##Str,              \
                                   CVUGL::ES##_STR, CVUGL::GL##_STR);                                \
        return reinterpret_cast<RET(GL_APIENTRY *) PARAMS>(proc) ARGS;                              \
    }

// OpenGL ES 2.0 / OpenGL 1.0
VU_GL_WRAPPER(void, BlendFunc, "void VuGLBlendFunc(GLenum, GLenum)", GL_ES_VERSION_2_0, GL_VERSION_1_0,
              (GLenum sfactor, GLenum dfactor), (sfactor, dfactor))
VU_GL_WRAPPER(void, Clear, "void VuGLClear(GLbitfield)", GL_ES_VERSION_2_0, GL_VERSION_1_0,
              (GLbitfield mask), (mask))
VU_GL_WRAPPER(void, ClearColor, "void VuGLClearColor(GLfloat, GLfloat, GLfloat, GLfloat)", GL_ES_VERSION_2_0,
              GL_VERSION_1_0, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha), (red, green, blue, alpha))
VU_GL_WRAPPER(void, ColorMask, "void VuGLColorMask(GLboolean, GLboolean, GLboolean, GLboolean)",
              GL_ES_VERSION_2_0, GL_VERSION_1_0, (GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha),
              (red, green, blue, alpha))
VU_GL_WRAPPER(void, CullFace, "void VuGLCullFace(GLenum)", GL_ES_VERSION_2_0, GL_VERSION_1_0, (GLenum mode), (mode))
VU_GL_WRAPPER(void, DepthFunc, "void VuGLDepthFunc(GLenum)", GL_ES_VERSION_2_0, GL_VERSION_1_0, (GLenum func),
              (func))
VU_GL_WRAPPER(void, DepthMask, "void VuGLDepthMask(GLboolean)", GL_ES_VERSION_2_0, GL_VERSION_1_0,
              (GLboolean flag), (flag))
VU_GL_WRAPPER(void, Disable, "void VuGLDisable(GLenum)", GL_ES_VERSION_2_0, GL_VERSION_1_0, (GLenum cap), (cap))
VU_GL_WRAPPER(void, Enable, "void VuGLEnable(GLenum)", GL_ES_VERSION_2_0, GL_VERSION_1_0, (GLenum cap), (cap))
VU_GL_WRAPPER(void, FrontFace, "void VuGLFrontFace(GLenum)", GL_ES_VERSION_2_0, GL_VERSION_1_0, (GLenum mode),
              (mode))
VU_GL_WRAPPER(GLenum, GetError, "GLenum VuGLGetError()", GL_ES_VERSION_2_0, GL_VERSION_1_0, (), ())
VU_GL_WRAPPER(void, GetIntegerv, "void VuGLGetIntegerv(GLenum, GLint *)", GL_ES_VERSION_2_0, GL_VERSION_1_0,
              (GLenum pname, GLint *data), (pname, data))
VU_GL_WRAPPER(const GLubyte *, GetString, "const GLubyte *VuGLGetString(GLenum)", GL_ES_VERSION_2_0,
              GL_VERSION_1_0, (GLenum name), (name))
VU_GL_WRAPPER(void, ReadPixels, "void VuGLReadPixels(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void *)",
              GL_ES_VERSION_2_0, GL_VERSION_1_0,
              (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void *pixels),
              (x, y, width, height, format, type, pixels))
VU_GL_WRAPPER(void, Scissor, "void VuGLScissor(GLint, GLint, GLsizei, GLsizei)", GL_ES_VERSION_2_0,
              GL_VERSION_1_0, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))
VU_GL_WRAPPER(void, TexImage2D,
              "void VuGLTexImage2D(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void *)",
              GL_ES_VERSION_2_0, GL_VERSION_1_0,
              (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border,
               GLenum format, GLenum type, const void *pixels),
              (target, level, internalformat, width, height, border, format, type, pixels))
VU_GL_WRAPPER(void, TexParameteri, "void VuGLTexParameteri(GLenum, GLenum, GLint)", GL_ES_VERSION_2_0,
              GL_VERSION_1_0, (GLenum target, GLenum pname, GLint param), (target, pname, param))
VU_GL_WRAPPER(void, Viewport, "void VuGLViewport(GLint, GLint, GLsizei, GLsizei)", GL_ES_VERSION_2_0,
              GL_VERSION_1_0, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))

// OpenGL ES 2.0 / OpenGL 1.1
VU_GL_WRAPPER(void, BindTexture, "void VuGLBindTexture(GLenum, GLuint)", GL_ES_VERSION_2_0, GL_VERSION_1_1,
              (GLenum target, GLuint texture), (target, texture))
VU_GL_WRAPPER(void, DeleteTextures, "void VuGLDeleteTextures(GLsizei, const GLuint *)", GL_ES_VERSION_2_0,
              GL_VERSION_1_1, (GLsizei n, const GLuint *textures), (n, textures))
VU_GL_WRAPPER(void, DrawArrays, "void VuGLDrawArrays(GLenum, GLint, GLsizei)", GL_ES_VERSION_2_0, GL_VERSION_1_1,
              (GLenum mode, GLint first, GLsizei count), (mode, first, count))
VU_GL_WRAPPER(void, DrawElements, "void VuGLDrawElements(GLenum, GLsizei, GLenum, const void *)",
              GL_ES_VERSION_2_0, GL_VERSION_1_1, (GLenum mode, GLsizei count, GLenum type, const void *indices),
              (mode, count, type, indices))
VU_GL_WRAPPER(void, GenTextures, "void VuGLGenTextures(GLsizei, GLuint *)", GL_ES_VERSION_2_0, GL_VERSION_1_1,
              (GLsizei n, GLuint *textures), (n, textures))
VU_GL_WRAPPER(void, TexSubImage2D,
              "void VuGLTexSubImage2D(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void *)",
              GL_ES_VERSION_2_0, GL_VERSION_1_1,
              (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,
               GLenum format, GLenum type, const void *pixels),
              (target, level, xoffset, yoffset, width, height, format, type, pixels))

// OpenGL ES 2.0 / OpenGL 1.3, 1.4, 1.5
VU_GL_WRAPPER(void, ActiveTexture, "void VuGLActiveTexture(GLenum)", GL_ES_VERSION_2_0, GL_VERSION_1_3,
              (GLenum texture), (texture))
VU_GL_WRAPPER(void, BlendColor, "void VuGLBlendColor(GLfloat, GLfloat, GLfloat, GLfloat)", GL_ES_VERSION_2_0,
              GL_VERSION_1_4, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha), (red, green, blue, alpha))
VU_GL_WRAPPER(void, BlendFuncSeparate, "void VuGLBlendFuncSeparate(GLenum, GLenum, GLenum, GLenum)",
              GL_ES_VERSION_2_0, GL_VERSION_1_4,
              (GLenum sfactorRGB, GLenum dfactorRGB, GLenum sfactorAlpha, GLenum dfactorAlpha),
              (sfactorRGB, dfactorRGB, sfactorAlpha, dfactorAlpha))
VU_GL_WRAPPER(void, BindBuffer, "void VuGLBindBuffer(GLenum, GLuint)", GL_ES_VERSION_2_0, GL_VERSION_1_5,
              (GLenum target, GLuint buffer), (target, buffer))
VU_GL_WRAPPER(void, BufferData, "void VuGLBufferData(GLenum, GLsizeiptr, const void *, GLenum)",
              GL_ES_VERSION_2_0, GL_VERSION_1_5, (GLenum target, GLsizeiptr size, const void *data, GLenum usage),
              (target, size, data, usage))
VU_GL_WRAPPER(void, BufferSubData, "void VuGLBufferSubData(GLenum, GLintptr, GLsizeiptr, const void *)",
              GL_ES_VERSION_2_0, GL_VERSION_1_5,
              (GLenum target, GLintptr offset, GLsizeiptr size, const void *data), (target, offset, size, data))
VU_GL_WRAPPER(void, DeleteBuffers, "void VuGLDeleteBuffers(GLsizei, const GLuint *)", GL_ES_VERSION_2_0,
              GL_VERSION_1_5, (GLsizei n, const GLuint *buffers), (n, buffers))
VU_GL_WRAPPER(void, GenBuffers, "void VuGLGenBuffers(GLsizei, GLuint *)", GL_ES_VERSION_2_0, GL_VERSION_1_5,
              (GLsizei n, GLuint *buffers), (n, buffers))

// OpenGL ES 2.0 / OpenGL 2.0
VU_GL_WRAPPER(void, AttachShader, "void VuGLAttachShader(GLuint, GLuint)", GL_ES_VERSION_2_0, GL_VERSION_2_0,
              (GLuint program, GLuint shader), (program, shader))
VU_GL_WRAPPER(void, BindAttribLocation, "void VuGLBindAttribLocation(GLuint, GLuint, const GLchar *)",
              GL_ES_VERSION_2_0, GL_VERSION_2_0, (GLuint program, GLuint index, const GLchar *name),
              (program, index, name))
VU_GL_WRAPPER(void, BlendEquationSeparate, "void VuGLBlendEquationSeparate(GLenum, GLenum)", GL_ES_VERSION_2_0,
              GL_VERSION_2_0, (GLenum modeRGB, GLenum modeAlpha), (modeRGB, modeAlpha))
VU_GL_WRAPPER(void, CompileShader, "void VuGLCompileShader(GLuint)", GL_ES_VERSION_2_0, GL_VERSION_2_0,
              (GLuint shader), (shader))
VU_GL_WRAPPER(GLuint, CreateProgram, "GLuint VuGLCreateProgram()", GL_ES_VERSION_2_0, GL_VERSION_2_0, (), ())
VU_GL_WRAPPER(GLuint, CreateShader, "GLuint VuGLCreateShader(GLenum)", GL_ES_VERSION_2_0, GL_VERSION_2_0,
              (GLenum type), (type))
VU_GL_WRAPPER(void, DeleteProgram, "void VuGLDeleteProgram(GLuint)", GL_ES_VERSION_2_0, GL_VERSION_2_0,
              (GLuint program), (program))
VU_GL_WRAPPER(void, DeleteShader, "void VuGLDeleteShader(GLuint)", GL_ES_VERSION_2_0, GL_VERSION_2_0,
              (GLuint shader), (shader))
VU_GL_WRAPPER(void, DetachShader, "void VuGLDetachShader(GLuint, GLuint)", GL_ES_VERSION_2_0, GL_VERSION_2_0,
              (GLuint program, GLuint shader), (program, shader))
VU_GL_WRAPPER(void, DisableVertexAttribArray, "void VuGLDisableVertexAttribArray(GLuint)", GL_ES_VERSION_2_0,
              GL_VERSION_2_0, (GLuint index), (index))
VU_GL_WRAPPER(void, EnableVertexAttribArray, "void VuGLEnableVertexAttribArray(GLuint)", GL_ES_VERSION_2_0,
              GL_VERSION_2_0, (GLuint index), (index))
VU_GL_WRAPPER(void, GetAttachedShaders, "void VuGLGetAttachedShaders(GLuint, GLsizei, GLsizei *, GLuint *)",
              GL_ES_VERSION_2_0, GL_VERSION_2_0, (GLuint program, GLsizei maxCount, GLsizei *count, GLuint *shaders),
              (program, maxCount, count, shaders))
VU_GL_WRAPPER(void, GetProgramInfoLog, "void VuGLGetProgramInfoLog(GLuint, GLsizei, GLsizei *, GLchar *)",
              GL_ES_VERSION_2_0, GL_VERSION_2_0, (GLuint program, GLsizei bufSize, GLsizei *length, GLchar *infoLog),
              (program, bufSize, length, infoLog))
VU_GL_WRAPPER(void, GetProgramiv, "void VuGLGetProgramiv(GLuint, GLenum, GLint *)", GL_ES_VERSION_2_0,
              GL_VERSION_2_0, (GLuint program, GLenum pname, GLint *params), (program, pname, params))
VU_GL_WRAPPER(void, GetShaderInfoLog, "void VuGLGetShaderInfoLog(GLuint, GLsizei, GLsizei *, GLchar *)",
              GL_ES_VERSION_2_0, GL_VERSION_2_0, (GLuint shader, GLsizei bufSize, GLsizei *length, GLchar *infoLog),
              (shader, bufSize, length, infoLog))
VU_GL_WRAPPER(void, GetShaderiv, "void VuGLGetShaderiv(GLuint, GLenum, GLint *)", GL_ES_VERSION_2_0,
              GL_VERSION_2_0, (GLuint shader, GLenum pname, GLint *params), (shader, pname, params))
VU_GL_WRAPPER(GLint, GetUniformLocation, "GLint VuGLGetUniformLocation(GLuint, const GLchar *)",
              GL_ES_VERSION_2_0, GL_VERSION_2_0, (GLuint program, const GLchar *name), (program, name))
VU_GL_WRAPPER(GLboolean, IsProgram, "GLboolean VuGLIsProgram(GLuint)", GL_ES_VERSION_2_0, GL_VERSION_2_0,
              (GLuint program), (program))
VU_GL_WRAPPER(void, LinkProgram, "void VuGLLinkProgram(GLuint)", GL_ES_VERSION_2_0, GL_VERSION_2_0,
              (GLuint program), (program))
VU_GL_WRAPPER(void, ShaderSource, "void VuGLShaderSource(GLuint, GLsizei, const GLchar *const *, const GLint *)",
              GL_ES_VERSION_2_0, GL_VERSION_2_0,
              (GLuint shader, GLsizei count, const GLchar *const *string, const GLint *length),
              (shader, count, string, length))
VU_GL_WRAPPER(void, Uniform1fv, "void VuGLUniform1fv(GLint, GLsizei, const GLfloat *)", GL_ES_VERSION_2_0,
              GL_VERSION_2_0, (GLint location, GLsizei count, const GLfloat *value), (location, count, value))
VU_GL_WRAPPER(void, Uniform1i, "void VuGLUniform1i(GLint, GLint)", GL_ES_VERSION_2_0, GL_VERSION_2_0,
              (GLint location, GLint v0), (location, v0))
VU_GL_WRAPPER(void, Uniform1iv, "void VuGLUniform1iv(GLint, GLsizei, const GLint *)", GL_ES_VERSION_2_0,
              GL_VERSION_2_0, (GLint location, GLsizei count, const GLint *value), (location, count, value))
VU_GL_WRAPPER(void, Uniform2fv, "void VuGLUniform2fv(GLint, GLsizei, const GLfloat *)", GL_ES_VERSION_2_0,
              GL_VERSION_2_0, (GLint location, GLsizei count, const GLfloat *value), (location, count, value))
VU_GL_WRAPPER(void, Uniform2iv, "void VuGLUniform2iv(GLint, GLsizei, const GLint *)", GL_ES_VERSION_2_0,
              GL_VERSION_2_0, (GLint location, GLsizei count, const GLint *value), (location, count, value))
VU_GL_WRAPPER(void, Uniform3fv, "void VuGLUniform3fv(GLint, GLsizei, const GLfloat *)", GL_ES_VERSION_2_0,
              GL_VERSION_2_0, (GLint location, GLsizei count, const GLfloat *value), (location, count, value))
VU_GL_WRAPPER(void, Uniform3iv, "void VuGLUniform3iv(GLint, GLsizei, const GLint *)", GL_ES_VERSION_2_0,
              GL_VERSION_2_0, (GLint location, GLsizei count, const GLint *value), (location, count, value))
VU_GL_WRAPPER(void, Uniform4fv, "void VuGLUniform4fv(GLint, GLsizei, const GLfloat *)", GL_ES_VERSION_2_0,
              GL_VERSION_2_0, (GLint location, GLsizei count, const GLfloat *value), (location, count, value))
VU_GL_WRAPPER(void, Uniform4iv, "void VuGLUniform4iv(GLint, GLsizei, const GLint *)", GL_ES_VERSION_2_0,
              GL_VERSION_2_0, (GLint location, GLsizei count, const GLint *value), (location, count, value))
VU_GL_WRAPPER(void, UniformMatrix2fv, "void VuGLUniformMatrix2fv(GLint, GLsizei, GLboolean, const GLfloat *)",
              GL_ES_VERSION_2_0, GL_VERSION_2_0,
              (GLint location, GLsizei count, GLboolean transpose, const GLfloat *value),
              (location, count, transpose, value))
VU_GL_WRAPPER(void, UniformMatrix3fv, "void VuGLUniformMatrix3fv(GLint, GLsizei, GLboolean, const GLfloat *)",
              GL_ES_VERSION_2_0, GL_VERSION_2_0,
              (GLint location, GLsizei count, GLboolean transpose, const GLfloat *value),
              (location, count, transpose, value))
VU_GL_WRAPPER(void, UniformMatrix4fv, "void VuGLUniformMatrix4fv(GLint, GLsizei, GLboolean, const GLfloat *)",
              GL_ES_VERSION_2_0, GL_VERSION_2_0,
              (GLint location, GLsizei count, GLboolean transpose, const GLfloat *value),
              (location, count, transpose, value))
VU_GL_WRAPPER(void, UseProgram, "void VuGLUseProgram(GLuint)", GL_ES_VERSION_2_0, GL_VERSION_2_0,
              (GLuint program), (program))
VU_GL_WRAPPER(void, VertexAttribPointer,
              "void VuGLVertexAttribPointer(GLuint, GLint, GLenum, GLboolean, GLsizei, const void *)",
              GL_ES_VERSION_2_0, GL_VERSION_2_0,
              (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void *pointer),
              (index, size, type, normalized, stride, pointer))

// OpenGL ES 2.0 / OpenGL 3.0
VU_GL_WRAPPER(void, BindFramebuffer, "void VuGLBindFramebuffer(GLenum, GLuint)", GL_ES_VERSION_2_0,
              GL_VERSION_3_0, (GLenum target, GLuint framebuffer), (target, framebuffer))
VU_GL_WRAPPER(void, BindRenderbuffer, "void VuGLBindRenderbuffer(GLenum, GLuint)", GL_ES_VERSION_2_0,
              GL_VERSION_3_0, (GLenum target, GLuint renderbuffer), (target, renderbuffer))
VU_GL_WRAPPER(GLenum, CheckFramebufferStatus, "GLenum VuGLCheckFramebufferStatus(GLenum)", GL_ES_VERSION_2_0,
              GL_VERSION_3_0, (GLenum target), (target))
VU_GL_WRAPPER(void, DeleteFramebuffers, "void VuGLDeleteFramebuffers(GLsizei, const GLuint *)",
              GL_ES_VERSION_2_0, GL_VERSION_3_0, (GLsizei n, const GLuint *framebuffers), (n, framebuffers))
VU_GL_WRAPPER(void, DeleteRenderbuffers, "void VuGLDeleteRenderbuffers(GLsizei, const GLuint *)",
              GL_ES_VERSION_2_0, GL_VERSION_3_0, (GLsizei n, const GLuint *renderbuffers), (n, renderbuffers))
VU_GL_WRAPPER(void, FramebufferRenderbuffer, "void VuGLFramebufferRenderbuffer(GLenum, GLenum, GLenum, GLuint)",
              GL_ES_VERSION_2_0, GL_VERSION_3_0,
              (GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer),
              (target, attachment, renderbuffertarget, renderbuffer))
VU_GL_WRAPPER(void, FramebufferTexture2D, "void VuGLFramebufferTexture2D(GLenum, GLenum, GLenum, GLuint, GLint)",
              GL_ES_VERSION_2_0, GL_VERSION_3_0,
              (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level),
              (target, attachment, textarget, texture, level))
VU_GL_WRAPPER(void, GenFramebuffers, "void VuGLGenFramebuffers(GLsizei, GLuint *)", GL_ES_VERSION_2_0,
              GL_VERSION_3_0, (GLsizei n, GLuint *framebuffers), (n, framebuffers))
VU_GL_WRAPPER(void, GenRenderbuffers, "void VuGLGenRenderbuffers(GLsizei, GLuint *)", GL_ES_VERSION_2_0,
              GL_VERSION_3_0, (GLsizei n, GLuint *renderbuffers), (n, renderbuffers))
VU_GL_WRAPPER(void, RenderbufferStorage, "void VuGLRenderbufferStorage(GLenum, GLenum, GLsizei, GLsizei)",
              GL_ES_VERSION_2_0, GL_VERSION_3_0,
              (GLenum target, GLenum internalformat, GLsizei width, GLsizei height),
              (target, internalformat, width, height))

// OpenGL ES 3.0 / OpenGL 3.0 and OpenGL ES 3.1 / OpenGL 1.0
VU_GL_WRAPPER(const GLubyte *, GetStringi, "const GLubyte *VuGLGetStringi(GLenum, GLuint)", GL_ES_VERSION_3_0,
              GL_VERSION_3_0, (GLenum name, GLuint index), (name, index))
VU_GL_WRAPPER(void, GetTexLevelParameteriv, "void VuGLGetTexLevelParameteriv(GLenum, GLint, GLenum, GLint *)",
              GL_ES_VERSION_3_1, GL_VERSION_1_0, (GLenum target, GLint level, GLenum pname, GLint *params),
              (target, level, pname, params))

#undef VU_GL_WRAPPER

// Slots of the wrapped commands, in the order above (tests check that every one
// of them is loaded on a real driver).
#define VU_GL_WRAPPED_COMMANDS(X)                                                                    \
    X(BlendFunc) X(Clear) X(ClearColor) X(ColorMask) X(CullFace) X(DepthFunc) X(DepthMask) X(Disable) \
    X(Enable) X(FrontFace) X(GetError) X(GetIntegerv) X(GetString) X(ReadPixels) X(Scissor)          \
    X(TexImage2D) X(TexParameteri) X(Viewport) X(BindTexture) X(DeleteTextures) X(DrawArrays)        \
    X(DrawElements) X(GenTextures) X(TexSubImage2D) X(ActiveTexture) X(BlendColor)                  \
    X(BlendFuncSeparate) X(BindBuffer) X(BufferData) X(BufferSubData) X(DeleteBuffers) X(GenBuffers) \
    X(AttachShader) X(BindAttribLocation) X(BlendEquationSeparate) X(CompileShader) X(CreateProgram) \
    X(CreateShader) X(DeleteProgram) X(DeleteShader) X(DetachShader) X(DisableVertexAttribArray)     \
    X(EnableVertexAttribArray) X(GetAttachedShaders) X(GetProgramInfoLog) X(GetProgramiv)           \
    X(GetShaderInfoLog) X(GetShaderiv) X(GetUniformLocation) X(IsProgram) X(LinkProgram)            \
    X(ShaderSource) X(Uniform1fv) X(Uniform1i) X(Uniform1iv) X(Uniform2fv) X(Uniform2iv)             \
    X(Uniform3fv) X(Uniform3iv) X(Uniform4fv) X(Uniform4iv) X(UniformMatrix2fv) X(UniformMatrix3fv)  \
    X(UniformMatrix4fv) X(UseProgram) X(VertexAttribPointer) X(BindFramebuffer) X(BindRenderbuffer) \
    X(CheckFramebufferStatus) X(DeleteFramebuffers) X(DeleteRenderbuffers)                          \
    X(FramebufferRenderbuffer) X(FramebufferTexture2D) X(GenFramebuffers) X(GenRenderbuffers)       \
    X(RenderbufferStorage) X(GetStringi) X(GetTexLevelParameteriv)

#endif

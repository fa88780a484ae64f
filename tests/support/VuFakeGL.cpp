/*
 * Plays the part of an OpenGL driver in tests: fake commands write their calls as text into a
 * shared list and answer from values the test has scripted. Constructing a CVUFakeGL makes it the
 * current one and installs Resolve as the function lookup of CVUGL; destroying it undoes both.
 * Resolve prefers a fake written for the command, then one that records only the name, then one
 * that does nothing. Shaders and programs have a small state of their own, so that compiling,
 * linking and reading logs give matching answers. The fakes use the current instance without
 * checking it, so they may run only while one exists.
 */
#include "support/VuFakeGL.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace
{
// GL commands are plain functions with no room for a context argument, so the fakes reach their
// state through this pointer. It holds one instance: a second would replace the first, and
// destroying either one clears it.
CVUFakeGL *g_pFake = nullptr;

// Upper-case digits without padding, so 0x0DE1 is written as "0xDE1" and zero as "0x0". Expected
// call texts in tests must use the same form.
std::string Hex(unsigned int value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%X", value);
    return text;
}

// The pointer returned leads into the fake's own string, so it holds only until the test changes
// that string or the fake ends. A name not listed here queues GL_INVALID_ENUM for FakeGetError and
// gives null.
const GLubyte *GL_APIENTRY FakeGetString(GLenum name)
{
    const CVUFakeGL &fake = *g_pFake;
    const std::string *text = nullptr;
    switch (name)
    {
    case GL_VERSION:
        // A scripted null comes back without queuing an error, unlike an unknown name.
        if (fake.nullVersion)
            return nullptr;
        text = &fake.version;
        break;
    case GL_VENDOR: text = &fake.vendor; break;
    case GL_RENDERER: text = &fake.renderer; break;
    case GL_SHADING_LANGUAGE_VERSION: text = &fake.shadingLanguageVersion; break;
    case GL_EXTENSIONS:
        if (fake.nullExtensionString)
            return nullptr;
        text = &fake.extensionString;
        break;
    default:
        g_pFake->pendingErrors.push_back(GL_INVALID_ENUM);
        return nullptr;
    }
    return reinterpret_cast<const GLubyte *>(text->c_str());
}

const GLubyte *GL_APIENTRY FakeGetStringi(GLenum name, GLuint index)
{
    // Indices run from 0 to the size of the list minus one, the same list whose size answers
    // GL_NUM_EXTENSIONS in FakeGetIntegerv, so count and strings cannot disagree.
    if (name != GL_EXTENSIONS || index >= g_pFake->indexedExtensions.size())
    {
        g_pFake->pendingErrors.push_back(GL_INVALID_VALUE);
        return nullptr;
    }
    return reinterpret_cast<const GLubyte *>(g_pFake->indexedExtensions[index].c_str());
}

void GL_APIENTRY FakeGetIntegerv(GLenum name, GLint *data)
{
    g_pFake->calls.push_back("glGetIntegerv(" + Hex(name) + ")");
    // The order of the tests below decides the answer: the extension count comes from the list
    // even if a value is scripted for it, a scripted value comes before the tracked current
    // program, and anything else reads as 0.
    auto scripted = g_pFake->integers.find(name);
    if (name == GL_NUM_EXTENSIONS)
        *data = static_cast<GLint>(g_pFake->indexedExtensions.size());
    else if (scripted != g_pFake->integers.end())
        *data = scripted->second;
    else if (name == GL_CURRENT_PROGRAM)
        *data = static_cast<GLint>(g_pFake->currentProgram);
    else
        *data = 0;
}

// The glGen... commands hand out increasing names.
void Generate(const char *command, GLsizei count, GLuint *names)
{
    // The count is recorded even when names is null, but then no name is used up. With nextName at
    // 5, a count of 3 hands out 5, 6 and 7 and leaves 8. The counter is shared with shaders and
    // programs, so a number is never given to two kinds of object.
    g_pFake->calls.push_back(std::string(command) + "(" + std::to_string(count) + ")");
    for (GLsizei i = 0; i < count && names != nullptr; ++i)
        names[i] = g_pFake->nextName++;
}

void GL_APIENTRY FakeGenTextures(GLsizei count, GLuint *names)
{
    Generate("glGenTextures", count, names);
}

void GL_APIENTRY FakeGenBuffers(GLsizei count, GLuint *names)
{
    Generate("glGenBuffers", count, names);
}

void GL_APIENTRY FakeGenFramebuffers(GLsizei count, GLuint *names)
{
    Generate("glGenFramebuffers", count, names);
}

void GL_APIENTRY FakeGenRenderbuffers(GLsizei count, GLuint *names)
{
    Generate("glGenRenderbuffers", count, names);
}

// Every other wrapped command records its name (without arguments).
#define VU_FAKE_GL_NAME(NAME) "gl" #NAME,
// The command list applies the macro to each of its names, turning Clear into "glClear" followed
// by a comma. A name's position here is the index that FakeNamed and NamedProcs use.
const char *const g_wrappedNames[] = {VU_GL_WRAPPED_COMMANDS(VU_FAKE_GL_NAME)};
#undef VU_FAKE_GL_NAME
const size_t WRAPPED_COUNT = sizeof(g_wrappedNames) / sizeof(g_wrappedNames[0]);

// One function is made for each index, because a bare function pointer cannot carry the name it
// should record.
template <size_t I>
void GL_APIENTRY FakeNamed()
{
    g_pFake->calls.push_back(g_wrappedNames[I]);
}

template <size_t... I>
const CVUGL::VU_GL_PROC *NamedProcs(std::index_sequence<I...>)
{
    // Entry i is FakeNamed<i>, in step with g_wrappedNames, so an index found by name also picks
    // the function. The table is static because the caller keeps a pointer into it.
    static const CVUGL::VU_GL_PROC procs[] = {reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeNamed<I>)...};
    return procs;
}

GLenum GL_APIENTRY FakeGetError()
{
    // Counted before the lookup, so keys in errorAtGetErrorCall start at 1. With nothing pending
    // and an error scripted only for call 2, the first call returns GL_NO_ERROR, the second the
    // error, and the third GL_NO_ERROR again.
    ++g_pFake->getErrorCalls;
    auto late = g_pFake->errorAtGetErrorCall.find(g_pFake->getErrorCalls);
    // A scripted error joins the end of the queue, so errors already waiting are reported before
    // it.
    if (late != g_pFake->errorAtGetErrorCall.end())
        g_pFake->pendingErrors.push_back(late->second);
    if (g_pFake->pendingErrors.empty())
        return GL_NO_ERROR;
    // One error is taken per call, oldest first, so a caller must keep asking until GL_NO_ERROR to
    // drain the queue.
    GLenum code = g_pFake->pendingErrors.front();
    g_pFake->pendingErrors.pop_front();
    return code;
}

void GL_APIENTRY FakeClear(GLbitfield mask)
{
    g_pFake->calls.push_back("glClear(" + Hex(mask) + ")");
}

void GL_APIENTRY FakeTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                                GLint border, GLenum format, GLenum type, const void *pixels)
{
    // Pixels are recorded only as "null" or "data", since an address would differ from run to run.
    // Enum values are in hex, while sizes, level and border are decimal.
    g_pFake->calls.push_back("glTexImage2D(" + Hex(target) + ", " + std::to_string(level) + ", " +
                             Hex(static_cast<unsigned int>(internalformat)) + ", " + std::to_string(width) + ", " +
                             std::to_string(height) + ", " + std::to_string(border) + ", " + Hex(format) + ", " +
                             Hex(type) + ", " + (pixels == nullptr ? "null" : "data") + ")");
}

GLint GL_APIENTRY FakeGetUniformLocation(GLuint program, const GLchar *name)
{
    g_pFake->calls.push_back("glGetUniformLocation(" + std::to_string(program) + ", " + name + ")");
    // Locations are scripted by uniform name alone, so two programs get the same answer. An
    // unscripted name gives -1, which is how GL reports a uniform that isn't active.
    auto scripted = g_pFake->uniformLocations.find(name);
    return scripted != g_pFake->uniformLocations.end() ? scripted->second : -1;
}

std::string Num(float value)
{
    char text[32];
    // %g keeps six significant digits and drops trailing zeros: 1 becomes "1", 0.5 stays "0.5" and
    // a third becomes "0.333333". Expected texts must allow for that rounding.
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return text;
}

void Record(const std::string &call)
{
    g_pFake->calls.push_back(call);
}

void GL_APIENTRY FakeClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    Record("glClearColor(" + Num(r) + ", " + Num(g) + ", " + Num(b) + ", " + Num(a) + ")");
}

void GL_APIENTRY FakeBlendColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    Record("glBlendColor(" + Num(r) + ", " + Num(g) + ", " + Num(b) + ", " + Num(a) + ")");
}

void GL_APIENTRY FakeViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    Record("glViewport(" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(width) + ", " +
           std::to_string(height) + ")");
}

void GL_APIENTRY FakeScissor(GLint x, GLint y, GLsizei width, GLsizei height)
{
    Record("glScissor(" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(width) + ", " +
           std::to_string(height) + ")");
}

void GL_APIENTRY FakeBlendFunc(GLenum source, GLenum destination)
{
    Record("glBlendFunc(" + Hex(source) + ", " + Hex(destination) + ")");
}

void GL_APIENTRY FakeBlendFuncSeparate(GLenum sourceRGB, GLenum destinationRGB, GLenum sourceAlpha,
                                       GLenum destinationAlpha)
{
    Record("glBlendFuncSeparate(" + Hex(sourceRGB) + ", " + Hex(destinationRGB) + ", " + Hex(sourceAlpha) + ", " +
           Hex(destinationAlpha) + ")");
}

void GL_APIENTRY FakeBlendEquationSeparate(GLenum modeRGB, GLenum modeAlpha)
{
    Record("glBlendEquationSeparate(" + Hex(modeRGB) + ", " + Hex(modeAlpha) + ")");
}

void GL_APIENTRY FakeEnable(GLenum capability)
{
    Record("glEnable(" + Hex(capability) + ")");
}

void GL_APIENTRY FakeDisable(GLenum capability)
{
    Record("glDisable(" + Hex(capability) + ")");
}

void GL_APIENTRY FakeCullFace(GLenum mode)
{
    Record("glCullFace(" + Hex(mode) + ")");
}

void GL_APIENTRY FakeFrontFace(GLenum mode)
{
    Record("glFrontFace(" + Hex(mode) + ")");
}

void GL_APIENTRY FakeDepthFunc(GLenum function)
{
    Record("glDepthFunc(" + Hex(function) + ")");
}

void GL_APIENTRY FakeDepthMask(GLboolean flag)
{
    // GLboolean is a small integer type that to_string widens to int, so the text shows 0 or 1 and
    // not a raw character.
    Record("glDepthMask(" + std::to_string(flag) + ")");
}

void GL_APIENTRY FakeColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a)
{
    Record("glColorMask(" + std::to_string(r) + ", " + std::to_string(g) + ", " + std::to_string(b) + ", " +
           std::to_string(a) + ")");
}

// Binds, deletes and buffer storage record their arguments.
void GL_APIENTRY FakeActiveTexture(GLenum unit)
{
    Record("glActiveTexture(" + Hex(unit) + ")");
}

void GL_APIENTRY FakeBindTexture(GLenum target, GLuint name)
{
    Record("glBindTexture(" + Hex(target) + ", " + std::to_string(name) + ")");
}

void GL_APIENTRY FakeBindBuffer(GLenum target, GLuint name)
{
    Record("glBindBuffer(" + Hex(target) + ", " + std::to_string(name) + ")");
    // Remembered because FakeDrawElements needs it to tell whether its last argument is an address
    // or an offset. Binding 0 returns to client memory.
    if (target == GL_ELEMENT_ARRAY_BUFFER)
        g_pFake->boundElementBuffer = name;
}

// Draws and vertex attribute set-up record their arguments. An indexed draw
// from client memory (no element buffer bound) records its first three and
// its last index.
void GL_APIENTRY FakeDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    Record("glDrawArrays(" + Hex(mode) + ", " + std::to_string(first) + ", " + std::to_string(count) + ")");
}

void GL_APIENTRY FakeDrawElements(GLenum mode, GLsizei count, GLenum type, const void *indices)
{
    // Client indices 0 1 2 2 1 3 give "client 0 1 2 .. 3", and two indices 4 5 give "client 4 5 ..
    // 5", as the last one is repeated even when it was already listed.
    std::string call = "glDrawElements(" + Hex(mode) + ", " + std::to_string(count) + ", " + Hex(type) + ", ";
    // The indices are read only when they are known to be 16-bit values in client memory. With an
    // element buffer bound the pointer is really a byte offset, and reading through it would
    // crash.
    if (g_pFake->boundElementBuffer == 0 && indices != nullptr && type == GL_UNSIGNED_SHORT && count > 0)
    {
        const GLushort *values = static_cast<const GLushort *>(indices);
        call += "client";
        for (GLsizei i = 0; i < count && i < 3; ++i)
            call += " " + std::to_string(values[i]);
        call += " .. " + std::to_string(values[count - 1]);
    }
    else
    {
        // An offset of 12 into the bound buffer is written as "12".
        call += std::to_string(reinterpret_cast<uintptr_t>(indices));
    }
    Record(call + ")");
}

void GL_APIENTRY FakeEnableVertexAttribArray(GLuint index)
{
    Record("glEnableVertexAttribArray(" + std::to_string(index) + ")");
}

void GL_APIENTRY FakeDisableVertexAttribArray(GLuint index)
{
    Record("glDisableVertexAttribArray(" + std::to_string(index) + ")");
}

void GL_APIENTRY FakeVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                                         const void *pointer)
{
    // The pointer is written as a number because it is a byte offset when an array buffer is
    // bound; for client memory it would be an address that changes between runs.
    Record("glVertexAttribPointer(" + std::to_string(index) + ", " + std::to_string(size) + ", " + Hex(type) + ", " +
           std::to_string(normalized) + ", " + std::to_string(stride) + ", " +
           std::to_string(reinterpret_cast<uintptr_t>(pointer)) + ")");
}

void GL_APIENTRY FakeUniform1i(GLint location, GLint value)
{
    Record("glUniform1i(" + std::to_string(location) + ", " + std::to_string(value) + ")");
}

void GL_APIENTRY FakeBindFramebuffer(GLenum target, GLuint name)
{
    Record("glBindFramebuffer(" + Hex(target) + ", " + std::to_string(name) + ")");
}

void Delete(const char *command, GLsizei count, const GLuint *names)
{
    // The names follow the count, so deleting 5 and 6 gives "glDeleteBuffers(2, 5, 6)". With null
    // names only the count is written.
    std::string call = std::string(command) + "(" + std::to_string(count);
    for (GLsizei i = 0; i < count && names != nullptr; ++i)
        call += ", " + std::to_string(names[i]);
    Record(call + ")");
}

void GL_APIENTRY FakeDeleteTextures(GLsizei count, const GLuint *names)
{
    Delete("glDeleteTextures", count, names);
}

void GL_APIENTRY FakeDeleteBuffers(GLsizei count, const GLuint *names)
{
    Delete("glDeleteBuffers", count, names);
}

void GL_APIENTRY FakeDeleteFramebuffers(GLsizei count, const GLuint *names)
{
    Delete("glDeleteFramebuffers", count, names);
}

void GL_APIENTRY FakeBufferData(GLenum target, GLsizeiptr size, const void *data, GLenum usage)
{
    // Whether data was passed is recorded, not its bytes; null is how GL is asked for storage
    // without contents.
    Record("glBufferData(" + Hex(target) + ", " + std::to_string(size) + ", " + (data == nullptr ? "null" : "data") +
           ", " + Hex(usage) + ")");
}

void GL_APIENTRY FakeBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void *data)
{
    Record("glBufferSubData(" + Hex(target) + ", " + std::to_string(offset) + ", " + std::to_string(size) + ", " +
           (data == nullptr ? "null" : "data") + ")");
}

void GL_APIENTRY FakeTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height,
                                   GLenum format, GLenum type, const void *pixels)
{
    Record("glTexSubImage2D(" + Hex(target) + ", " + std::to_string(level) + ", " + std::to_string(x) + ", " +
           std::to_string(y) + ", " + std::to_string(width) + ", " + std::to_string(height) + ", " + Hex(format) +
           ", " + Hex(type) + ", " + (pixels == nullptr ? "null" : "data") + ")");
}

void GL_APIENTRY FakeTexParameteri(GLenum target, GLenum name, GLint value)
{
    // The value is written in hex because many texture parameters are enums: GL_LINEAR shows as
    // 0x2601. A plain number is in hex too.
    Record("glTexParameteri(" + Hex(target) + ", " + Hex(name) + ", " + Hex(static_cast<unsigned int>(value)) + ")");
}

GLenum GL_APIENTRY FakeCheckFramebufferStatus(GLenum target)
{
    Record("glCheckFramebufferStatus(" + Hex(target) + ")");
    // The status is whatever the test scripted; the attachments recorded by the fakes below have
    // no effect on it.
    return g_pFake->framebufferStatus;
}

void GL_APIENTRY FakeFramebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget, GLuint texture,
                                          GLint level)
{
    Record("glFramebufferTexture2D(" + Hex(target) + ", " + Hex(attachment) + ", " + Hex(textarget) + ", " +
           std::to_string(texture) + ", " + std::to_string(level) + ")");
}

void GL_APIENTRY FakeFramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbuffertarget,
                                             GLuint renderbuffer)
{
    Record("glFramebufferRenderbuffer(" + Hex(target) + ", " + Hex(attachment) + ", " + Hex(renderbuffertarget) +
           ", " + std::to_string(renderbuffer) + ")");
}

void GL_APIENTRY FakeRenderbufferStorage(GLenum target, GLenum format, GLsizei width, GLsizei height)
{
    Record("glRenderbufferStorage(" + Hex(target) + ", " + Hex(format) + ", " + std::to_string(width) + ", " +
           std::to_string(height) + ")");
}

void GL_APIENTRY FakeBindRenderbuffer(GLenum target, GLuint name)
{
    Record("glBindRenderbuffer(" + Hex(target) + ", " + std::to_string(name) + ")");
}

void GL_APIENTRY FakeDeleteRenderbuffers(GLsizei count, const GLuint *names)
{
    Delete("glDeleteRenderbuffers", count, names);
}

GLuint GL_APIENTRY FakeCreateProgram()
{
    const GLuint name = g_pFake->nextName++;
    // Indexing the map creates the entry, and that is what makes the name exist for FakeIsProgram
    // and the status queries.
    g_pFake->programs[name];
    // The new name is part of the text, so a test can match later calls to the object they act on.
    Record("glCreateProgram() = " + std::to_string(name));
    return name;
}

GLuint GL_APIENTRY FakeCreateShader(GLenum type)
{
    const GLuint name = g_pFake->nextName++;
    // Creates the shader's entry. The type is only recorded, so nothing later depends on it.
    g_pFake->shaders[name];
    Record("glCreateShader(" + Hex(type) + ") = " + std::to_string(name));
    return name;
}

GLboolean GL_APIENTRY FakeIsProgram(GLuint program)
{
    Record("glIsProgram(" + std::to_string(program) + ")");
    // Both must hold: the name was created and not yet deleted, and the isProgram switch is on.
    // Turning the switch off makes every name fail the test.
    return g_pFake->isProgram && g_pFake->programs.count(program) != 0 ? GL_TRUE : GL_FALSE;
}

void GL_APIENTRY FakeShaderSource(GLuint shader, GLsizei count, const GLchar *const *strings, const GLint *lengths)
{
    std::string source;
    // Null lengths mean that each piece ends at its NUL; otherwise exactly the given number of
    // characters is taken, so a piece needs no NUL. The pieces are joined in order, as GL does.
    for (GLsizei i = 0; i < count; ++i)
        source += lengths != nullptr ? std::string(strings[i], static_cast<size_t>(lengths[i])) : strings[i];
    // Replaces any earlier source, but the compiled flag keeps its value until the shader is
    // compiled again.
    g_pFake->shaders[shader].source = source;
    Record("glShaderSource(" + std::to_string(shader) + ")");
}

void GL_APIENTRY FakeCompileShader(GLuint shader)
{
    CVUFakeGL::Shader &object = g_pFake->shaders[shader];
    // A test makes a compile fail by putting the marker anywhere in the source. The source is
    // searched at this moment, so it has to be set before compiling.
    object.compiled = object.source.find(g_pFake->compileFailMarker) == std::string::npos;
    Record("glCompileShader(" + std::to_string(shader) + ")");
}

void GL_APIENTRY FakeAttachShader(GLuint program, GLuint shader)
{
    // Kept in order of attachment, the order in which FakeGetAttachedShaders lists them. Nothing
    // stops a shader from being added twice.
    g_pFake->programs[program].attached.push_back(shader);
    Record("glAttachShader(" + std::to_string(program) + ", " + std::to_string(shader) + ")");
}

void GL_APIENTRY FakeDetachShader(GLuint program, GLuint shader)
{
    std::vector<unsigned int> &attached = g_pFake->programs[program].attached;
    for (auto it = attached.begin(); it != attached.end(); ++it)
    {
        if (*it == shader)
        {
            // Only the first match is removed, and the loop must end here because erasing
            // invalidates the iterator. A shader that isn't attached leaves the list as it was.
            attached.erase(it);
            break;
        }
    }
    Record("glDetachShader(" + std::to_string(program) + ", " + std::to_string(shader) + ")");
}

void GL_APIENTRY FakeDeleteShader(GLuint shader)
{
    // The entry goes at once even if a program still has the shader attached; that program keeps
    // the name in its list until it is detached. From here on the shader reports as not compiled,
    // with an empty log.
    g_pFake->shaders.erase(shader);
    Record("glDeleteShader(" + std::to_string(shader) + ")");
}

void GL_APIENTRY FakeDeleteProgram(GLuint program)
{
    // The program's list of attached shaders goes with it, while the shaders keep their own
    // entries. The current program is not reset, so it may still be this name until the next
    // glUseProgram.
    g_pFake->programs.erase(program);
    Record("glDeleteProgram(" + std::to_string(program) + ")");
}

void GL_APIENTRY FakeLinkProgram(GLuint program)
{
    // The outcome is fixed from linkSucceeds at the time of linking, so a later change of the
    // switch affects only later links. Whether the attached shaders compiled is not looked at.
    g_pFake->programs[program].linkFailed = !g_pFake->linkSucceeds;
    Record("glLinkProgram(" + std::to_string(program) + ")");
}

void GL_APIENTRY FakeUseProgram(GLuint program)
{
    // Gives GL_CURRENT_PROGRAM its answer when the test has scripted none.
    g_pFake->currentProgram = program;
    Record("glUseProgram(" + std::to_string(program) + ")");
}

void GL_APIENTRY FakeBindAttribLocation(GLuint program, GLuint index, const GLchar *name)
{
    Record("glBindAttribLocation(" + std::to_string(program) + ", " + std::to_string(index) + ", " + name + ")");
}

// The scripted log appears only for a known shader that isn't compiled; an unknown or compiled one
// has an empty log. The length query and the log query both go through here, so they agree.
std::string ShaderLog(GLuint shader)
{
    auto found = g_pFake->shaders.find(shader);
    return found != g_pFake->shaders.end() && !found->second.compiled ? g_pFake->shaderInfoLog : std::string();
}

// As with shaders, the scripted text shows only after a failed link.
std::string ProgramLog(GLuint program)
{
    auto found = g_pFake->programs.find(program);
    return found != g_pFake->programs.end() && found->second.linkFailed ? g_pFake->programInfoLog : std::string();
}

// The length counts the closing NUL, so a log of 10 characters reports 11, while an empty log
// reports 0. Any other name leaves the value untouched. The query itself isn't recorded, so it
// does not show up among the expected calls.
void GL_APIENTRY FakeGetShaderiv(GLuint shader, GLenum name, GLint *value)
{
    auto found = g_pFake->shaders.find(shader);
    if (name == GL_COMPILE_STATUS)
        *value = found != g_pFake->shaders.end() && found->second.compiled ? GL_TRUE : GL_FALSE;
    else if (name == GL_INFO_LOG_LENGTH)
        *value = ShaderLog(shader).empty() ? 0 : static_cast<GLint>(ShaderLog(shader).size() + 1);
}

// An unknown program reads as not linked, with no shaders and an empty log. The attached count
// comes from the same list that FakeGetAttachedShaders copies, so a caller can size its array from
// it.
void GL_APIENTRY FakeGetProgramiv(GLuint program, GLenum name, GLint *value)
{
    auto found = g_pFake->programs.find(program);
    if (name == GL_LINK_STATUS)
        *value = found != g_pFake->programs.end() && !found->second.linkFailed ? GL_TRUE : GL_FALSE;
    else if (name == GL_ATTACHED_SHADERS)
        *value = found != g_pFake->programs.end() ? static_cast<GLint>(found->second.attached.size()) : 0;
    else if (name == GL_INFO_LOG_LENGTH)
        *value = ProgramLog(program).empty() ? 0 : static_cast<GLint>(ProgramLog(program).size() + 1);
}

void GL_APIENTRY FakeGetAttachedShaders(GLuint program, GLsizei maxCount, GLsizei *count, GLuint *names)
{
    auto found = g_pFake->programs.find(program);
    GLsizei written = 0;
    if (found != g_pFake->programs.end())
    {
        for (unsigned int shader : found->second.attached)
        {
            // Never writes past the caller's array: with three shaders attached and a maxCount of
            // 2, the first two are given and the count is 2.
            if (written >= maxCount)
                break;
            names[written++] = shader;
        }
    }
    if (count != nullptr)
        *count = written;
}

void CopyLog(const std::string &log, GLsizei bufSize, GLsizei *length, GLchar *text)
{
    GLsizei written = 0;
    // The size includes the NUL. A size of 5 for "bad shader" stores "bad " and reports a length
    // of 4. The check must come before the subtraction, since a size of 0 would turn into a huge
    // unsigned number; in that case the text is left alone and the length is 0.
    if (bufSize > 0)
    {
        written = static_cast<GLsizei>(std::min(log.size(), static_cast<size_t>(bufSize - 1)));
        std::memcpy(text, log.data(), static_cast<size_t>(written));
        text[written] = 0;
    }
    if (length != nullptr)
        *length = written;
}

void GL_APIENTRY FakeGetShaderInfoLog(GLuint shader, GLsizei bufSize, GLsizei *length, GLchar *text)
{
    CopyLog(ShaderLog(shader), bufSize, length, text);
}

void GL_APIENTRY FakeGetProgramInfoLog(GLuint program, GLsizei bufSize, GLsizei *length, GLchar *text)
{
    CopyLog(ProgramLog(program), bufSize, length, text);
}

// Uniform uploads record location, count (and transpose) and every value.
template <typename T>
std::string Values(const T *values, size_t total)
{
    // Each value brings its own leading comma, so the result can follow the earlier arguments
    // directly and is simply empty for null or no values. Integers pass through float and %g too,
    // so 1000000 is written as "1e+06".
    std::string text;
    for (size_t i = 0; i < total && values != nullptr; ++i)
        text += ", " + Num(static_cast<float>(values[i]));
    return text;
}

template <int N, typename T>
void RecordUniform(const char *command, GLint location, GLsizei count, const T *values)
{
    // N values belong to each element: a count of 2 for a three-part uniform reads 6. A negative
    // count is taken as 0, because converting it to size_t would make the loop run far past the
    // data.
    Record(std::string(command) + "(" + std::to_string(location) + ", " + std::to_string(count) +
           Values(values, static_cast<size_t>(count > 0 ? count : 0) * N) + ")");
}

template <int N>
void RecordMatrix(const char *command, GLint location, GLsizei count, GLboolean transpose, const GLfloat *values)
{
    // A matrix has N * N values, written in memory order after the transpose flag. One 2 by 2
    // identity at location 3 gives "glUniformMatrix2fv(3, 1, 0, 1, 0, 0, 1)".
    Record(std::string(command) + "(" + std::to_string(location) + ", " + std::to_string(count) + ", " +
           std::to_string(transpose) + Values(values, static_cast<size_t>(count > 0 ? count : 0) * N * N) + ")");
}

// Defines one function for each command, since each needs its own address in the table below. NAME
// forms both the function and the recorded text: Uniform3fv makes FakeUniform3fv, which records
// "glUniform3fv".
#define VU_FAKE_UNIFORM(NAME, N, T)                                      \
    void GL_APIENTRY Fake##NAME(GLint location, GLsizei count, const T *v) \
    {                                                                    \
        RecordUniform<N>("gl" #NAME, location, count, v);                \
    }
VU_FAKE_UNIFORM(Uniform1fv, 1, GLfloat)
VU_FAKE_UNIFORM(Uniform2fv, 2, GLfloat)
VU_FAKE_UNIFORM(Uniform3fv, 3, GLfloat)
VU_FAKE_UNIFORM(Uniform4fv, 4, GLfloat)
VU_FAKE_UNIFORM(Uniform1iv, 1, GLint)
VU_FAKE_UNIFORM(Uniform2iv, 2, GLint)
VU_FAKE_UNIFORM(Uniform3iv, 3, GLint)
VU_FAKE_UNIFORM(Uniform4iv, 4, GLint)
#undef VU_FAKE_UNIFORM

#define VU_FAKE_MATRIX(NAME, N)                                                                   \
    void GL_APIENTRY Fake##NAME(GLint location, GLsizei count, GLboolean transpose, const GLfloat *v) \
    {                                                                                             \
        RecordMatrix<N>("gl" #NAME, location, count, transpose, v);                               \
    }
VU_FAKE_MATRIX(UniformMatrix2fv, 2)
VU_FAKE_MATRIX(UniformMatrix3fv, 3)
VU_FAKE_MATRIX(UniformMatrix4fv, 4)
#undef VU_FAKE_MATRIX

void GL_APIENTRY FakeNoop()
{
}

struct Entry
{
    const char *name;
    CVUGL::VU_GL_PROC proc;
};

// Resolve searches this table first. The functions have different signatures, so they are stored
// as one general pointer type and must be called through their real type. A fake left out of the
// table is never reached: its command would get the name-only recorder or the no-op instead.
const Entry g_entries[] = {
    {"glGetString", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeGetString)},
    {"glGetStringi", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeGetStringi)},
    {"glGetIntegerv", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeGetIntegerv)},
    {"glGetError", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeGetError)},
    {"glClear", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeClear)},
    {"glTexImage2D", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeTexImage2D)},
    {"glGetUniformLocation", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeGetUniformLocation)},
    {"glClearColor", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeClearColor)},
    {"glBlendColor", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeBlendColor)},
    {"glViewport", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeViewport)},
    {"glScissor", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeScissor)},
    {"glBlendFunc", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeBlendFunc)},
    {"glBlendFuncSeparate", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeBlendFuncSeparate)},
    {"glBlendEquationSeparate", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeBlendEquationSeparate)},
    {"glEnable", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeEnable)},
    {"glDisable", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeDisable)},
    {"glCullFace", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeCullFace)},
    {"glFrontFace", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeFrontFace)},
    {"glDepthFunc", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeDepthFunc)},
    {"glDepthMask", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeDepthMask)},
    {"glColorMask", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeColorMask)},
    {"glGenTextures", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeGenTextures)},
    {"glGenBuffers", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeGenBuffers)},
    {"glGenFramebuffers", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeGenFramebuffers)},
    {"glGenRenderbuffers", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeGenRenderbuffers)},
    {"glActiveTexture", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeActiveTexture)},
    {"glBindTexture", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeBindTexture)},
    {"glBindBuffer", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeBindBuffer)},
    {"glBindFramebuffer", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeBindFramebuffer)},
    {"glDrawArrays", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeDrawArrays)},
    {"glDrawElements", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeDrawElements)},
    {"glEnableVertexAttribArray", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeEnableVertexAttribArray)},
    {"glDisableVertexAttribArray", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeDisableVertexAttribArray)},
    {"glVertexAttribPointer", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeVertexAttribPointer)},
    {"glUniform1i", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeUniform1i)},
    {"glDeleteTextures", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeDeleteTextures)},
    {"glDeleteBuffers", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeDeleteBuffers)},
    {"glDeleteFramebuffers", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeDeleteFramebuffers)},
    {"glBufferData", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeBufferData)},
    {"glBufferSubData", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeBufferSubData)},
    {"glTexSubImage2D", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeTexSubImage2D)},
    {"glTexParameteri", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeTexParameteri)},
    {"glCheckFramebufferStatus", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeCheckFramebufferStatus)},
    {"glFramebufferTexture2D", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeFramebufferTexture2D)},
    {"glFramebufferRenderbuffer", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeFramebufferRenderbuffer)},
    {"glRenderbufferStorage", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeRenderbufferStorage)},
    {"glBindRenderbuffer", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeBindRenderbuffer)},
    {"glDeleteRenderbuffers", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeDeleteRenderbuffers)},
    {"glCreateProgram", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeCreateProgram)},
    {"glCreateShader", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeCreateShader)},
    {"glIsProgram", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeIsProgram)},
    {"glShaderSource", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeShaderSource)},
    {"glCompileShader", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeCompileShader)},
    {"glAttachShader", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeAttachShader)},
    {"glDetachShader", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeDetachShader)},
    {"glDeleteShader", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeDeleteShader)},
    {"glDeleteProgram", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeDeleteProgram)},
    {"glLinkProgram", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeLinkProgram)},
    {"glUseProgram", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeUseProgram)},
    {"glBindAttribLocation", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeBindAttribLocation)},
    {"glGetShaderiv", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeGetShaderiv)},
    {"glGetProgramiv", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeGetProgramiv)},
    {"glGetAttachedShaders", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeGetAttachedShaders)},
    {"glGetShaderInfoLog", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeGetShaderInfoLog)},
    {"glGetProgramInfoLog", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeGetProgramInfoLog)},
    {"glUniform1fv", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeUniform1fv)},
    {"glUniform2fv", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeUniform2fv)},
    {"glUniform3fv", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeUniform3fv)},
    {"glUniform4fv", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeUniform4fv)},
    {"glUniform1iv", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeUniform1iv)},
    {"glUniform2iv", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeUniform2iv)},
    {"glUniform3iv", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeUniform3iv)},
    {"glUniform4iv", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeUniform4iv)},
    {"glUniformMatrix2fv", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeUniformMatrix2fv)},
    {"glUniformMatrix3fv", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeUniformMatrix3fv)},
    {"glUniformMatrix4fv", reinterpret_cast<CVUGL::VU_GL_PROC>(&FakeUniformMatrix4fv)},
};
}

CVUFakeGL::CVUFakeGL()
{
    // Set before the resolver is installed, because Resolve uses it on its first lookup.
    g_pFake = this;
    // Clears the function table so that nothing resolved earlier, such as by a previous fake,
    // stays in use.
    CVUGL::CurrentAPI = CVUGL::API();
    CVUGL::SetProcAddressResolver(&CVUFakeGL::Resolve);
}

CVUFakeGL::~CVUFakeGL()
{
    // The resolver and the function table are cleared before the pointer, because both lead to
    // fakes that would then go through a null g_pFake.
    CVUGL::SetProcAddressResolver(nullptr);
    CVUGL::CurrentAPI = CVUGL::API();
    g_pFake = nullptr;
}

CVUFakeGL *CVUFakeGL::Current()
{
    // Null when no fake exists.
    return g_pFake;
}

bool CVUFakeGL::Init()
{
    // A separate step from construction, which leaves room to script versions, extensions and
    // missing functions before anything is looked up.
    return CVUGL::Init();
}

CVUGL::VU_GL_PROC CVUFakeGL::Resolve(const char *name)
{
    // Counts each lookup, including those answered with null.
    ++g_pFake->lookups;
    // Checked first, so a test can hide a function even when a fake for it exists below.
    if (g_pFake->missing.count(name) != 0)
        return nullptr;
    for (const Entry &entry : g_entries)
    {
        if (std::strcmp(entry.name, name) == 0)
            return entry.proc;
    }
    // Reached only by names without a fake of their own; these record the bare name, without
    // arguments.
    const CVUGL::VU_GL_PROC *named = NamedProcs(std::make_index_sequence<WRAPPED_COUNT>());
    for (size_t i = 0; i < WRAPPED_COUNT; ++i)
    {
        if (std::strcmp(g_wrappedNames[i], name) == 0)
            return named[i];
    }
    // A name found nowhere still gets a callable function, so a lookup gives null only for names
    // listed in missing. Calls to it leave no trace in the recorded list.
    return &FakeNoop;
}

#ifndef VUFAKEGL_H
#define VUFAKEGL_H

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "renderer/VuGL.h"

// A scripted stand-in for the GL driver. While an instance lives, CVUGL looks
// every command up here instead of in the dynamic loader: glGetString,
// glGetStringi, glGetIntegerv and glGetError answer from the script below, the
// fixed-function state commands, the glGen... commands (increasing names) and a
// few others record their calls with their arguments, the other wrapped commands
// record their names, and every other command resolves to a no-op
// unless its name is in `missing`. Destroying the instance restores the loader
// and leaves CVUGL::CurrentAPI fresh.
class CVUFakeGL
{
public:
    CVUFakeGL();
    ~CVUFakeGL();

    // The one live instance (null when there is none).
    static CVUFakeGL *Current();

    // Script.
    std::string version = "OpenGL ES 2.0 Fake";
    bool nullVersion = false;
    std::string vendor = "Vuro";
    std::string renderer = "Fake GL";
    std::string shadingLanguageVersion = "OpenGL ES GLSL ES 1.00";
    std::string extensionString;             // single-string form
    bool nullExtensionString = false;
    std::vector<std::string> indexedExtensions;  // indexed form (GL_NUM_EXTENSIONS, glGetStringi)
    std::deque<unsigned int> pendingErrors;  // returned by glGetError, then 0
    // Errors that turn up at a given glGetError call (1 = the first call), as if
    // raised by the driver in between: for tests of who drains what.
    std::map<int, unsigned int> errorAtGetErrorCall;
    std::set<std::string> missing;           // commands the fake driver lacks
    std::map<unsigned int, int> integers;    // glGetIntegerv answers (texture units, framebuffer binding, ...)
    unsigned int nextName = 1;               // the next name a glGen... command hands out
    unsigned int framebufferStatus = GL_FRAMEBUFFER_COMPLETE;  // what glCheckFramebufferStatus answers
    // Programs and shaders: a shader compiles unless its source contains the
    // marker; a failed one gets `shaderInfoLog`. Links succeed while
    // `linkSucceeds` holds; a failed one gets `programInfoLog`. Uniform
    // locations by name (-1 for the others); glIsProgram answers `isProgram`.
    std::string compileFailMarker = "#error";
    std::string shaderInfoLog = "0:1: error";
    bool linkSucceeds = true;
    std::string programInfoLog = "link error";
    bool isProgram = true;
    std::map<std::string, int> uniformLocations;

    // The fake's own program and shader objects.
    struct Shader
    {
        std::string source;
        bool compiled = false;
    };
    struct Program
    {
        std::vector<unsigned int> attached;
        bool linkFailed = false;
    };
    std::map<unsigned int, Shader> shaders;
    std::map<unsigned int, Program> programs;
    unsigned int currentProgram = 0;
    unsigned int boundElementBuffer = 0;     // the last name bound to GL_ELEMENT_ARRAY_BUFFER

    // Record.
    std::vector<std::string> calls;          // recorded commands with their arguments, e.g. "glClear(0x4000)"
    int lookups = 0;                         // names asked for
    int getErrorCalls = 0;

    // Runs CVUGL::Init against the script.
    bool Init();

private:
    CVUFakeGL(const CVUFakeGL &) = delete;
    CVUFakeGL &operator=(const CVUFakeGL &) = delete;
    static CVUGL::VU_GL_PROC Resolve(const char *name);
};

#endif

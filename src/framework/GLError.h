#pragma once
// OpenGL error reporting. Diagnostic only: callers never change control flow
// on the result. Check with VELTRIA_CHECK_GL(), which names the calling file
// and line itself.

// Reads glGetError until it returns no error and prints one line per error,
// "glError in file <sourceFile> @ line <line>: <gluErrorString>", in the order
// the errors are returned. Returns true when there was at least one error.
bool checkGLError(const char* sourceFile, int line);

// The same report over errors taken from readError (glGetError's contract:
// 0 means no more errors).
bool reportGLErrors(unsigned int (*readError)(), const char* sourceFile, int line);

// The file name at the end of a path (__FILE__ carries the build's folders).
constexpr const char* glErrorSourceName(const char* path)
{
    const char* name = path;
    for (const char* c = path; *c != '\0'; ++c) {
        if (*c == '/' || *c == '\\')
            name = c + 1;
    }
    return name;
}

// Reports pending GL errors as raised at this point of this source file.
#define VELTRIA_CHECK_GL() checkGLError(glErrorSourceName(__FILE__), __LINE__)

/*
 * Drains the pending OpenGL errors through a replaceable reader function and prints each one with
 * the source position given by the caller.
 */
#include "framework/GLError.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <cstdio>

namespace {
unsigned int readGLError()
{
    return glGetError();
}
}

bool reportGLErrors(unsigned int (*readError)(), const char* sourceFile, int line)
{
    bool found = false;
    for (unsigned int error = readError(); error != GL_NO_ERROR; error = readError()) {
        // gluErrorString returns null for a code it does not know, and printing null through %s is
        // undefined, hence the fallback text.
        const GLubyte* text = gluErrorString(error);
        std::printf("glError in file %s @ line %d: %s\n", sourceFile, line,
                    text ? reinterpret_cast<const char*>(text) : "unknown error");
        found = true;
    }
    return found;
}

bool checkGLError(const char* sourceFile, int line)
{
    return reportGLErrors(readGLError, sourceFile, line);
}

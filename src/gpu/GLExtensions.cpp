/*
 * Looks an extension name up in the driver's own list, taking the single space-separated string
 * where GL returns one and the indexed list otherwise.
 */
#include "gpu/GLExtensions.h"

#include <GL/glew.h>

#include <cstring>

// Whole-word search in a space-separated list.
static bool listContains(const char* list, const char* name)
{
    const std::size_t length = std::strlen(name);
    // A hit inside a longer name is passed over: GL_EXT_texture first matches within
    // GL_EXT_texture3D, fails on the '3', and the search resumes one character on.
    for (const char* at = std::strstr(list, name); at != nullptr; at = std::strstr(at + 1, name)) {
        const bool startsWord = at == list || at[-1] == ' ';
        const bool endsWord = at[length] == ' ' || at[length] == '\0';
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

bool hasGLExtension(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return false;
    // A core profile returns null and raises GL_INVALID_ENUM; the loop below clears it, together
    // with errors pending from before.
    const GLubyte* list = glGetString(GL_EXTENSIONS);
    if (list != nullptr)
        return listContains(reinterpret_cast<const char*>(list), name);
    // Core profiles only offer the indexed list.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; glGetStringi != nullptr && i < count; ++i) {
        const GLubyte* extension = glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
        if (extension != nullptr && std::strcmp(reinterpret_cast<const char*>(extension), name) == 0)
            return true;
    }
    return false;
}

/*
 * Wraps one program handle from creation through linking to drawing. attach and the geometry
 * parameters only prepare the next link, which makes them effective and settles the uniform and
 * attribute locations. The setters find a location in this program but write to the one in use, so
 * use must come before them. The geometry setters share one gate that turns them into no-ops
 * without device support.
 */
#include "gpu/ProgramObject.h"

#include "gpu/GeometryShader.h"
#include "gpu/ShaderObject.h"

#include <cstdio>

ProgramObject::ProgramObject()
{
    handle = glCreateProgramObjectARB();
}

ProgramObject::~ProgramObject()
{
    if (handle != 0)
        glDeleteObjectARB(handle);
}

void ProgramObject::attach(const ShaderObject* shader)
{
    // A shader without a handle is skipped silently, so a missing stage shows up only at link or
    // in the drawing.
    if (shader != nullptr && shader->getHandle() != 0)
        glAttachObjectARB(handle, shader->getHandle());
}

// The link log is printed as it stands, without the frame of compile logs.
static void printLinkLog(GLhandleARB handle)
{
    GLint length = 0;
    glGetObjectParameterivARB(handle, GL_OBJECT_INFO_LOG_LENGTH_ARB, &length);
    // The reported length includes the terminating null, so 1 means an empty log.
    if (length < 2)
        return;
    char* log = new char[static_cast<std::size_t>(length) + 1];
    GLsizei written = 0;
    glGetInfoLogARB(handle, length, &written, log);
    // The terminator goes after the characters actually written; a count outside 0 to length
    // yields an empty string instead of an index beyond the array.
    log[written >= 0 && written <= length ? written : 0] = '\0';
    std::fputs(log, stdout);
    delete[] log;
}

bool ProgramObject::link()
{
    glLinkProgramARB(handle);
    GLint linked = 0;
    glGetObjectParameterivARB(handle, GL_OBJECT_LINK_STATUS_ARB, &linked);
    // Printed on success as well, since drivers may put warnings in the log.
    printLinkLog(handle);
    return linked != 0;
}

void ProgramObject::use() const
{
    glUseProgramObjectARB(handle);
}

void ProgramObject::unuse() const
{
    glUseProgramObjectARB(0);
}

GLint ProgramObject::getUniformLocation(const char* name) const
{
    return glGetUniformLocationARB(handle, name);
}

GLint ProgramObject::getAttribLocation(const char* name) const
{
    return glGetAttribLocationARB(handle, name);
}

void ProgramObject::setUniform1i(const char* name, int value) const
{
    glUniform1iARB(getUniformLocation(name), value);
}

void ProgramObject::setUniform1f(const char* name, float value) const
{
    glUniform1fARB(getUniformLocation(name), value);
}

void ProgramObject::setUniform2f(const char* name, float x, float y) const
{
    glUniform2fARB(getUniformLocation(name), x, y);
}

void ProgramObject::setUniform4f(const char* name, float x, float y, float z, float w) const
{
    glUniform4fARB(getUniformLocation(name), x, y, z, w);
}

void ProgramObject::setUniform4fv(const char* name, int count, const float* values) const
{
    // count is in vectors, not floats: a count of 2 reads 8 values.
    glUniform4fvARB(getUniformLocation(name), count, values);
}

void ProgramObject::setUniformMatrix4fv(const char* name, int count, bool transpose,
                                        const float* values) const
{
    // Each matrix takes 16 floats. With transpose false they are read column by column, the layout
    // Vec4::toRotationMatrix writes.
    glUniformMatrix4fvARB(getUniformLocation(name), count, transpose ? GL_TRUE : GL_FALSE, values);
}

// Without geometry shader support there is no geometry stage to configure (the
// entry point may still resolve to a stub, so the extension list decides).
static bool geometryParametersAvailable()
{
    return GeometryShader::isSupported() && glProgramParameteriEXT != nullptr;
}

void ProgramObject::setGeometryParameter(GLenum parameter, GLint value)
{
    if (geometryParametersAvailable())
        glProgramParameteriEXT(handle, parameter, value);
}

void ProgramObject::setGeometryInputType(GLenum primitive)
{
    setGeometryParameter(GL_GEOMETRY_INPUT_TYPE_EXT, static_cast<GLint>(primitive));
}

void ProgramObject::setGeometryOutputType(GLenum primitive)
{
    setGeometryParameter(GL_GEOMETRY_OUTPUT_TYPE_EXT, static_cast<GLint>(primitive));
}

void ProgramObject::setGeometryVerticesOut(int count)
{
    // The query replaces count with the device maximum. It is gated because the enum is unknown to
    // a driver without geometry shaders and would raise a GL error; there count stays 0 and the
    // call below ignores it.
    if (count == 0 && geometryParametersAvailable())
        glGetIntegerv(GL_MAX_GEOMETRY_OUTPUT_VERTICES_EXT, &count);
    setGeometryParameter(GL_GEOMETRY_VERTICES_OUT_EXT, count);
}

#pragma once
// A GLSL program object. Order of use: attach compiled shaders (set geometry
// parameters before linking), link, then use, set uniforms, draw, unuse. The
// program does not own its shaders. Uniform setters look the location up by
// name on every call and act on the program in use; an unknown name gives
// location -1, which GL ignores. Needs a current GL context.

#include <GL/glew.h>

class ShaderObject;

class ProgramObject {
public:
    ProgramObject();
    virtual ~ProgramObject();
    ProgramObject(const ProgramObject&) = delete;
    ProgramObject& operator=(const ProgramObject&) = delete;

    void attach(const ShaderObject* shader);
    // Links and prints a non-empty link log (unframed); returns the link status.
    bool link();

    void use() const;
    void unuse() const;

    GLint getUniformLocation(const char* name) const;
    GLint getAttribLocation(const char* name) const;

    // Samplers take their texture unit and boolean uniforms 0 or 1 through setUniform1i.
    void setUniform1i(const char* name, int value) const;
    void setUniform1f(const char* name, float value) const;
    void setUniform2f(const char* name, float x, float y) const;
    void setUniform4f(const char* name, float x, float y, float z, float w) const;
    void setUniform4fv(const char* name, int count, const float* values) const;
    void setUniformMatrix4fv(const char* name, int count, bool transpose, const float* values) const;

    // Geometry shader parameters, set before linking; ignored where the device
    // has no geometry shaders. A vertex count of 0 asks for the device maximum.
    void setGeometryInputType(GLenum primitive);
    void setGeometryOutputType(GLenum primitive);
    void setGeometryVerticesOut(int count);

    GLhandleARB getHandle() const { return handle; }

private:
    void setGeometryParameter(GLenum parameter, GLint value);

    GLhandleARB handle = 0;
};

#pragma once
// One data texture that shaders read with exact texel fetches: float texels for
// positions, normals, stencils and basis tables; unsigned-integer texels for
// patch records. Data are packed row by row (element k at column k mod width,
// row k div width); sides come from TextureLayout.h. Needs a current GL context.

#include "gpu/TextureLayout.h"

#include <GL/glew.h>

class DataAsTexture {
public:
    // Generates the texture name; the first construction records the capabilities.
    DataAsTexture();
    ~DataAsTexture();
    DataAsTexture(const DataAsTexture&) = delete;
    DataAsTexture& operator=(const DataAsTexture&) = delete;

    // Uploads width * height texels of 3 or 4 floats (data may be null for render
    // targets) to GL_TEXTURE_2D or GL_TEXTURE_RECTANGLE with nearest filtering and
    // edge clamping. Returns false when the target is unsupported or no 32-bit float
    // format is accepted. The texture binding and unpack alignment are restored.
    bool createFloat(GLenum target, int width, int height, const float* data, bool fourComponents);
    // The same for 32-bit unsigned-integer texels (read with usampler in shaders).
    bool createUnsigned(GLenum target, int width, int height, const unsigned int* data,
                        bool fourComponents);

    // Enables the target and binds the texture on the active unit.
    void bind() const;

    GLuint getId() const { return id; }
    GLenum getTarget() const { return target; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    int getComponents() const { return components; }

private:
    bool prepare(GLenum newTarget, int newWidth, int newHeight, bool fourComponents);
    bool uploadFloat(const float* data);

    GLuint id = 0;
    GLenum target = 0;
    int width = 0;
    int height = 0;
    int components = 3;
};

// powerOfTwoSide against this device's GL_MAX_TEXTURE_SIZE (records the
// capabilities first when needed).
int powerOfTwoSide(std::size_t floatCount, bool fourComponents);

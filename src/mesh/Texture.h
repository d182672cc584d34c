#pragma once
// Base of image textures held as one OpenGL texture object. Needs a current
// GL context for load and destruction.
#include <GL/glew.h>

#include <string>

class Texture {
public:
    Texture() = default;
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Reads the image file and uploads it; prints the reason and returns false on failure.
    virtual bool load(const std::string& path) = 0;

    GLuint getName() const { return name; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    int getBytesPerPixel() const { return bytesPerPixel; }
    // GL_TEXTURE_2D, or GL_TEXTURE_RECTANGLE_ARB for sides that are not powers of two.
    GLenum getTarget() const { return target; }

protected:
    GLuint name = 0;
    int width = 0;
    int height = 0;
    int bytesPerPixel = 0;
    GLenum target = 0;
};

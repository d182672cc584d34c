#pragma once
// The shared framebuffer object of every render-to-texture pass. A pass calls
// bindTarget (one colour target) or bindTargets (two, for gl_FragData[0] and
// [1]), draws, and calls unbind(0), which returns to the window and restores
// the viewport that was set before the bind. Passes do not nest.

#include <GL/glew.h>

class FBOPackage {
public:
    // The process-wide package, made on first call (needs a current GL context)
    // and destroyed at exit.
    static FBOPackage* getInstance();

    FBOPackage();
    ~FBOPackage();
    FBOPackage(const FBOPackage&) = delete;
    FBOPackage& operator=(const FBOPackage&) = delete;

    // Renders into the 2D texture on colour attachment 0 only; a second target
    // left from an earlier bindTargets is detached first.
    void bindTarget(GLuint texture, int width, int height);
    // Renders into two 2D textures on colour attachments 0 and 1.
    void bindTargets(GLuint firstTexture, GLuint secondTexture, int width, int height);
    // Binds the given framebuffer (0: the window) and restores the saved viewport.
    void unbind(GLuint framebuffer);

    // True when the bound framebuffer is complete; otherwise prints why (unless
    // silent) and returns false.
    bool checkStatus(bool silent) const;

    GLuint getId() const { return id; }
    int getAttachedCount() const { return attachedCount; }

private:
    void beginPass();
    void attach(int attachment, GLuint texture);

    GLuint id = 0;
    GLint savedViewport[4] = {0, 0, 0, 0};
    int attachedCount = 0;
};

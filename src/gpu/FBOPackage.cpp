/*
 * Runs render-to-texture passes through one framebuffer object that is reused by swapping its
 * colour attachments. A bind saves the viewport, detaches what the last pass left beyond
 * attachment 0, attaches the new textures and selects the draw buffers; unbind undoes the sRGB
 * switch and the viewport. attachedCount carries over from one pass to the next, while
 * savedViewport holds a single rectangle.
 */
#include "gpu/FBOPackage.h"

#include "framework/GLError.h"
#include "gpu/GLExtensions.h"

#include <cstdio>

static bool srgbOffered()
{
    // Looked up once per process, so the first call needs a current context and its answer stands
    // for later ones.
    static const bool offered = hasGLExtension("GL_EXT_framebuffer_sRGB");
    return offered;
}

FBOPackage* FBOPackage::getInstance()
{
    static FBOPackage package;
    return &package;
}

FBOPackage::FBOPackage()
{
    glGenFramebuffersEXT(1, &id);
}

FBOPackage::~FBOPackage()
{
    if (id != 0)
        glDeleteFramebuffersEXT(1, &id);
}

void FBOPackage::attach(int attachment, GLuint texture)
{
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT + attachment,
                              GL_TEXTURE_2D, texture, 0);
}

// Shared start of both binds: save the viewport, bind the framebuffer, detach
// the targets beyond the first and switch on sRGB writes where the attachments
// support them.
void FBOPackage::beginPass()
{
    // There is one slot for the viewport: a second bind before unbind would overwrite the caller's
    // rectangle with that of the first pass.
    glGetIntegerv(GL_VIEWPORT, savedViewport);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, id);
    // attachedCount still describes the previous pass here, so the callers update it only
    // afterwards. After bindTargets it is 2 and attachment 1 is detached; after bindTarget it is 1
    // and the loop does nothing.
    for (int i = 1; i < attachedCount; ++i)
        attach(i, 0);
    if (srgbOffered()) {
        GLboolean srgbCapable = GL_FALSE;
        glGetBooleanv(GL_FRAMEBUFFER_SRGB_CAPABLE_EXT, &srgbCapable);
        if (srgbCapable)
            glEnable(GL_FRAMEBUFFER_SRGB_EXT);
    }
}

void FBOPackage::bindTarget(GLuint texture, int width, int height)
{
    beginPass();
    attach(0, texture);
    glViewport(0, 0, width, height);
    // The draw buffer selection is stored in the framebuffer object, so the pair chosen by an
    // earlier bindTargets would otherwise remain.
    glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);
    attachedCount = 1;
}

void FBOPackage::bindTargets(GLuint firstTexture, GLuint secondTexture, int width, int height)
{
    beginPass();
    glViewport(0, 0, width, height);
    attach(0, firstTexture);
    attach(1, secondTexture);
    VELTRIA_CHECK_GL();
    const GLenum buffers[2] = {GL_COLOR_ATTACHMENT0_EXT, GL_COLOR_ATTACHMENT1_EXT};
    glDrawBuffers(2, buffers);
    VELTRIA_CHECK_GL();
    attachedCount = 2;
}

void FBOPackage::unbind(GLuint framebuffer)
{
    // The switch is context state, not framebuffer state, and would carry over to drawing in the
    // next framebuffer.
    if (srgbOffered())
        glDisable(GL_FRAMEBUFFER_SRGB_EXT);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    glViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
}

static const char* statusMessage(GLenum status)
{
    switch (status) {
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT:
        return "Framebuffer incomplete, duplicate attachment\n";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT:
        return "Framebuffer incomplete, missing attachment\n";
    case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT:
        return "Framebuffer incomplete, attached images must have same dimensions\n";
    case GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT:
        return "Framebuffer incomplete, attached images must have same format\n";
    case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER_EXT:
        return "Framebuffer incomplete, missing draw buffer\n";
    case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER_EXT:
        return "Framebuffer incomplete, missing read buffer\n";
    case GL_FRAMEBUFFER_UNSUPPORTED_EXT:
        return "Unsupported framebuffer format\n";
    default:
        return nullptr;
    }
}

bool FBOPackage::checkStatus(bool silent) const
{
    // This examines whichever framebuffer is bound, not id, so it must be called between a bind
    // and unbind.
    const GLenum status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    if (status == GL_FRAMEBUFFER_COMPLETE_EXT)
        return true;
    const char* message = statusMessage(status);
    // A status without a message, such as 0 from a failed query, returns false and prints nothing.
    if (!silent && message != nullptr)
        std::fputs(message, stdout);
    return false;
}

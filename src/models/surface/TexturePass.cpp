/*
 * Brackets a draw of points into float textures: begin() saves the fixed-function state it changes
 * and makes the program current, bindInput() hands out texture units in call order, and end() puts
 * the saved state back. The saved values live in the object, so end() may follow only a begin()
 * that returned true.
 */
#include "models/surface/TexturePass.h"
#include "framework/GLError.h"
#include "gpu/DataAsTexture.h"
#include "gpu/FBOPackage.h"
#include "gpu/ProgramObject.h"

#include <GL/glew.h>
#include <GL/glu.h>

TexturePass::TexturePass(ProgramObject* program_, const DataAsTexture* target_,
                         const DataAsTexture* secondTarget_)
    : program(program_), target(target_), secondTarget(secondTarget_), fbo(nullptr), unitsUsed(0),
      lightingWasOn(false), depthTestWasOn(false), clearColour{0, 0, 0, 0}, pointSize(1.0f)
{
}

bool TexturePass::begin()
{
    fbo = FBOPackage::getInstance();
    if (!program || !fbo || !target)
        return false;
    lightingWasOn = glIsEnabled(GL_LIGHTING) == GL_TRUE;
    depthTestWasOn = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    glGetFloatv(GL_POINT_SIZE, &pointSize);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glPointSize(1.0f);

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // One unit is one texel: at width 4, x = 2.5 maps to 0.25 in clip space and lands in the
    // middle of column 2.
    gluOrtho2D(0.0, target->getWidth(), 0.0, target->getHeight());
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();

    // Texels that no point covers keep zero in all four channels.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    if (secondTarget)
        fbo->bindTargets(target->getId(), secondTarget->getId(), target->getWidth(), target->getHeight());
    else
        fbo->bindTarget(target->getId(), target->getWidth(), target->getHeight());
    glClear(GL_COLOR_BUFFER_BIT);
    glLoadIdentity();
    program->use();
    return true;
}

void TexturePass::bindInput(const char* samplerName, const DataAsTexture* texture)
{
    // The first input gets unit 0, the next unit 1; the uniform needs the program in use, hence
    // after begin().
    glActiveTexture(GL_TEXTURE0 + unitsUsed);
    texture->bind();
    program->setUniform1i(samplerName, unitsUsed);
    ++unitsUsed;
}

void TexturePass::end()
{
    program->unuse();
    fbo->unbind(0);
    for (int unit = unitsUsed - 1; unit >= 0; --unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
    }
    glActiveTexture(GL_TEXTURE0);

    // Pops match the two pushes in begin(); without them the matrix stacks would overflow after
    // repeated passes.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    glPointSize(pointSize);
    if (depthTestWasOn)
        glEnable(GL_DEPTH_TEST);
    if (lightingWasOn)
        glEnable(GL_LIGHTING);
    VELTRIA_CHECK_GL();
}

#include "models/DiffuseTexture.h"

#include "gpu/ProgramObject.h"
#include "mesh/Model3D.h"
#include "mesh/TextureImage.h"

#include <GL/glew.h>

#include <memory>

namespace {

// Sets one int uniform of program, whatever program is in use.
void setProgramInt(ProgramObject& program, const char* name, int value)
{
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    program.use();
    program.setUniform1i(name, value);
    glUseProgram(GLuint(current));
}

bool isPowerOfTwo(int side)
{
    return side > 0 && (side & (side - 1)) == 0;
}

// An image whose sides are not powers of two repeats through a division per
// fetch on the software rasteriser (a power of two through a mask). Where
// every texture coordinate of the mesh lies in the unit square the image
// never repeats but for the half texel at its border, which clamping keeps
// to the border's own texels: clamped there, repeated otherwise.
void clampWithinUnitSquare(const Model3D& mesh, const Texture& image)
{
    if (isPowerOfTwo(image.getWidth()) && isPowerOfTwo(image.getHeight()))
        return;
    for (float t : mesh.texCoords) {
        if (!(t >= 0.0f && t <= 1.0f))
            return;
    }
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, image.getName());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
}

}  // namespace

bool DiffuseTexture::hasTexCoords(const Model3D& mesh)
{
    if (mesh.texCoords.empty() || mesh.texCoords.size() % 2 != 0
        || mesh.texCoordIndices.size() != mesh.indices.size())
        return false;
    const size_t pairs = mesh.texCoords.size() / 2;
    for (uint32_t index : mesh.texCoordIndices)
        if (index >= pairs)
            return false;
    return true;
}

void DiffuseTexture::create(const Model3D& mesh)
{
    texture.reset();
    checker = false;
    if (!hasTexCoords(mesh))
        return;
    std::unique_ptr<TextureImage> image(new TextureImage());
    for (const NamedMaterial* material : mesh.materials) {
        if (!material->hasDiffuseMap())
            continue;
        const bool loaded = material->embeddedDiffuseMap.empty()
                                ? image->load(material->diffuseMap)
                                : image->loadEncoded(material->diffuseMap, material->embeddedDiffuseMap);
        if (loaded) {
            texture = std::move(image);
            sampledLevel = std::make_shared<int>(ImageLevel::perFragment);
            level.measure(mesh, texture->getWidth(), texture->getHeight());
            clampWithinUnitSquare(mesh, *texture);
        }
        return;
    }
    // Every mesh without an image shows the same checker: one texture object
    // for all of them while any holds it.
    static std::weak_ptr<const Texture> sharedChecker;
    static std::weak_ptr<int> sharedCheckerLevel;
    std::shared_ptr<const Texture> held = sharedChecker.lock();
    if (!held && image->loadChecker()) {
        held = std::move(image);
        sharedChecker = held;
        sharedCheckerLevel = sampledLevel = std::make_shared<int>(ImageLevel::perFragment);
    }
    texture = held;
    checker = held != nullptr;
    if (checker) {
        sampledLevel = sharedCheckerLevel.lock();
        level.measure(mesh, texture->getWidth(), texture->getHeight());
    }
}

void DiffuseTexture::share(const DiffuseTexture& made)
{
    texture = made.texture;
    sampledLevel = made.sampledLevel;
    level = made.level;
    checker = made.checker;
}

DiffuseTexture::Use::Use(const DiffuseTexture& owner, std::initializer_list<ProgramObject*> programs, bool textured)
{
    const Texture* texture = owner.get();
    if (!textured || !texture)
        return;
    for (ProgramObject* program : programs) {
        if (!program || count == maxPrograms || (count > 0 && used[0] == program))
            continue;
        used[count++] = program;
        setProgramInt(*program, "bTextured", 1);
    }
    if (count == 0)
        return;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &previousUnit);
    glActiveTexture(GL_TEXTURE0 + unit);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousBinding);
    glBindTexture(GL_TEXTURE_2D, texture->getName());
    sampleLevel(owner);
    glActiveTexture(GLenum(previousUnit));
}

// The level of this draw, from the matrices and viewport it is drawn with;
// the texture (bound on the active unit) changes its parameters only when
// the level differs from the one they sample.
void DiffuseTexture::Use::sampleLevel(const DiffuseTexture& owner)
{
    if (!owner.sampledLevel)
        return;
    GLfloat modelview[16], projection[16];
    GLint viewport[4];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int level = owner.level.levelFor(modelview, projection, float(viewport[3]));
    if (level == *owner.sampledLevel)
        return;
    *owner.sampledLevel = level;
    if (level == ImageLevel::perFragment) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1000);
    } else {
        // One level, bilinearly: without a mipmap filter no fragment
        // computes a level.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, level);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level);
    }
}

DiffuseTexture::Use::~Use()
{
    if (count == 0)
        return;
    for (int i = 0; i < count; ++i)
        setProgramInt(*used[i], "bTextured", 0);
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, GLuint(previousBinding));
    glActiveTexture(GLenum(previousUnit));
}

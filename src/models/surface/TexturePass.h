#pragma once
// The common frame of every render-to-texture pass: draws points through the
// shared framebuffer object into one or two float textures, with an
// orthographic projection of 0 .. width x 0 .. height of the first target so
// that a point at (i + 0.5, j + 0.5) covers texel (i, j). Lighting, depth
// testing, the clear colour, the point size, both matrices, the viewport and
// the texture units used are restored by end().
//
//     TexturePass pass(program, target);
//     if (pass.begin()) { pass.bindInput("Sampler", texture); ...draw...; pass.end(); }

class DataAsTexture;
class FBOPackage;
class ProgramObject;

class TexturePass {
public:
    TexturePass(ProgramObject* program, const DataAsTexture* target,
                const DataAsTexture* secondTarget = nullptr);
    TexturePass(const TexturePass&) = delete;
    TexturePass& operator=(const TexturePass&) = delete;

    // Binds the targets, clears them and uses the program. False (and nothing
    // changed) when the program, the framebuffer package or a target is missing.
    bool begin();
    // Binds the texture to the next texture unit and gives the unit to the sampler.
    void bindInput(const char* samplerName, const DataAsTexture* texture);
    ProgramObject* getProgram() const { return program; }
    void end();

private:
    ProgramObject* program;
    const DataAsTexture* target;
    const DataAsTexture* secondTarget;
    FBOPackage* fbo;
    int unitsUsed;
    bool lightingWasOn;
    bool depthTestWasOn;
    float clearColour[4];
    float pointSize;
};

#pragma once
// DiffuseTexture: the image a model's mesh is drawn with, and its binding
// around a draw. A mesh with texture coordinates shows the image of its
// first material that has one or, when no material has one, the built-in
// checker that shows how the parameterisation lies on the surface. A mesh
// without texture coordinates has none and draws as if this did not exist:
// nothing is bound and no uniform is touched.
//
// Models drawing one mesh (the coarse mesh and its surface) share one
// texture: the first makes it, the others take it (share), so the image is
// read and uploaded once; and every mesh showing the checker shares one.
//
// The drawing programs read bTextured and DiffuseMapSampler
// (common/diffuse_map.glsl). Every draw that sets bTextured to 1 sets it back
// to 0 when it ends, so a program shared by many models never carries one
// model's image into another's draw. Each draw samples the mipmap level
// ImageLevel picks for it (set on the texture only when it changes), or
// lets the fragments pick theirs. An image whose sides are not powers of two
// on a mesh whose texture coordinates stay in the unit square is clamped to
// its edges instead of repeated (the same texels but at the border's half
// texel, and cheaper to address).
#include "mesh/Texture.h"
#include "models/ImageLevel.h"
#include "prep/GpuLayout.h"

#include <initializer_list>
#include <memory>

class Model3D;
class ProgramObject;

class DiffuseTexture {
public:
    // The texture unit of the image, where the programs' sampler is bound.
    static const int unit = GpuLayout::diffuseMapUnit;

    // Whether the mesh's texture coordinates can be drawn: one index per
    // triangle corner, each naming a (u, v) pair of texCoords.
    static bool hasTexCoords(const Model3D& mesh);

    // Makes the texture for the mesh (a current GL context needed). An image
    // that is missing or broken is reported, naming its file, by the
    // image reader, and the mesh then draws without a texture.
    void create(const Model3D& mesh);
    // Takes the texture that made was created with for the same mesh.
    void share(const DiffuseTexture& made);
    const Texture* get() const { return texture.get(); }
    bool isChecker() const { return checker; }

    // The image bound to its unit and the programs (null entries skipped)
    // told to use it for the lifetime of this object, when textured is set
    // and there is an image; otherwise nothing happens. The programs in use
    // and the unit's binding are restored at the end.
    class Use {
    public:
        Use(const DiffuseTexture& owner, std::initializer_list<ProgramObject*> programs, bool textured);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;
        bool active() const { return count > 0; }

    private:
        void sampleLevel(const DiffuseTexture& owner);

        static const int maxPrograms = 2;
        ProgramObject* used[maxPrograms] = {nullptr, nullptr};
        int count = 0;
        int previousUnit = 0;
        int previousBinding = 0;
    };

private:
    std::shared_ptr<const Texture> texture;  // shared by the models of one mesh
    // The level the texture's parameters sample now (ImageLevel::perFragment
    // as made), shared with the texture.
    std::shared_ptr<int> sampledLevel;
    ImageLevel level;  // of this mesh with this image
    bool checker = false;
};

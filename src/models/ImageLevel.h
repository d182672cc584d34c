#pragma once
// ImageLevel: the mipmap level a draw of a mesh's image samples, chosen once
// per draw from the mesh's texel density and its distance from the camera.
//
// A fragment that picks its own level (GL_LINEAR_MIPMAP_NEAREST) pays for
// the derivatives and the level selection on every fragment; on the software
// rasteriser that made a small textured frame about a fifth dearer than the
// untextured one, where sampling one level bilinearly costs a few percent.
// The level picked is GL's nearest level at the near side of the mesh's
// bounding sphere, when the level at its far side is at most one above it:
// then nothing is drawn blurrier than the fragment's own choice (for a
// surface facing the camera), and farther parts at most one level sharper.
// A mesh spanning more levels in depth (seen close up, or the camera inside
// its sphere) keeps the per-fragment choice.
#include "framework/Vec3.h"

class Model3D;

class ImageLevel {
public:
    static constexpr int perFragment = -1;

    // Measures the mesh drawn with an image of the given size: its texel
    // density (texels per unit of length, from the areas of its triangles
    // and of their texture coordinates) and the bounding sphere of its
    // positions.
    void measure(const Model3D& mesh, int imageWidth, int imageHeight);

    // The level to sample for a draw with these column-major modelview and
    // projection matrices and a viewport of viewportHeight pixels: GL's
    // nearest level at the mesh's nearest point, within 0 .. levels - 1, or
    // perFragment (also for an unmeasured mesh or one without area).
    // Orthographic projections have one level for every depth.
    int levelFor(const float* modelview, const float* projection, float viewportHeight) const;

private:
    int nearestLevel(float lambda) const;

    float texelsPerUnit = 0.0f;
    Vec3 centre;
    float radius = 0.0f;
    int levels = 1;
};

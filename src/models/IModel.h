#pragma once
// The interface through which the application draws a renderable model into a
// viewport, asks for the counts of its statistics and drives the animation,
// and through which the animation registry reads the mesh geometry.
// ModelCoarse draws the input mesh itself, ModelBFT its subdivision surface.

#include "framework/Vec3.h"

#include <vector>

class BoundingBox;
class ViewSettings;

class IModel {
public:
    virtual ~IModel() {}

    // Draws the model into the current viewport with the current matrices,
    // light and material. lightingModel picks the specular term (0 Phong,
    // 1 Blinn, 2 Gaussian, 3 Beckmann, 4 Cook-Torrance, 5 Schlick); overlayPass
    // is set for the wireframe pass drawn over the filled pass of the same
    // frame. A null settings pointer draws nothing.
    virtual void draw(float time, bool animate, int lightingModel, float smoothness,
                      bool overlayPass, const ViewSettings* settings) = 0;

    // The mesh's bounding box and vertex positions, relative to the centre of
    // the mesh's extent (the box is centred on 0); null without a mesh.
    virtual const BoundingBox* getBoundingBox() const = 0;
    virtual const std::vector<Vec3>* getVertices() const = 0;

    // The counts shown in the statistics; 0 for null settings or without a mesh.
    virtual int getPatchCount(const ViewSettings* settings) const = 0;
    virtual int getGpuTriangleCount(const ViewSettings* settings) const = 0;
    // The GPU triangles the view's draws actually take, where that differs
    // from getGpuTriangleCount (a level per patch).
    virtual long long getDrawnTriangleCount(const ViewSettings* settings) const
    {
        return getGpuTriangleCount(settings);
    }

    // Animation: initAnimation once after a successful load (fetches the
    // model's skinning data from the AnimationRegistry), updateAnimation with
    // the elapsed seconds while the animation runs.
    virtual bool initAnimation() = 0;
    virtual bool updateAnimation(float time) = 0;
};

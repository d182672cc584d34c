#pragma once
// The input mesh of a catalogue entry drawn as it is: flat-shaded triangles in
// immediate mode, or, while the animation runs, the mesh from buffer objects
// skinned by the vertex program with the bones of its SkinningData.
//
// The mesh's sharpness tags are drawn over it (unless the view's creases
// switch is off): tagged edges as wide lines and tagged corners as large
// points, red where infinitely sharp, orange where the sharpness runs out
// after some levels. They are pulled slightly towards the viewer so that
// they win the depth test against the faces they lie on.
//
// A mesh with texture coordinates shows its image (or the checker) where the
// view's texture switch is on, each triangle corner with its own texture
// coordinate, so seams show as the file draws them.

#include "models/DiffuseTexture.h"
#include "models/IModel.h"

#include <cstdint>

class BufferObject;
class Model3D;
class SkinningData;

class ModelCoarse : public IModel {
public:
    ModelCoarse();
    ~ModelCoarse() override;
    ModelCoarse(const ModelCoarse&) = delete;
    ModelCoarse& operator=(const ModelCoarse&) = delete;

    // Reads the mesh file and uploads its buffers. Prints "File does not exist"
    // for a missing file; false on any failure.
    bool load(const char* path);
    // The same on a mesh another model has read already: uploads a copy of
    // it. image: the texture that model made for loaded, taken instead of
    // reading and uploading the image again; null to make one.
    bool load(const Model3D& loaded, const DiffuseTexture* image = nullptr);
    const DiffuseTexture& getDiffuseTexture() const { return diffuseTexture; }
    // Position, normal and index buffers and the skinning attribute locations.
    bool createBuffers();

    void draw(float time, bool animate, int lightingModel, float smoothness, bool overlayPass,
              const ViewSettings* settings) override;
    const BoundingBox* getBoundingBox() const override;
    const std::vector<Vec3>* getVertices() const override;
    // Both counts are the coarse triangle count.
    int getPatchCount(const ViewSettings* settings) const override;
    int getGpuTriangleCount(const ViewSettings* settings) const override;
    bool initAnimation() override;
    bool updateAnimation(float time) override;

    const Model3D* getMesh() const { return mesh; }
    const SkinningData* getAnimation() const { return animation; }

private:
    void drawFlat(int lightingModel, float smoothness, const ViewSettings& settings, bool textured);
    void drawSkinned(int lightingModel, float smoothness, const ViewSettings& settings, bool textured);
    // The skinned mesh corner by corner, each with its texture coordinate.
    void drawSkinnedCorners() const;
    void drawSharpness(bool skinned) const;
    Vec3 shownPosition(uint32_t v, bool skinned) const;

    Model3D* mesh;
    SkinningData* animation;  // owned by the AnimationRegistry
    BufferObject* positionBuffer;
    BufferObject* normalBuffer;
    BufferObject* triangleIndices;
    BufferObject* quadIndices;
    int weightLocation;
    int indexLocation;
    int boneCountLocation;
    DiffuseTexture diffuseTexture;
};

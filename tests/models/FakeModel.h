#pragma once
// A model that only holds geometry: what the animation registry reads.

#include "mesh/BoundingBox.h"
#include "models/IModel.h"

#include <vector>

class FakeModel : public IModel {
public:
    // The box is the extent of the points alone, as a loaded model has it.
    explicit FakeModel(const std::vector<Vec3>& points) : positions(points)
    {
        if (!positions.empty())
            box.min = box.max = positions[0];
        for (const Vec3& p : positions)
            box.extend(p);
    }

    void draw(float, bool, int, float, bool, const ViewSettings*) override {}
    const BoundingBox* getBoundingBox() const override { return &box; }
    const std::vector<Vec3>* getVertices() const override { return &positions; }
    int getPatchCount(const ViewSettings*) const override { return 0; }
    int getGpuTriangleCount(const ViewSettings*) const override { return 0; }
    bool initAnimation() override { return true; }
    bool updateAnimation(float) override { return true; }

    std::vector<Vec3> positions;
    BoundingBox box;
};

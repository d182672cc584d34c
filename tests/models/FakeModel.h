#pragma once
// A model that only holds geometry: what the animation registry reads.

#include "mesh/BoundingBox.h"
#include "models/IModel.h"

#include <vector>

class FakeModel : public IModel {
public:
    explicit FakeModel(const std::vector<Vec3>& points) : positions(points)
    {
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

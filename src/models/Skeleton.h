#pragma once
// A chain of bones: each bone added becomes the first child of the bone added
// before it; the first one is the root. The skeleton owns its bones.

#include <vector>

class Bone;

class Skeleton {
public:
    Skeleton();
    ~Skeleton();
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    // Takes ownership of the bone and links it below the last bone added.
    void addBone(Bone* bone);
    // Recomputes every bone's bind, world and skin matrices from the root down.
    void computeMatrices();

    const std::vector<Bone*>& getBones() const { return bones; }
    Bone* getRoot() const { return root; }

private:
    std::vector<Bone*> bones;
    Bone* root;
};

/*
 * Keeps the bones in a vector, which serves ownership and adding order, and in parent and child
 * links that start at the root.
 */
#include "models/Skeleton.h"
#include "models/Bone.h"

Skeleton::Skeleton() : root(nullptr)
{
}

Skeleton::~Skeleton()
{
    for (Bone* bone : bones)
        delete bone;
}

void Skeleton::addBone(Bone* bone)
{
    bone->owner = this;
    if (bones.empty()) {
        root = bone;
    } else {
        Bone* parent = bones.back();
        bone->parent = parent;
        bone->nextSibling = parent->firstChild;
        parent->firstChild = bone;
    }
    bones.push_back(bone);
}

void Skeleton::computeMatrices()
{
    // Nothing stands above the root, so both incoming matrices are the identity.
    if (root)
        root->computeMatrices(Mat4::identityMatrix(), Mat4::identityMatrix());
}

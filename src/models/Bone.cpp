#include "models/Bone.h"

Bone::Bone(int id_, float length_)
    : owner(nullptr), id(id_), position(0.0f, 0.0f, 0.0f), length(length_),
      orientation(0.0f, 0.0f, 0.0f, 1.0f), firstChild(nullptr), nextSibling(nullptr),
      parent(nullptr)
{
}

void Bone::computeMatrices(const Mat4& parentWorld, const Mat4& parentBind)
{
    // The bind pose has no rotation: the bone's rest placement is its local
    // matrix chained to the parents'. The animated pose turns the bone about
    // its own origin before placing it.
    const Mat4 bindWorld = parentBind * localMatrix;
    inverseBindMatrix = bindWorld;
    inverseBindMatrix.invert();
    const Mat4 world = parentWorld * localMatrix * orientation.toRotationMatrix();
    skinMatrix = world * inverseBindMatrix;

    if (firstChild)
        firstChild->computeMatrices(world, bindWorld);
    if (nextSibling)
        nextSibling->computeMatrices(parentWorld, parentBind);
}

#pragma once
// One bone of a skinning skeleton: its bind pose relative to its parent, its
// current rotation and the matrices derived from both. Bones are linked into
// a tree (first child, next sibling, parent) and owned by their Skeleton.

#include "framework/Mat4.h"
#include "framework/Vec3.h"
#include "framework/Vec4.h"

class Skeleton;

class Bone {
public:
    Skeleton* owner;
    int id;                  // 1-based position in the skeleton
    Vec3 position;           // kept at the origin; the local matrix places the bone
    float length;
    Vec4 orientation;        // current rotation as a quaternion; identity at creation
    Mat4 localMatrix;        // bind-pose transform relative to the parent
    Mat4 inverseBindMatrix;  // inverse of the bind-pose world transform
    Mat4 skinMatrix;         // animated world transform times the inverse bind matrix
    Bone* firstChild;
    Bone* nextSibling;
    Bone* parent;

    Bone(int id, float length);
    Bone(const Bone&) = delete;
    Bone& operator=(const Bone&) = delete;

    // Recomputes the matrices of this bone from its parent's world and bind-world
    // transforms, then those of its children and of its following siblings.
    void computeMatrices(const Mat4& parentWorld, const Mat4& parentBind);
};

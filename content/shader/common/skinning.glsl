// The skinning inputs and the bone blend, shared by every program that bends
// the level-0 mesh by the animation.
//
// Inputs: MatBones[0 .. BONE_COUNT - 1], the bone matrices; per vertex vWeight (w, 1 - w,
// 0, 0), vIndex (two bone numbers) and fNumBones (1 or 2).

uniform mat4 MatBones[BONE_COUNT];

attribute vec4 vWeight;
attribute vec4 vIndex;
attribute float fNumBones;

// Linear blend of the vertex's bone matrices.
mat4 skinMatrix()
{
    mat4 skin = vWeight.x * MatBones[int(vIndex.x)];
    if (fNumBones > 1.5)
        skin += vWeight.y * MatBones[int(vIndex.y)];
    return skin;
}

// The evaluated surface as the compute passes write it: SURFACE_FLOATS floats
// per surface vertex, its position and then its normal, stored as three pairs
// (fewer stores, which cost more than the sums on a CPU driver). Needs
// GLSL 4.30 (a shader storage block at binding 0).

layout(std430, binding = 0) writeonly buffer Surface {
    vec2 surface[];
};

void storeSurfaceVertex(int vertex, vec3 position, vec3 normal)
{
    int at = (SURFACE_FLOATS / 2) * vertex;
    surface[at] = position.xy;
    surface[at + 1] = vec2(position.z, normal.x);
    surface[at + 2] = normal.yz;
}

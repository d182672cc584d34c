// The texture coordinate of a pattern point of a patch, for the instanced
// route (#version 120 with GL_EXT_gpu_shader4).
//
// Its inputs:
//   iUvMode          0: none (vec2(0)); 1: linear, the barycentric blend of
//                    the patch's corner values (the only rule this route
//                    draws; UvSurface binds 0 for the others)
//   UvCornerSampler  two RGBA32F texels per patch, (u0, v0, u1, v1),
//                    (u2, v2, 0, 0) at corners 0, 1, 2
// The point (u, v) has barycentrics (1 - u - v, u, v) on corners 0, 1, 2.

uniform int iUvMode;
uniform samplerBuffer UvCornerSampler;

vec2 patchTexCoord(int patchNumber, float u, float v)
{
    if (iUvMode != 1)
        return vec2(0.0);
    vec4 first = texelFetchBuffer(UvCornerSampler, 2 * patchNumber);
    vec2 last = texelFetchBuffer(UvCornerSampler, 2 * patchNumber + 1).xy;
    return (1.0 - u - v) * first.xy + u * first.zw + v * last;
}

// Texel addressing shared by the programs that keep one item per texel: item
// i of a texture side texels wide lies in column i mod side, row i div side.
// Needs GL_EXT_gpu_shader4 (integer arithmetic and ivec2 texel coordinates).
//
// The row is an integer division on purpose. It is exact for every index a
// texture can hold, on every driver. The alternative, int((i + 0.5) / side)
// in float, ran the vertex stage about 11 % faster on llvmpipe (the CPU
// vector units divide floats, not integers), but it is exact only while
// i + 0.5 is a float with room to spare (i below 2^23) and only with a
// correctly rounded division, which GLSL does not promise. A data texture
// may be up to 16384 texels wide (2^28 texels), nothing bounds the indices
// by 2^23, and a wrong row would silently move vertices rather than fail:
// exactness everywhere is worth more than a tenth of one stage.

// A vertex number stored in a float (stencil rows, capture attributes):
// every integer below 2^24 is exact there, and int() keeps it. Adding 0.5
// before converting would not: from 2^23 on, x + 0.5 rounds to even, so odd
// numbers would read their neighbour.
int storedVertex(float stored)
{
    return int(stored);
}

ivec2 texelOf(int i, int side)
{
    int row = i / side;
    return ivec2(i - row * side, row);
}

// Centre of texel i in the 0 .. side orthographic projection the capture and
// refinement passes draw their points with.
vec2 texelCentre(int i, int side)
{
    return vec2(texelOf(i, side)) + 0.5;
}

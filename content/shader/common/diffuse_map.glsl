// The diffuse colour of the lit surface: the material's diffuse term of
// light 0, modulated by the mesh's image where the draw asks for it.
//
// Its inputs:
//   bTextured          1: multiply by the image at vTexCoord; 0: the material alone
//   DiffuseMapSampler  the image (2D, mipmapped, repeated), always on unit
//                      DIFFUSE_MAP_UNIT: a sampler left on unit 0 would give
//                      that unit two types in the surface programs, whose
//                      buffer textures start there
//   vTexCoord          the texture coordinate of the fragment
// The including file enables GL_ARB_shading_language_420pack for the binding.
// bTextured is the same for the whole draw, so the branch and the sampling
// in it stay in uniform control flow (the mipmap level needs derivatives),
// and a draw without the image costs one uniform test per fragment.

uniform int bTextured;
layout(binding = DIFFUSE_MAP_UNIT) uniform sampler2D DiffuseMapSampler;

varying vec2 vTexCoord;

vec4 diffuseProduct()
{
    vec4 diffuse = gl_FrontLightProduct[0].diffuse;
    if (bTextured != 0)
        diffuse.rgb *= texture2D(DiffuseMapSampler, vTexCoord).rgb;
    return diffuse;
}

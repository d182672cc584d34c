#version 120
#extension GL_EXT_gpu_shader4 : require
#extension GL_ARB_shading_language_420pack : require
#pragma include "common/diffuse_map.glsl"
// Per-pixel lighting of every shaded surface (coarse mesh, subdivision
// surface): light 0 and the front material of the fixed-function state, with
// ambient, Lambert diffuse and one of six specular terms picked by
// iLightingModel. N is the shading normal, L the direction to the light, V to
// the eye, H = normalize(L + V), R = reflect(-L, N), s the material shininess
// and m = fSurfaceSmoothness the surface roughness (terms 2 to 4):
//   0 Phong          (R.V)^s
//   1 Blinn          (N.H)^s
//   2 Gaussian       exp(-(a / m)^2), a = angle between N and H
//   3 Beckmann       exp(-tan^2(a) / m^2) / (pi m^2 cos^4(a))
//   4 Cook-Torrance  D F G / (pi (N.L)(N.V)) with the Beckmann D, Schlick's
//                    Fresnel F = F0 + (1 - F0)(1 - V.H)^5 and the geometric
//                    attenuation G = min(1, 2(N.H)(N.V)/(V.H), 2(N.H)(N.L)/(V.H))
//   5 Schlick        t / (s - s t + t), t = R.V: Schlick's rational Phong
// Back faces are lit with the normal turned towards the eye. bDrawNormals = 1
// shows the shading normal as colour (N * 0.5 + 0.5) instead. The diffuse
// term takes the mesh's image where the draw asks for it (common/diffuse_map.glsl).
//
// Inputs: vEyePosition, vEyeNormal, vTexCoord; iLightingModel,
// fSurfaceSmoothness, bDrawNormals, bTextured, DiffuseMapSampler.

uniform int iLightingModel;
uniform float fSurfaceSmoothness;
uniform int bDrawNormals;

varying vec3 vEyePosition;
varying vec3 vEyeNormal;

const float Pi = 3.14159265;
// Reflectance at normal incidence of the Cook-Torrance Fresnel term.
const float FresnelAtNormal = 0.5;

float beckmann(float nh, float m)
{
    float c2 = max(nh * nh, 1e-8);
    float tan2 = (1.0 - c2) / c2;
    return exp(-tan2 / (m * m)) / (Pi * m * m * c2 * c2);
}

float specularTerm(vec3 n, vec3 l, vec3 v)
{
    vec3 h = normalize(l + v);
    float nh = max(dot(n, h), 0.0);
    float nl = max(dot(n, l), 0.0);
    float nv = max(dot(n, v), 1e-4);
    float rv = max(dot(reflect(-l, n), v), 0.0);
    float s = gl_FrontMaterial.shininess;
    float m = max(fSurfaceSmoothness, 1e-3);
    if (iLightingModel == 0)
        return pow(rv, s);
    if (iLightingModel == 1)
        return pow(nh, s);
    if (iLightingModel == 2) {
        float a = acos(min(nh, 1.0)) / m;
        return exp(-a * a);
    }
    if (iLightingModel == 3)
        return beckmann(nh, m);
    if (iLightingModel == 4) {
        float vh = max(dot(v, h), 1e-4);
        float fresnel = FresnelAtNormal + (1.0 - FresnelAtNormal) * pow(1.0 - vh, 5.0);
        float g = min(1.0, min(2.0 * nh * nv / vh, 2.0 * nh * nl / vh));
        return beckmann(nh, m) * fresnel * g / (Pi * max(nl, 1e-4) * nv);
    }
    return rv / max(s - s * rv + rv, 1e-6);
}

void main()
{
    vec3 n = normalize(vEyeNormal);
    if (!gl_FrontFacing)
        n = -n;
    if (bDrawNormals != 0) {
        gl_FragColor = vec4(n * 0.5 + 0.5, 1.0);
        return;
    }
    vec4 light = gl_LightSource[0].position;
    vec3 toLight = light.w == 0.0 ? light.xyz : light.xyz - vEyePosition * light.w;
    float distance = length(toLight);
    vec3 l = toLight / max(distance, 1e-6);
    vec3 v = normalize(-vEyePosition);
    float attenuation = 1.0;
    if (light.w != 0.0)
        attenuation = 1.0 / max(gl_LightSource[0].constantAttenuation
                                + gl_LightSource[0].linearAttenuation * distance
                                + gl_LightSource[0].quadraticAttenuation * distance * distance, 1e-6);

    float nl = dot(n, l);
    vec4 diffuse = diffuseProduct();
    vec4 colour = gl_FrontLightModelProduct.sceneColor + gl_FrontLightProduct[0].ambient;
    if (nl > 0.0) {
        colour += attenuation * nl * diffuse;
        colour += attenuation * specularTerm(n, l, v) * gl_FrontLightProduct[0].specular;
    }
    gl_FragColor = vec4(colour.rgb, gl_FrontMaterial.diffuse.a);
}

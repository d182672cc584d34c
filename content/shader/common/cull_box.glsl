// The frustum test of the culling passes, written once so that every pass
// that decides whether a box can show decides alike (bft_visible.comp marks
// what to evaluate with it, bft_cull.comp and bft_cull_adaptive.comp keep
// what to draw with it: a patch they keep was marked).
//
// A box (low, high) in object space is padded against the rounding of the
// vertex transform, then kept unless it lies wholly outside one of the six
// clip planes of the object-to-clip transform.

// The box corner farthest along the plane's normal (greatest value) or
// nearest (least).
float greatest(vec4 plane, vec3 low, vec3 high)
{
    return dot(plane.xyz, mix(low, high, greaterThanEqual(plane.xyz, vec3(0.0)))) + plane.w;
}

float least(vec4 plane, vec3 low, vec3 high)
{
    return dot(plane.xyz, mix(high, low, greaterThanEqual(plane.xyz, vec3(0.0)))) + plane.w;
}

// A margin against the rounding of the vertex transform.
void padBox(inout vec3 low, inout vec3 high)
{
    vec3 pad = vec3(1.0e-5 * (length(high - low) + max(length(low), length(high))));
    low -= pad;
    high += pad;
}

// Row k of the transform (its plane coefficients).
vec4 clipRow(mat4 clip, int k)
{
    return vec4(clip[0][k], clip[1][k], clip[2][k], clip[3][k]);
}

// The near clip plane (w + z >= 0).
vec4 nearPlane(mat4 clip)
{
    return clipRow(clip, 3) + clipRow(clip, 2);
}

// Whether the padded box is not wholly outside one clip plane.
bool boxInFrustum(mat4 clip, vec3 low, vec3 high)
{
    vec4 rowX = clipRow(clip, 0);
    vec4 rowY = clipRow(clip, 1);
    vec4 rowZ = clipRow(clip, 2);
    vec4 rowW = clipRow(clip, 3);
    vec4 planes[6] = vec4[6](rowW + rowX, rowW - rowX, rowW + rowY, rowW - rowY, rowW + rowZ, rowW - rowZ);
    bool inFrustum = true;
    for (int k = 0; k < 6; ++k)
        inFrustum = inFrustum && greatest(planes[k], low, high) >= 0.0;
    return inFrustum;
}

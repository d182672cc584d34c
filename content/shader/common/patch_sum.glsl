// The surface point of one pattern row of a patch: the sum over the patch's
// control points k of weight(row, k) x control point k, for the position and,
// with the same weights, the normal. Every sum of the surface adds its terms
// through addTexel (addLimitTexel for limit rows), one texel of four weights
// at a time and in one order, so a row gives the same floats on both routes
// and in every pass.
//
// The program that includes this file defines how its inputs are read:
//   recordTexel(t)   texel t of the patch records, RECORD_TEXELS per patch:
//                    (first weight texel of row 0, weight texels per row,
//                    point count, source), then the control points, four
//                    per texel
//   weightTexel(t)   texel t of the weights the records address
//   addTerm(p, w)    adds w x (position, normal) of control point p to
//                    sumPosition and sumNormal
//   controlPosition(p)  the position of control point p
// A point p is a level-1 vertex number where the points are read from the
// records (evaluate, evaluateLimit); a program that holds a patch's points in
// arrays calls addTexel and addLimitTexel itself, naming the points by their
// places in its arrays (bft_evaluate_inside.comp).
//
// evaluateLimit(patch, row) reads limit weights instead: three rows per
// pattern vertex (limit position, tangent 1, tangent 2), the head's texels per
// row covering all three. It sums the position and both tangents from the
// control points' positions and sets sumNormal to tangent 1 x tangent 2, the
// limit normal, facing like the patch.
// A point that does not reach the row has weight 0; with finite control points
// its term is a signed zero, which leaves the sums' bits unchanged (they start
// at +0 and never become -0), so no test is needed.

uvec4 recordTexel(int texel);
vec4 weightTexel(int texel);
void addTerm(uint vertex, float weight);
vec3 controlPosition(uint vertex);

vec3 sumPosition = vec3(0.0);
vec3 sumNormal = vec3(0.0);

// The terms of four points of a row, in the points' order.
void addTexel(uvec4 points, vec4 weights)
{
    addTerm(points.x, weights.x);
    addTerm(points.y, weights.y);
    addTerm(points.z, weights.z);
    addTerm(points.w, weights.w);
}

void addLimitTerm(uint point, float weight, float weight1, float weight2, inout vec3 tangent1,
                  inout vec3 tangent2)
{
    vec3 p = controlPosition(point);
    sumPosition += weight * p;
    tangent1 += weight1 * p;
    tangent2 += weight2 * p;
}

// The terms of four points of the three limit rows (w position, w1 and w2 the
// tangents), in the points' order.
void addLimitTexel(uvec4 points, vec4 w, vec4 w1, vec4 w2, inout vec3 tangent1, inout vec3 tangent2)
{
    addLimitTerm(points.x, w.x, w1.x, w2.x, tangent1, tangent2);
    addLimitTerm(points.y, w.y, w1.y, w2.y, tangent1, tangent2);
    addLimitTerm(points.z, w.z, w1.z, w2.z, tangent1, tangent2);
    addLimitTerm(points.w, w.w, w1.w, w2.w, tangent1, tangent2);
}

void evaluate(int patchNumber, int row)
{
    int record = patchNumber * RECORD_TEXELS;
    uvec4 head = recordTexel(record);
    int first = int(head.x) + row * int(head.y);
    int count = int(head.z);
    for (int q = 0; 4 * q < count; ++q)
        addTexel(recordTexel(record + 1 + q), weightTexel(first + q));
}

void evaluateLimit(int patchNumber, int row)
{
    int record = patchNumber * RECORD_TEXELS;
    uvec4 head = recordTexel(record);
    int rowTexels = int(head.y) / LIMIT_ROWS;
    int first = int(head.x) + row * int(head.y);
    int count = int(head.z);
    vec3 tangent1 = vec3(0.0);
    vec3 tangent2 = vec3(0.0);
    for (int q = 0; 4 * q < count; ++q) {
        addLimitTexel(recordTexel(record + 1 + q), weightTexel(first + q), weightTexel(first + rowTexels + q),
                      weightTexel(first + 2 * rowTexels + q), tangent1, tangent2);
    }
    sumNormal = cross(tangent1, tangent2);
}

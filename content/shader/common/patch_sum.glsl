// The surface point of one pattern row of a patch: the sum over the patch's
// control points k of weight(row, k) x control point k, for the position and,
// with the same weights, the normal. Both surface routes sum through this one
// function, so a row gives the same floats on either.
//
// The program that includes this file defines how its inputs are read:
//   recordTexel(t)   texel t of the patch records, RECORD_TEXELS per patch:
//                    (first weight texel of row 0, weight texels per row,
//                    point count, source), then the control points, four
//                    per texel
//   weightTexel(t)   texel t of the weights the records address
//   addTerm(v, w)    adds w x (position, normal) of level-1 vertex v to
//                    sumPosition and sumNormal
//   controlPosition(v)  the position of level-1 vertex v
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

void evaluate(int patchNumber, int row)
{
    int record = patchNumber * RECORD_TEXELS;
    uvec4 head = recordTexel(record);
    int first = int(head.x) + row * int(head.y);
    int count = int(head.z);
    for (int q = 0; 4 * q < count; ++q) {
        uvec4 points = recordTexel(record + 1 + q);
        vec4 weights = weightTexel(first + q);
        addTerm(points.x, weights.x);
        addTerm(points.y, weights.y);
        addTerm(points.z, weights.z);
        addTerm(points.w, weights.w);
    }
}

void addLimitTerm(uint vertex, float weight, float weight1, float weight2, inout vec3 tangent1,
                  inout vec3 tangent2)
{
    vec3 p = controlPosition(vertex);
    sumPosition += weight * p;
    tangent1 += weight1 * p;
    tangent2 += weight2 * p;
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
        uvec4 points = recordTexel(record + 1 + q);
        vec4 w = weightTexel(first + q);
        vec4 w1 = weightTexel(first + rowTexels + q);
        vec4 w2 = weightTexel(first + 2 * rowTexels + q);
        addLimitTerm(points.x, w.x, w1.x, w2.x, tangent1, tangent2);
        addLimitTerm(points.y, w.y, w1.y, w2.y, tangent1, tangent2);
        addLimitTerm(points.z, w.z, w1.z, w2.z, tangent1, tangent2);
        addLimitTerm(points.w, w.w, w1.w, w2.w, tangent1, tangent2);
    }
    sumNormal = cross(tangent1, tangent2);
}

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
// A point that does not reach the row has weight 0; with finite control points
// its term is a signed zero, which leaves the sums' bits unchanged (they start
// at +0 and never become -0), so no test is needed.

uvec4 recordTexel(int texel);
vec4 weightTexel(int texel);
void addTerm(uint vertex, float weight);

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

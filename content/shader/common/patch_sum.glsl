// The surface point of one pattern row of a patch: the sum over the patch's
// control points k of weight(row, k) x control point k, for the position and,
// with the same weights, the normal. Every sum of every surface is written
// here once: the terms are added one texel of four weights at a time and in
// one order, so a row gives the same floats on both routes and in every pass,
// whichever surface it sums.
//
// Sources. A program may sum more than one surface, each laid out as the
// surface is (patch records, weights, level-1 points): the instanced route
// sums its own surface, the side surface (common/side_sum.glsl) and the
// opened texture coordinates' surface (common/patch_texcoord.glsl); an
// evaluation pass sums whichever surface its samplers hold. Every sum takes
// the source it reads, and the program that includes this file defines how
// each source's inputs are read:
//   recordTexel(s, t)       texel t of the patch records, RECORD_TEXELS per
//                           patch: (first weight texel of row 0, weight
//                           texels per row, point count, source), then the
//                           control points, four per texel
//   weightTexel(s, t)       texel t of the weights the records address
//   controlPosition(s, p)   the position of control point p
//   controlNormal(s, p)     its normal
// Callers name the source with one of the constants below, so once the
// compiler has inlined the calls the choice of samplers is made at compile
// time: a source costs nothing where it is not summed. A caller that uses
// only the normal (the side surface) or only the position (the texture
// coordinates) leaves the other sum unused, and the compiler drops its
// fetches and terms.
// A point p is a level-1 vertex number where the points are read from the
// records (sumRow, sumLimitRow); a program that holds a patch's points in
// arrays runs the texels itself with addRowTexel and addLimitRowTexel,
// naming the points by their places in its arrays (bft_evaluate_inside.comp).
//
// Limit rows: three rows per pattern vertex (limit position, tangent 1,
// tangent 2), the head's texels per row covering all three. They sum the
// position and both tangents from the control points' positions; the normal
// is tangent 1 x tangent 2, the limit normal, facing like the patch.
// A point that does not reach the row has weight 0; with finite control points
// its term is a signed zero, which leaves the sums' bits unchanged (they start
// at +0 and never become -0), so no test is needed.

const int SOURCE_SURFACE = 0;
const int SOURCE_SIDE_SURFACE = 1;
const int SOURCE_OPENED_TEXCOORDS = 2;

uvec4 recordTexel(int source, int texel);
vec4 weightTexel(int source, int texel);
vec3 controlPosition(int source, uint point);
vec3 controlNormal(int source, uint point);

void addTerm(int source, uint point, float weight, inout vec3 position, inout vec3 normal)
{
    position += weight * controlPosition(source, point);
    normal += weight * controlNormal(source, point);
}

// The terms of four points of a row, in the points' order.
void addTexel(int source, uvec4 points, vec4 weights, inout vec3 position, inout vec3 normal)
{
    addTerm(source, points.x, weights.x, position, normal);
    addTerm(source, points.y, weights.y, position, normal);
    addTerm(source, points.z, weights.z, position, normal);
    addTerm(source, points.w, weights.w, position, normal);
}

void addLimitTerm(int source, uint point, float weight, float weight1, float weight2, inout vec3 position,
                  inout vec3 tangent1, inout vec3 tangent2)
{
    vec3 p = controlPosition(source, point);
    position += weight * p;
    tangent1 += weight1 * p;
    tangent2 += weight2 * p;
}

// The terms of four points of the three limit rows (w position, w1 and w2 the
// tangents), in the points' order.
void addLimitTexel(int source, uvec4 points, vec4 w, vec4 w1, vec4 w2, inout vec3 position, inout vec3 tangent1,
                   inout vec3 tangent2)
{
    addLimitTerm(source, points.x, w.x, w1.x, w2.x, position, tangent1, tangent2);
    addLimitTerm(source, points.y, w.y, w1.y, w2.y, position, tangent1, tangent2);
    addLimitTerm(source, points.z, w.z, w1.z, w2.z, position, tangent1, tangent2);
    addLimitTerm(source, points.w, w.w, w1.w, w2.w, position, tangent1, tangent2);
}

// The first weight texel of pattern row `row` of the patch whose record head
// is given: a row holds head.y texels (all three rows of a limit triple).
int firstWeightTexel(uvec4 head, int row)
{
    return int(head.x) + row * int(head.y);
}

// Texel q of a row that starts at weight texel first, on points.
void addRowTexel(int source, uvec4 points, int first, int q, inout vec3 position, inout vec3 normal)
{
    addTexel(source, points, weightTexel(source, first + q), position, normal);
}

// The texels of each row of a limit triple.
int limitRowTexels(uvec4 head)
{
    return int(head.y) / LIMIT_ROWS;
}

// Texel q of a limit row triple that starts at weight texel first, its rows
// rowTexels texels apart, on points.
void addLimitRowTexel(int source, uvec4 points, int first, int rowTexels, int q, inout vec3 position,
                      inout vec3 tangent1, inout vec3 tangent2)
{
    addLimitTexel(source, points, weightTexel(source, first + q), weightTexel(source, first + rowTexels + q),
                  weightTexel(source, first + 2 * rowTexels + q), position, tangent1, tangent2);
}

// Position and normal of the row, the points read from the patch's record.
void sumRow(int source, int patchNumber, int row, out vec3 position, out vec3 normal)
{
    int record = patchNumber * RECORD_TEXELS;
    uvec4 head = recordTexel(source, record);
    int first = firstWeightTexel(head, row);
    int count = int(head.z);
    position = vec3(0.0);
    normal = vec3(0.0);
    for (int q = 0; 4 * q < count; ++q)
        addRowTexel(source, recordTexel(source, record + 1 + q), first, q, position, normal);
}

// Limit position and limit normal of the row triple, the points read from
// the patch's record.
void sumLimitRow(int source, int patchNumber, int row, out vec3 position, out vec3 normal)
{
    int record = patchNumber * RECORD_TEXELS;
    uvec4 head = recordTexel(source, record);
    int first = firstWeightTexel(head, row);
    int rowTexels = limitRowTexels(head);
    int count = int(head.z);
    position = vec3(0.0);
    vec3 tangent1 = vec3(0.0);
    vec3 tangent2 = vec3(0.0);
    for (int q = 0; 4 * q < count; ++q)
        addLimitRowTexel(source, recordTexel(source, record + 1 + q), first, rowTexels, q, position, tangent1,
                         tangent2);
    normal = cross(tangent1, tangent2);
}

// The row as a limit triple (limit) or a plain row.
void sumPatchRow(int source, int patchNumber, int row, bool limit, out vec3 position, out vec3 normal)
{
    if (limit)
        sumLimitRow(source, patchNumber, row, position, normal);
    else
        sumRow(source, patchNumber, row, position, normal);
}

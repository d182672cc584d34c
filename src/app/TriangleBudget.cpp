#include "app/TriangleBudget.h"

int TriangleBudget::cappedLevel(long long trianglesAtLevel0, int level, long long maxTriangles)
{
    int fitting = 0;
    long long triangles = trianglesAtLevel0;
    // Each level has four times the triangles of the one below. Comparing
    // with a quarter of the budget never multiplies past the budget itself.
    while (fitting < level && triangles <= maxTriangles / 4) {
        triangles *= 4;
        ++fitting;
    }
    return fitting;
}

#include "bft/TableFile.h"

#include "bft/TableLayout.h"
#include "gpu/TextureLayout.h"
#include "mesh/PolyType.h"
#include "mesh/TextHelpers.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iomanip>

bool writeTableFile(const std::string& fileName, int maxValence, int polyType, int level,
                    const float* values, unsigned count)
{
    std::ofstream out(fileName, std::ios::out | std::ios::trunc);
    if (!out)
        return false;
    out << "// Organized as:\n"
        << "// +iMaxValence (int)\n"
        << "// +typePoly (int)\n"
        << "// +iSubdivisionLevel (int)\n"
        << "// +uiNumFloats (unsigned int)\n"
        << "// +[emptyLine]\n"
        << "// +Lots of float data\n";
    out << "iMaxValence=" << maxValence << "\n"
        << "typePoly=" << polyType << "\n"
        << "iSubdivisionLevel=" << level << "\n"
        << "uiNumFloats=" << count << "\n"
        << "\n";
    // Nine significant digits single out every float, so each value reads
    // back to the very float the generator computed; with fewer, the rounding
    // of the file adds to the rounding of the weighted sums on the GPU.
    out << std::setprecision(9);
    for (unsigned i = 0; i < count; ++i)
        out << values[i] << "\n";
    out.close();
    return !out.fail();
}

bool TableFileContents::allocate(unsigned count)
{
    delete[] values;
    values = nullptr;
    capacity = 0;
    numFloats = count;
    // The count comes from the file: without a bound, a few bytes could demand
    // up to 16 GB of zeroed memory (and overflow capacity).
    if (count > maxNumFloats)
        return false;
    nearSquareSize(count, true, width, height);
    const unsigned long long floats = 4ull * unsigned(width) * unsigned(height);
    values = new float[floats]();
    capacity = unsigned(floats);
    return true;
}

static bool startsWith(const char* line, const char* key)
{
    return std::strncmp(line, key, std::strlen(key)) == 0;
}

static bool applyPolyType(const char* line, TableFileContents& contents)
{
    int value = -1;
    if (std::sscanf(line, "typePoly=%d", &value) != 1)
        value = -1;
    if (value == PolyTypeTriangle) {
        contents.polyType = PolyTypeTriangle;
        contents.oneRingSize = TableLayout::oneRingSize(contents.maxValence);
        return true;
    }
    if (value == PolyTypeQuad) {
        contents.polyType = PolyTypeQuad;
        return true;
    }
    std::printf("Invalid PolyType found in file!");
    return false;
}

// Value lines go to the slot under the cursor; lines without a buffer (before
// the count) or past its end are dropped.
static void storeValue(const char* line, TableFileContents& contents, unsigned& cursor)
{
    if (contents.values == nullptr || cursor >= contents.capacity)
        return;
    float value = 0.0f;
    if (std::sscanf(line, "%f", &value) == 1)
        contents.values[cursor] = value;
    ++cursor;
}

// Handles one line; false when the file must be rejected at once.
static bool readTableLine(const char* line, TableFileContents& contents, unsigned& cursor,
                          bool& memoryFailed)
{
    if (startsWith(line, "iMaxValence=")) {
        std::sscanf(line, "iMaxValence=%d", &contents.maxValence);
    } else if (startsWith(line, "typePoly=")) {
        return applyPolyType(line, contents);
    } else if (startsWith(line, "iSubdivisionLevel=")) {
        std::sscanf(line, "iSubdivisionLevel=%d", &contents.subdivisionLevel);
    } else if (startsWith(line, "uiNumFloats=")) {
        unsigned count = 0;
        std::sscanf(line, "uiNumFloats=%u", &count);
        memoryFailed = !contents.allocate(count);
        cursor = 0;
    } else if (!startsWith(line, "//") && line[0] != '\0') {
        storeValue(line, contents, cursor);
    }
    return true;
}

bool readTableFileContents(const std::string& fileName, TableFileContents& contents)
{
    std::ifstream in(fileName, std::ios::in | std::ios::binary);
    if (!in)
        return false;
    char line[1024];
    unsigned cursor = 0;
    bool memoryFailed = false;
    while (readLine(in, line, sizeof line) > 0) {
        if (!readTableLine(line, contents, cursor, memoryFailed))
            return false;
    }
    if (contents.values == nullptr || memoryFailed || contents.polyType < 0
        || contents.oneRingSize < 0) {
        std::printf("Invalid Texsize, Invalid PolyType or Invalid OneRingSize!");
        return false;
    }
    return true;
}

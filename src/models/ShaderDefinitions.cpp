/*
 * Turns the constants of GpuLayout into #define text, so that shaders and C++ code work with the
 * same numbers, and builds the paths of shader files. layoutDefinitions() collects the lines
 * through define(), and prelude() pairs them with the shader folder. The text is made anew at each
 * call. The macro names are a contract with the shader files: a rename here must be made there as
 * well.
 */
#include "models/ShaderDefinitions.h"

#include "prep/GpuLayout.h"

#include <string>

namespace ShaderDefinitions {

// The extern declaration in the header gives this const external linkage. It is initialised at
// compile time, so static constructors elsewhere can already use it.
const char* const shaderRoot = "content/shader";

namespace {

// A long long holds both int and unsigned 32-bit values exactly: 0xFFFFFFFF with the suffix u is
// written as 4294967295u and not as -1.
void define(std::string& lines, const char* name, long long value, const char* suffix = "")
{
    lines += std::string("#define ") + name + " " + std::to_string(value) + suffix + "\n";
}

}  // namespace

std::string shaderFile(const char* relative, const std::string& rootDirectory)
{
    // For example, coarse/coarse.vert below the root "data" becomes
    // data/content/shader/coarse/coarse.vert.
    const std::string inRoot = std::string(shaderRoot) + "/" + relative;
    return rootDirectory.empty() ? inRoot : rootDirectory + "/" + inRoot;
}

std::string layoutDefinitions()
{
    std::string lines;
    define(lines, "LEVEL_COUNT", GpuLayout::levelCount);
    define(lines, "RECORD_TEXELS", GpuLayout::recordTexels);
    define(lines, "MAX_CONTROL_POINTS", GpuLayout::maxControlPoints);
    define(lines, "CONTROL_POINT_TEXELS", GpuLayout::controlPointTexels);
    // The suffix makes the literal a uint in GLSL, so it combines with uint words without a cast.
    define(lines, "NO_JOB", GpuLayout::noJob, "u");
    define(lines, "WORK_GROUP_SIZE", GpuLayout::workGroupSize);
    define(lines, "ROWS_PER_INVOCATION", GpuLayout::rowsPerInvocation);
    define(lines, "BONE_COUNT", GpuLayout::boneCount);
    define(lines, "FEATURE_CORNER0", GpuLayout::featureCorner0);
    define(lines, "FEATURE_EDGE0", GpuLayout::featureEdge0);
    define(lines, "FEATURE_INSIDE", GpuLayout::featureInside);
    define(lines, "SEAM_TEXELS", GpuLayout::seamTexelsPerPatch);
    define(lines, "SEAM_OWNER_SHIFT", GpuLayout::seamOwnerShift);
    define(lines, "SEAM_SAME_DIRECTION", GpuLayout::seamSameDirection, "u");
    define(lines, "SEAM_FEATURE_MASK", GpuLayout::seamFeatureMask, "u");
    define(lines, "DRAW_RECORD_TEXELS", GpuLayout::drawRecordTexels);
    define(lines, "SURFACE_FLOATS", GpuLayout::surfaceFloats);
    define(lines, "LIMIT_ROWS", GpuLayout::limitRowsPerVertex);
    define(lines, "BOUNDS_TEXELS", GpuLayout::boundsTexels);
    // Written without define(), whose long long parameter would cut off a fraction; the
    // parentheses keep the value a single operand even with a minus sign.
    lines += "#define CULL_NO_CONE (" + std::to_string(GpuLayout::cullNoCone) + ")\n";
    define(lines, "CULL_HEADER_WORDS", GpuLayout::cullHeaderWords);
    define(lines, "CULL_COUNT_WORD", GpuLayout::cullCountWord);
    define(lines, "CULL_NEAR_WORD", GpuLayout::cullNearWord);
    define(lines, "CULL_CHUNK", GpuLayout::cullChunk);
    define(lines, "CULL_IN_FRUSTUM", GpuLayout::cullInFrustum, "u");
    define(lines, "CULL_HIDDEN_SIDE", GpuLayout::cullHiddenSide, "u");
    define(lines, "VISIBLE_WANTED", GpuLayout::visibleWanted, "u");
    define(lines, "VISIBLE_DONE", GpuLayout::visibleDone, "u");
    define(lines, "ADAPTIVE_HEADER_WORDS", GpuLayout::adaptiveHeaderWords);
    define(lines, "ADAPTIVE_COMMAND_WORDS", GpuLayout::adaptiveCommandWords);
    define(lines, "ADAPTIVE_NEAR_WORD", GpuLayout::adaptiveNearWord);
    define(lines, "ADAPTIVE_START_WORD", GpuLayout::adaptiveStartWord);
    define(lines, "ADAPTIVE_COUNT_WORD", GpuLayout::adaptiveCountWord);
    define(lines, "ADAPTIVE_FIELD_BITS", GpuLayout::adaptiveFieldBits);
    define(lines, "ADAPTIVE_FIELD_MASK", GpuLayout::adaptiveFieldMask, "u");
    define(lines, "ADAPTIVE_KEPT", GpuLayout::adaptiveKept, "u");
    define(lines, "ADAPTIVE_FLAG_SHIFT", GpuLayout::adaptiveFlagShift);
    define(lines, "ADAPTIVE_NO_PATCH", GpuLayout::adaptiveNoPatch, "u");
    define(lines, "DIFFUSE_MAP_UNIT", GpuLayout::diffuseMapUnit);
    return lines;
}

ShaderPrelude prelude()
{
    return ShaderPrelude{shaderRoot, layoutDefinitions()};
}

}  // namespace ShaderDefinitions

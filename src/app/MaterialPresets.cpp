/*
 * Looks up a preset by index in two parallel tables, one of colours and shininess and one of
 * names. select copies a row into the caller's Material and touches no OpenGL state, so the result
 * shows only once the material is loaded with apply. Both lookups check the index against count
 * first.
 */
#include "app/MaterialPresets.h"

namespace {

// Colours are stored as RGB only; opaque adds the alpha when a preset is selected.
struct Preset {
    float ambient[3];
    float diffuse[3];
    float specular[3];
    // Keep it within 0 to 1, since OpenGL accepts shininess from 0 to 128 only.
    float shininessCoefficient;  // times 128 gives OpenGL shininess
};

// Row i belongs to kNames[i], and the index constants in the class count on this order, so rows
// must move in both tables together. If count grows without a new row, the missing one is silently
// filled with zeros.
const Preset kPresets[MaterialPresets::count] = {
    {{0.0215f, 0.1745f, 0.0215f}, {0.07568f, 0.61424f, 0.07568f}, {0.633f, 0.727811f, 0.0633f}, 0.6f},
    {{0.135f, 0.2225f, 0.1575f}, {0.54f, 0.89f, 0.063f}, {0.316228f, 0.0316228f, 0.316228f}, 0.1f},
    {{0.05375f, 0.05f, 0.0625f}, {0.18275f, 0.17f, 0.22525f}, {0.332741f, 0.328634f, 0.346435f}, 0.3f},
    {{0.25f, 0.20725f, 0.20725f}, {1.0f, 0.829f, 0.829f}, {0.296648f, 0.296648f, 0.296648f}, 0.088f},
    {{0.1745f, 0.01175f, 0.01175f}, {0.61424f, 0.04136f, 0.04136f}, {0.727811f, 0.626959f, 0.626959f}, 0.6f},
    {{0.1f, 0.18725f, 0.1745f}, {0.396f, 0.74151f, 0.69102f}, {0.297254f, 0.30829f, 0.306678f}, 0.1f},
    {{0.329412f, 0.223529f, 0.027451f}, {0.780392f, 0.568627f, 0.113725f}, {0.992157f, 0.941176f, 0.807843f}, 0.21794872f},
    {{0.2125f, 0.1275f, 0.054f}, {0.714f, 0.4284f, 0.18144f}, {0.393548f, 0.271906f, 0.166721f}, 0.2f},
    {{0.25f, 0.25f, 0.25f}, {0.4f, 0.4f, 0.4f}, {0.774597f, 0.774597f, 0.774597f}, 0.6f},
    {{0.19125f, 0.0735f, 0.0225f}, {0.7038f, 0.27048f, 0.0828f}, {0.256777f, 0.137622f, 0.086014f}, 0.1f},
    {{0.24725f, 0.1995f, 0.0745f}, {0.75164f, 0.60648f, 0.22648f}, {0.628281f, 0.555802f, 0.366065f}, 0.4f},
    {{0.19225f, 0.19225f, 0.19225f}, {0.50754f, 0.50754f, 0.50754f}, {0.508273f, 0.508273f, 0.508273f}, 0.4f},
    {{0.0f, 0.0f, 0.0f}, {0.01f, 0.01f, 0.01f}, {0.5f, 0.5f, 0.5f}, 0.25f},
    {{0.0f, 0.1f, 0.06f}, {0.0f, 0.5098039f, 0.5098039f}, {0.50196075f, 0.50196075f, 0.50196075f}, 0.25f},
    {{0.0f, 0.0f, 0.0f}, {0.1f, 0.35f, 0.1f}, {0.45f, 0.55f, 0.45f}, 0.25f},
    {{0.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f}, {0.7f, 0.6f, 0.6f}, 0.25f},
    {{0.0f, 0.0f, 0.0f}, {0.55f, 0.55f, 0.55f}, {0.7f, 0.7f, 0.7f}, 0.25f},
    {{0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.0f}, {0.6f, 0.6f, 0.5f}, 0.25f},
    {{0.02f, 0.02f, 0.02f}, {0.01f, 0.01f, 0.01f}, {0.4f, 0.4f, 0.4f}, 0.078125f},
    {{0.0f, 0.05f, 0.05f}, {0.4f, 0.5f, 0.5f}, {0.04f, 0.7f, 0.7f}, 0.078125f},
    {{0.0f, 0.05f, 0.0f}, {0.4f, 0.5f, 0.4f}, {0.04f, 0.7f, 0.04f}, 0.078125f},
    {{0.05f, 0.0f, 0.0f}, {0.5f, 0.4f, 0.4f}, {0.7f, 0.04f, 0.04f}, 0.078125f},
    {{0.05f, 0.05f, 0.05f}, {0.5f, 0.5f, 0.5f}, {0.7f, 0.7f, 0.7f}, 0.078125f},
    {{0.05f, 0.05f, 0.0f}, {0.5f, 0.5f, 0.4f}, {0.7f, 0.7f, 0.04f}, 0.078125f},
};

// A missing entry at the end would be a null pointer, not a compile error.
const char* const kNames[MaterialPresets::count] = {
    "EMERALD",       "JADE",          "OBSIDIAN",       "PEARL",         "RUBY",         "TURQUOISE",
    "BRASS",         "BRONZE",        "CHROME",         "COPPER",        "GOLD",         "SILVER",
    "BLACK_PLASTIC", "CYAN_PLASTIC",  "GREEN_PLASTIC",  "RED_PLASTIC",   "WHITE_PLASTIC", "YELLOW_PLASTIC",
    "BLACK_RUBBER",  "CYAN_RUBBER",   "GREEN_RUBBER",   "RED_RUBBER",    "WHITE_RUBBER", "YELLOW_RUBBER",
};

// Reads exactly three floats. Alpha 1 matters most for the diffuse colour, whose alpha becomes
// that of the lit vertex.
Vec4 opaque(const float* rgb)
{
    return Vec4(rgb[0], rgb[1], rgb[2], 1.0f);
}

}  // namespace

bool MaterialPresets::select(Material& material, int index)
{
    // Checked before the first write, so a refused index leaves no half-changed material.
    if (index < 0 || index >= count)
        return false;
    const Preset& p = kPresets[index];
    material.ambient = opaque(p.ambient);
    material.diffuse = opaque(p.diffuse);
    material.specular = opaque(p.specular);
    // For example 0.6 gives 76.8 and 0.078125 gives 10.
    material.shininess = p.shininessCoefficient * 128.0f;
    return true;
}

const char* MaterialPresets::name(int index)
{
    // Index 23 is the last valid one; -1 and 24 give null, which callers must check before using
    // the text.
    return index >= 0 && index < count ? kNames[index] : nullptr;
}

// The array is static, so the pointer stays valid and must not be freed. No null entry marks its
// end; callers stop at count.
const char* const* MaterialPresets::names()
{
    return kNames;
}

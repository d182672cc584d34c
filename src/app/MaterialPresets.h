#pragma once
#include "framework/Material.h"

// The 24 preset front-face materials (the classic table of measured metals,
// gems, plastics and rubbers) and loading a Material into OpenGL. The preset
// names are also the option texts of the panel's material list, in this order.
class MaterialPresets {
public:
    static const int count = 24;
    static const int jade = 1;
    static const int blackPlastic = 12;

    // Sets the four fields of material to preset index; an index outside
    // 0 ... 23 leaves the material unchanged and returns false.
    static bool select(Material& material, int index);
    // Name of preset index ("EMERALD" ... "YELLOW_RUBBER"); null outside the range.
    static const char* name(int index);
    // All names in preset order (count entries).
    static const char* const* names();

    // glMaterialfv for the front faces: ambient, diffuse, specular, shininess.
    static void apply(const Material& material);
};

#pragma once
// How texture coordinates follow the subdivision, with the names the command
// lines use. Each rule is one of OpenSubdiv's face-varying interpolation
// options, so its refinement is the reference of ours:
//   linear  - linear everywhere (FVAR_LINEAR_ALL), the default;
//   corners - smooth, seam corners kept where they are (FVAR_LINEAR_CORNERS_ONLY);
//   smooth  - smooth everywhere, seams refined by the boundary rules (FVAR_LINEAR_NONE).

#include <cstring>
#include <initializer_list>

enum class UvInterpolation { linear, corners, smooth };

inline const char* uvInterpolationName(UvInterpolation rule)
{
    switch (rule) {
    case UvInterpolation::corners:
        return "corners";
    case UvInterpolation::smooth:
        return "smooth";
    default:
        return "linear";
    }
}

// False, with rule unchanged, for a name that is none of the three.
inline bool parseUvInterpolation(const char* name, UvInterpolation& rule)
{
    for (UvInterpolation r : {UvInterpolation::linear, UvInterpolation::corners, UvInterpolation::smooth}) {
        if (name && std::strcmp(name, uvInterpolationName(r)) == 0) {
            rule = r;
            return true;
        }
    }
    return false;
}

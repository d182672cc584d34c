#pragma once
// A check of a PLY file's header before Assimp reads the file. Assimp's PLY
// reader runs past the end of a file whose header never ends, and loops
// without end on some malformed property lines; a header that passes here
// has only the lines the format defines:
//   ply / format ascii|binary_little_endian|binary_big_endian 1.0 /
//   comment ... / obj_info ... / element NAME COUNT /
//   property TYPE NAME / property list TYPE TYPE NAME / end_header
// with the scalar types char uchar short ushort int uint float double and
// their sized names (int8 ... float64). No OpenGL, no Assimp.
#include <string>

// True when the file at path does not start with "ply" in any case (not a
// PLY header: left to the reader) or has a well-formed header within its first 64 KB;
// otherwise false with the reason and the header line it names.
bool plyHeaderIsWellFormed(const std::string& path, std::string& reason);

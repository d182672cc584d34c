#pragma once
// Shared shader files: a shader names a file of common helpers with one line
//     #pragma include "common/texel_addressing.glsl"
// and expandShaderIncludes() puts that file's text into the source before it
// is compiled. No OpenGL: the files are read through a caller's reader, so the
// expansion runs (and is tested) without a context.
//
// Why a pragma: the GLSL preprocessor must ignore a pragma it does not know,
// so a shader file with this line is still valid GLSL for any compiler or tool
// that reads it directly, and the line cannot be mistaken for a commented-out
// statement or for prose in a comment, as a "// #include" line could.
//
// Rules of the expansion:
// - The name is resolved against the include root (the folder of shared
//   files a ShaderPrelude names, below a pool's root directory when a pool
//   builds the program).
// - The included texts go right after the header of the file, the run of
//   #version and #extension lines at its top (blank and // comment lines may
//   sit among them), so #version stays first. They keep the order of their
//   directives; a file named twice is inserted once.
// - Each directive line becomes an empty line, and "#line" directives keep the
//   compiler's line numbers true: a message inside the k-th included file
//   names source string k and that file's own lines; the rest of the shader
//   keeps source string 0 and its own lines. The directives follow the
//   meaning of the file's #version: below 330, "#line n" numbers the next
//   line n + 1.
// - An included file may not include another one.
// - The directive is found by its text alone: the preprocessor does not run
//   first, so a directive inside a block comment or a false #if still counts.
// - Definitions given by the caller (lines such as "#define NAME value", the
//   constants the program shares with its host code) go right after the
//   header, before the included texts, so the shader and its included files
//   can use them; the compiler's line numbers stay true as above.
// - A source without directives, given no definitions, comes back unchanged.

#include <functional>
#include <string>

// What the owner of a set of programs hands to every shader file it loads:
// the folder the include directives resolve below ("" for the working
// directory) and the definitions put before the code. A value, so two owners
// with different folders or definitions build side by side.
struct ShaderPrelude {
    std::string includeRoot;
    std::string definitions;
};

// Reads the file at path into text; false when it is missing, unreadable or empty.
using ShaderFileReader = std::function<bool(const std::string& path, std::string& text)>;

// Expands every include directive of source. On failure, returns false with a
// one-line message (no line end) and leaves expanded unspecified.
bool expandShaderIncludes(const std::string& source, const std::string& includeRoot,
                          const ShaderFileReader& readFile, std::string& expanded,
                          std::string& message, const std::string& definitions = std::string());

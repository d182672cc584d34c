#pragma once
// GLSL shader objects (ARB shader-object interface). A shader loads its source
// from a file or a string, compiles it and prints a non-empty info log in a
// framed block, so warnings appear too. Create a VertexShader, GeometryShader
// FragmentShader or ComputeShader; the bare base has no GL object. Needs a current GL context.
// A shader file takes shared helpers from other files with a line such as
//     #pragma include "common/texel_addressing.glsl"
// A pragma, because every GLSL compiler and tool must ignore one it does not
// know: the file stays valid GLSL as it lies on disk (ShaderPrelude.h).

#include "gpu/ShaderPrelude.h"

#include <GL/glew.h>

#include <string>

class ShaderObject {
public:
    enum Type { vertexType = 0, geometryType = 1, fragmentType = 2, unknownType = 3, computeType = 4 };

    ShaderObject() = default;
    virtual ~ShaderObject();
    ShaderObject(const ShaderObject&) = delete;
    ShaderObject& operator=(const ShaderObject&) = delete;

    // Whole file as zero-terminated text (delete[] it), or null when the path is
    // null or the file cannot be opened or is empty.
    static char* readFile(const char* path);

    // Source text with every "%%" turned into "%"; all other characters, other
    // percent sequences included, stay as they are. Null on null input;
    // delete[] the result.
    static char* expandPercentSigns(const char* text);

    // Reads the file, inserts the prelude's definitions and the shared files
    // it includes (read from below the prelude's include root, each time, so a
    // reload sees their edits), expands "%%", compiles, prints the log; false
    // (with a message) when the file or an included file is unreadable or the
    // source does not compile.
    bool loadFromFile(const char* path, const ShaderPrelude& prelude = ShaderPrelude());
    // Compiles the given source and prints the log; false on null text or a
    // failed compile.
    bool compileSource(const char* text);

    // Prints a non-empty info log framed and titled by the shader type; returns
    // true only when there was nothing to print.
    bool printInfoLog() const;

    GLhandleARB getHandle() const { return handle; }
    int getType() const { return type; }

protected:
    GLhandleARB handle = 0;
    int type = unknownType;

private:
    bool compile(const char* text);
};

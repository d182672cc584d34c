/*
 * Turns shader source into a compiled GL object. loadFromFile() chains the steps: readFile()
 * fetches the text, expandShaderIncludes() merges definitions and shared files,
 * expandPercentSigns() collapses doubled percent signs, and compile() hands the result to the
 * driver. compileSource() goes straight to compile(), so its text gets neither includes nor
 * percent handling. Both paths print the info log whether or not the compile succeeded.
 */
#include "gpu/ShaderObject.h"

#include <cstdio>
#include <cstring>
#include <string>

ShaderObject::~ShaderObject()
{
    if (handle != 0)
        glDeleteObjectARB(handle);
}

char* ShaderObject::readFile(const char* path)
{
    if (path == nullptr)
        return nullptr;
    std::FILE* file = std::fopen(path, "r");
    if (file == nullptr)
        return nullptr;
    // Stays -1 when seeking fails, so that failure and an empty file both end in the null result.
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        length = std::ftell(file);
    char* text = nullptr;
    if (length >= 1 && std::fseek(file, 0, SEEK_SET) == 0)
        text = new char[static_cast<std::size_t>(length) + 1];
    if (text != nullptr) {
        // Text mode may shorten the content (line-end translation), so the text
        // ends where reading stopped.
        const std::size_t read = std::fread(text, 1, static_cast<std::size_t>(length), file);
        text[read] = '\0';
    }
    std::fclose(file);
    return text;
}

// Shader files write a percent sign as "%%". The text itself is never used as
// a format string: a stray "%s" or "%n" must stay harmless text.
char* ShaderObject::expandPercentSigns(const char* text)
{
    if (text == nullptr)
        return nullptr;
    const std::size_t length = std::strlen(text);
    // The output never outgrows the input, so the input length plus a terminator is enough.
    char* expanded = new char[length + 1];
    std::size_t out = 0;
    for (std::size_t in = 0; in < length; ++in) {
        expanded[out++] = text[in];
        // Reading in + 1 stays in bounds, since at the last character it meets the terminator.
        // Pairs are taken from the left: "%%%" gives "%%", one for the pair and one for the single
        // sign left over.
        if (text[in] == '%' && text[in + 1] == '%')
            ++in;
    }
    expanded[out] = '\0';
    return expanded;
}

bool ShaderObject::compile(const char* text)
{
    if (handle == 0)
        return false;
    const GLcharARB* source = text;
    // With no length array, GL reads the source up to its terminator.
    glShaderSourceARB(handle, 1, &source, nullptr);
    glCompileShaderARB(handle);
    GLint compiled = 0;
    glGetObjectParameterivARB(handle, GL_OBJECT_COMPILE_STATUS_ARB, &compiled);
    printInfoLog();
    return compiled != 0;
}

namespace {

bool readIncludedFile(const std::string& path, std::string& text)
{
    // An empty shared file comes back as null too and so fails the include.
    char* content = ShaderObject::readFile(path.c_str());
    if (content == nullptr)
        return false;
    text = content;
    delete[] content;
    return true;
}

}  // namespace

bool ShaderObject::loadFromFile(const char* path, const ShaderPrelude& prelude)
{
    const char* shownPath = path != nullptr ? path : "(null)";
    char* text = readFile(path);
    if (text == nullptr) {
        std::printf("Could not retrieve FileContents from file %s!\n", shownPath);
        return false;
    }
    std::string withIncludes;
    std::string message;
    const bool included =
        expandShaderIncludes(text, prelude.includeRoot, readIncludedFile, withIncludes, message, prelude.definitions);
    delete[] text;
    if (!included) {
        std::printf("%s\nFailed to Load Shader: %s!\n", message.c_str(), shownPath);
        return false;
    }
    // Runs after the includes are merged, so doubled signs in definitions and shared files
    // collapse as well.
    char* source = expandPercentSigns(withIncludes.c_str());
    const bool compiled = compile(source);
    delete[] source;
    if (!compiled) {
        std::printf("Failed to Load Shader: %s!\n", shownPath);
        return false;
    }
    return true;
}

bool ShaderObject::compileSource(const char* text)
{
    if (text == nullptr)
        return false;
    return compile(text);
}

static const char* typeTitle(int type)
{
    switch (type) {
    case ShaderObject::vertexType:
        return "Vertex Shader:\n";
    case ShaderObject::geometryType:
        return "Geometry Shader:\n";
    case ShaderObject::fragmentType:
        return "Fragment Shader:\n";
    case ShaderObject::computeType:
        return "Compute Shader:\n";
    default:
        return "UNKNOWN SHADER-TYPE:\n";
    }
}

bool ShaderObject::printInfoLog() const
{
    if (handle == 0)
        return true;
    GLint length = 0;
    glGetObjectParameterivARB(handle, GL_OBJECT_INFO_LOG_LENGTH_ARB, &length);
    // The reported length counts the terminator, so 1 means an empty log.
    if (length < 2)
        return true;
    char* log = new char[static_cast<std::size_t>(length) + 1];
    GLsizei written = 0;
    glGetInfoLogARB(handle, length, &written, log);
    // written leaves out the terminator. A count out of range falls back to an empty string, and
    // the extra byte allocated above keeps index length valid.
    log[written >= 0 && written <= length ? written : 0] = '\0';
    std::fputs("\n**********************************************\n", stdout);
    std::fputs(typeTitle(type), stdout);
    std::fputs("**********************************************\n", stdout);
    std::fputs(log, stdout);
    delete[] log;
    return false;
}

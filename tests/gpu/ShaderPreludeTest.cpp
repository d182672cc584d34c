// Include expansion of shader text over an in-memory file set: where the
// shared text lands, the line numbering around it, and each refusal with its
// message.
#include "gpu/ShaderPrelude.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Runs expandShaderIncludes over literal sources and compares the expanded text, or the message of
// a refusal, character by character. Included files come from a fixed map through a
// RecordingReader, which also notes the paths asked for, so a case can show which files were read
// and in which order. Each case makes its own reader and output strings, so nothing carries over
// between rows. Neither the disk nor a GL context is involved.
const std::string kHeader = "#version 120\n#extension GL_EXT_gpu_shader4 : require\n";

// The file set every case reads from, keyed by full path.
const std::map<std::string, std::string> kFiles = {
    {"root/common/a.glsl", "int a() { return 1; }\n"},
    {"root/common/b.glsl", "int b() { return 2; }"},  // no line end at the end
    {"root/common/nested.glsl", "#pragma include \"common/a.glsl\"\nint c() { return a(); }\n"},
};

// Stands in for the disk: it answers from kFiles and keeps a record of the requests.
class RecordingReader {
public:
    // The returned function holds a pointer to this object, so the object must outlive it and must
    // not move while it is in use.
    ShaderFileReader reader()
    {
        return [this](const std::string& path, std::string& text) {
            // Recorded before the lookup, so a path that is not found shows up too.
            paths.push_back(path);
            const auto found = kFiles.find(path);
            if (found == kFiles.end())
                return false;
            text = found->second;
            return true;
        };
    }
    // Kept in request order with repeats, which is how a second read of the same file would be
    // noticed.
    std::vector<std::string> paths;
};

TEST(ShaderPreludeTest, IncludedTextFollowsTheHeaderWithTrueLineNumbers)
{
    const struct {
        const char* name;
        std::string source;
        std::string expected;
        std::vector<std::string> reads;
    } cases[] = {
        {"no directive: unchanged", kHeader + "void main() {}\n", kHeader + "void main() {}\n", {}},
        {"no directive, no header", "void main() {}", "void main() {}", {}},
        {"after #version and #extension",
         kHeader + "#pragma include \"common/a.glsl\"\nvoid main() {}\n",
         kHeader + "#line 0 1\nint a() { return 1; }\n#line 2 0\n\nvoid main() {}\n",
         {"root/common/a.glsl"}},
        {"directive below code still lands after the header",
         "#version 120\n// comment\n\nvoid f() {}\n  #  pragma   include   \"common/a.glsl\"  \n",
         "#version 120\n#line 0 1\nint a() { return 1; }\n#line 1 0\n// comment\n\nvoid f() {}\n\n",
         {"root/common/a.glsl"}},
        {"header with comments between the directives",
         "#version 120\n// note\n#extension GL_EXT_gpu_shader4 : require\n#pragma include \"common/b.glsl\"\nx\n",
         "#version 120\n// note\n#extension GL_EXT_gpu_shader4 : require\n"
         "#line 0 1\nint b() { return 2; }\n#line 3 0\n\nx\n",
         {"root/common/b.glsl"}},
        {"two files in directive order, a repeat inserted once",
         kHeader + "#pragma include \"common/b.glsl\"\n#pragma include \"common/a.glsl\"\n"
                   "#pragma include \"common/b.glsl\"\nvoid main() {}\n",
         kHeader + "#line 0 1\nint b() { return 2; }\n#line 0 2\nint a() { return 1; }\n#line 2 0\n"
                   "\n\n\nvoid main() {}\n",
         {"root/common/b.glsl", "root/common/a.glsl"}},
        {"from version 330 on, #line names the next line itself",
         "#version 330 compatibility\n#pragma include \"common/a.glsl\"\nvoid main() {}\n",
         "#version 330 compatibility\n#line 1 1\nint a() { return 1; }\n#line 2 0\n\nvoid main() {}\n",
         {"root/common/a.glsl"}},
        {"no header at all",
         "#pragma include \"common/a.glsl\"\nvoid main() {}\n",
         "#line 0 1\nint a() { return 1; }\n#line 0 0\n\nvoid main() {}\n", {"root/common/a.glsl"}},
        {"header ends the file without a line end",
         "#pragma include \"common/a.glsl\"\n#version 120",
         "\n#version 120\n#line 0 1\nint a() { return 1; }\n#line 2 0\n", {"root/common/a.glsl"}},
        {"Windows line ends are kept",
         "#version 120\r\n#pragma include \"common/a.glsl\"\r\nx\r\n",
         "#version 120\r\n#line 0 1\nint a() { return 1; }\n#line 1 0\n\r\nx\r\n",
         {"root/common/a.glsl"}},
        {"other pragmas and words stay",
         kHeader + "#pragma optimize(off)\n#pragma includes \"x\"\n// #pragma include \"common/a.glsl\"\n",
         kHeader + "#pragma optimize(off)\n#pragma includes \"x\"\n// #pragma include \"common/a.glsl\"\n",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingReader files;
        std::string expanded;
        std::string message;
        // The message is printed only if the expansion is refused, to name the cause.
        EXPECT_TRUE(expandShaderIncludes(c.source, "root", files.reader(), expanded, message)) << message;
        EXPECT_EQ(expanded, c.expected);
        // The repeated directive must not read its file again, and sources without a directive
        // must read nothing.
        EXPECT_EQ(files.paths, c.reads);
    }
}

TEST(ShaderPreludeTest, DefinitionsFollowTheHeaderBeforeTheIncludedText)
{
    const std::string defines = "#define A 1\n#define B 2u\n";
    const struct {
        const char* name;
        std::string source;
        std::string definitions;
        std::string expected;
    } cases[] = {
        {"no directive: the definitions alone, then the file's own lines",
         kHeader + "void main() {}\n", defines, kHeader + defines + "#line 2 0\nvoid main() {}\n"},
        {"before the included text, which may use them",
         kHeader + "#pragma include \"common/a.glsl\"\nvoid main() {}\n", defines,
         kHeader + defines + "#line 0 1\nint a() { return 1; }\n#line 2 0\n\nvoid main() {}\n"},
        {"a last definition without a line end gets one",
         "#version 330 core\nvoid main() {}\n", "#define A 1",
         "#version 330 core\n#define A 1\n#line 2 0\nvoid main() {}\n"},
        {"no header: the definitions open the source", "void main() {}\n", defines,
         defines + "#line 0 0\nvoid main() {}\n"},
        {"no definitions: unchanged", kHeader + "void main() {}\n", "", kHeader + "void main() {}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingReader files;
        std::string expanded;
        std::string message;
        // The definitions are an optional last argument; the other tests leave it out and get
        // none.
        EXPECT_TRUE(expandShaderIncludes(c.source, "root", files.reader(), expanded, message, c.definitions))
            << message;
        EXPECT_EQ(expanded, c.expected);
    }
}

TEST(ShaderPreludeTest, IncludeRootJoinsTheName)
{
    // A slash is added only if the root lacks one. An empty root gets none, since "/common/a.glsl"
    // would turn the relative name into an absolute path.
    const struct {
        const char* root;
        const char* path;
    } cases[] = {
        {"root", "root/common/a.glsl"},
        {"root/", "root/common/a.glsl"},
        {"", "common/a.glsl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root);
        RecordingReader files;
        std::string expanded;
        std::string message;
        // The result is ignored on purpose: with the empty root the path is not in kFiles and the
        // expansion fails, but the reader has already recorded what was asked for.
        expandShaderIncludes(kHeader + "#pragma include \"common/a.glsl\"\n", c.root, files.reader(),
                             expanded, message);
        EXPECT_EQ(files.paths, std::vector<std::string>{c.path});
    }
}

TEST(ShaderPreludeTest, RefusalsNameTheirCause)
{
    const struct {
        const char* name;
        std::string source;
        std::string message;
    } cases[] = {
        {"missing file", kHeader + "#pragma include \"common/a.glsl\"\n#pragma include \"common/gone.glsl\"\n",
         "Could not read include file root/common/gone.glsl!"},
        {"nested include", kHeader + "#pragma include \"common/nested.glsl\"\n",
         "Include file root/common/nested.glsl names another include file; shared files cannot include!"},
        {"no quotes", kHeader + "#pragma include common/a.glsl\n",
         "Malformed include directive on line 3: #pragma include common/a.glsl"},
        {"no name", "#pragma include\n", "Malformed include directive on line 1: #pragma include"},
        {"empty name", "#pragma include \"\"\n", "Malformed include directive on line 1: #pragma include \"\""},
        {"unclosed quote", "#pragma include \"common/a.glsl\n",
         "Malformed include directive on line 1: #pragma include \"common/a.glsl"},
        {"text after the name", "#pragma include \"common/a.glsl\" x\n",
         "Malformed include directive on line 1: #pragma include \"common/a.glsl\" x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingReader files;
        std::string expanded;
        std::string message;
        EXPECT_FALSE(expandShaderIncludes(c.source, "root", files.reader(), expanded, message));
        // The text is compared in full because the message is all the caller gets to find the
        // faulty file or line.
        EXPECT_EQ(message, c.message);
    }
}

}  // namespace

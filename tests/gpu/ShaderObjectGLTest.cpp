// Shader and program objects: loading files, the framed compile log, link
// failures, uniforms, and percent signs in shader text.
#include "gpu/FragmentShader.h"
#include "gpu/GeometryShader.h"
#include "gpu/ProgramObject.h"
#include "gpu/ShaderPackage.h"
#include "gpu/VertexShader.h"

#include "GLTestContext.h"
#include "ShaderFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Exercises shader and program objects against a live GL context and compares return values,
// captured output and GL state with what each case expects. Sources come from literals or from
// files in a temporary directory, and pass from loading through compiling to attaching, linking
// and reading uniforms back. The fixture obtains the context before a test body creates any GL
// object, while the text expansion test does without it. Loads run inside capturedOutput where
// their messages matter, because the wording and framing of the log are part of what is checked.
const std::string kStars = "**********************************************\n";

// The title must bring its own line end, as in "Vertex Shader:\n", because only the star lines
// carry one. The result is an empty line, stars, the title and stars again, and the log text
// follows it.
std::string framedHeader(const char* title)
{
    return "\n" + kStars + title + kStars;
}

// compare() clamps the count to the text's length, so a text shorter than the prefix compares
// unequal instead of reading past its end. An empty prefix matches any text.
bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The size check has to come first: the subtraction is unsigned and would wrap for a text shorter
// than the suffix, and compare() throws for a start beyond the end. An empty suffix matches any
// text.
bool endsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size()
        && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The directory is a member, so it exists before SetUp runs and outlives the shaders a test body
// declares. A fatal failure in SetUp keeps the body from running, so no test makes GL calls
// without a context.
class ShaderObjectGLTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(requireGLContext());
        ASSERT_FALSE(files.path().empty());
    }

    TemporaryDirectory files;
};

TEST(ShaderTextTest, OnlyDoublePercentSignsAreExpanded)
{
    // Pairs are taken from left to right and each becomes one sign. In "%%%" the first two give
    // "%" and the third stays alone, which makes "%%"; "%%%%" is two pairs and gives "%%" as well.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"a %% b", "a % b"},
        {"%%%", "%%"},
        {"%%%%", "%%"},
        {"%s %n %d %", "%s %n %d %"},
        {"", ""},
    };
    for (const auto& c : cases) {
        // The caller owns the returned array and must release it with delete[], hence the array
        // form of unique_ptr. Empty text still yields an array, holding just the terminator.
        std::unique_ptr<char[]> expanded(ShaderObject::expandPercentSigns(c.text));
        ASSERT_NE(expanded, nullptr);
        EXPECT_STREQ(expanded.get(), c.expected) << "from \"" << c.text << "\"";
    }
    // Null is passed through as null, which keeps it distinct from the empty text above.
    EXPECT_EQ(ShaderObject::expandPercentSigns(nullptr), nullptr);
}

TEST_F(ShaderObjectGLTest, LoadFromFileReportsEachOutcome)
{
    const std::string missing = files.path() + "/missing.vert";
    const std::string empty = files.write("empty.vert", "");
    // An unknown extension with "warn" compiles with a warning in the log. Mesa's
    // shader cache skips the compiler, and with it the warnings, for a text it has
    // seen before, so the text names this run's directory.
    const std::string warning = files.write(
        "warning.vert", "#version 120\n#extension GL_VELTRIA_not_there : warn\n// " + files.path()
                            + "\nvoid main() { gl_Position = ftransform(); }\n");
    const std::string broken =
        files.write("broken.frag", "#version 120\nvoid main() { gl_FragColor = vec4(1.0) }\n");
    const std::string clean = files.write("clean.frag", kPlainFragmentSource);

    // The path is a reference, so the strings declared above must outlive the table. An empty
    // expectedStart means that the load prints nothing at all; an empty expectedEnd leaves the end
    // of the output open. An empty file counts as unreadable and gives the same message as a
    // missing one.
    struct Case {
        const char* name;
        const std::string& path;
        bool fragment;
        bool expectedResult;
        std::string expectedStart;
        std::string expectedEnd;
    };
    const Case cases[] = {
        {"missing file", missing, false, false,
         "Could not retrieve FileContents from file " + missing + "!\n", ""},
        {"empty file", empty, false, false,
         "Could not retrieve FileContents from file " + empty + "!\n", ""},
        {"warnings", warning, false, true, framedHeader("Vertex Shader:\n"), ""},
        {"syntax error", broken, true, false, framedHeader("Fragment Shader:\n"),
         "Failed to Load Shader: " + broken + "!\n"},
        {"clean source", clean, true, true, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ShaderObject> shader;
        // The class decides the shader stage, and with it the title expected in the framed log.
        if (c.fragment)
            shader.reset(new FragmentShader());
        else
            shader.reset(new VertexShader());
        // Starting from the opposite of the expected value makes the row fail if the load never
        // assigns a result.
        bool result = !c.expectedResult;
        const std::string output = capturedOutput([&] { result = shader->loadFromFile(c.path.c_str()); });
        EXPECT_EQ(result, c.expectedResult);
        EXPECT_TRUE(startsWith(output, c.expectedStart)) << output;
        EXPECT_TRUE(endsWith(output, c.expectedEnd)) << output;
        // An empty prefix and suffix match everything, so silence needs a check of its own.
        if (c.expectedStart.empty()) {
            EXPECT_EQ(output, "");
        } else if (c.expectedEnd.empty() && c.expectedResult) {
            // Only the warnings row gets here. The load succeeds, so no failure line follows the
            // header, and any output longer than the header must be the log.
            EXPECT_GT(output.size(), c.expectedStart.size()) << "the log itself is missing";
        }
    }
}

// GLSL 1.20 reserves the integer modulo operator, so the file requires GL_EXT_gpu_shader4 to be
// allowed to use it.
TEST_F(ShaderObjectGLTest, PercentSignsInShaderFilesAreHarmless)
{
    // "7 %% 4" only compiles once expanded to the modulo "7 % 4"; "%s" and "%n"
    // would read and write memory if the text were used as a printf format.
    const std::string path = files.write(
        "percent.vert", "#version 120\n#extension GL_EXT_gpu_shader4 : require\n"
                        "// 100%% text: %s %n %d stay as they are\n"
                        "void main() { int a = 7 %% 4; gl_Position = vec4(float(a)); }\n");
    VertexShader shader;
    bool loaded = false;
    const std::string output = capturedOutput([&] { loaded = shader.loadFromFile(path.c_str()); });
    EXPECT_TRUE(loaded) << output;
}

// Each load is built with the prelude it is handed, and only with it: two
// owners with different definitions and include folders build side by side,
// and a load given none sees neither. A prelude kept anywhere but in the call
// (a process-wide one) fails one of these rows.
TEST_F(ShaderObjectGLTest, EachLoadUsesItsOwnPrelude)
{
    // Both folders hold the same relative name, so the include root alone decides which text a
    // directive finds.
    files.write("one/common/value.glsl", "float value() { return 1.0; }\n");
    files.write("two/common/value.glsl", "float value() { return 2.0; }\n");
    const std::string shader = files.write(
        "a/uses.vert", "#version 120\n#pragma include \"common/value.glsl\"\n"
                       "void main() { gl_Position = vec4(value() * float(SCALE)); }\n");
    const std::string plain = files.write("a/plain.vert", "#version 120\nvoid main() { gl_Position = vec4(SCALE); }\n");
    const ShaderPrelude one{files.path() + "/one", "#define SCALE 1\n"};
    const ShaderPrelude two{files.path() + "/two", "#define SCALE 2\n"};
    // Each row holds its own copy of the prelude. With an empty include root the name
    // "common/value.glsl" is looked up as it stands, not below either folder, so that row fails
    // although SCALE is defined. The third row repeats the first to show that the second owner's
    // load left nothing behind.
    const struct {
        const char* name;
        const std::string& path;
        ShaderPrelude prelude;
        bool expected;
    } cases[] = {
        {"first owner", shader, one, true},
        {"second owner", shader, two, true},
        {"first owner again", shader, one, true},
        {"definitions without the include folder", shader, ShaderPrelude{"", "#define SCALE 1\n"}, false},
        {"no prelude: SCALE undefined", plain, ShaderPrelude(), false},
        {"definitions alone", plain, ShaderPrelude{"", "#define SCALE 3\n"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VertexShader vertex;
        // Inverted at the start, so a load that assigns nothing cannot pass.
        bool loaded = !c.expected;
        const std::string output = capturedOutput([&] { loaded = vertex.loadFromFile(c.path.c_str(), c.prelude); });
        EXPECT_EQ(loaded, c.expected) << output;
    }
}

// Files naming shared files below an include root. The compile log's
// "source:line(column)" must point into the file where the error is.
TEST_F(ShaderObjectGLTest, IncludedFilesAreCompiledWithTheShader)
{
    const std::string root = files.path() + "/shader";
    files.write("shader/common/helper.glsl", "// a shared helper\nvec4 helper() { return vec4(1.0); }\n");
    files.write("shader/common/broken.glsl", "// a shared helper\n\nvec4 broken() { return vec4(1.0) }\n");
    const std::string header = "#version 120\n#extension GL_EXT_gpu_shader4 : require\n";
    const std::string uses = files.write(
        "shader/a/uses.vert", header + "#pragma include \"common/helper.glsl\"\n"
                                       "void main() { gl_Position = helper(); }\n");
    const std::string missing = files.write(
        "shader/a/missing.vert", header + "#pragma include \"common/gone.glsl\"\nvoid main() {}\n");
    const std::string errorBelow = files.write(
        "shader/a/below.vert", header + "#pragma include \"common/helper.glsl\"\n\n"
                                        "void main() { gl_Position = helper() }\n");
    const std::string errorInside = files.write(
        "shader/a/inside.vert", header + "#pragma include \"common/broken.glsl\"\n"
                                         "void main() { gl_Position = broken(); }\n");
    const std::string errorBelowNewer = files.write(
        "shader/a/newer.vert", "#version 330 compatibility\n#pragma include \"common/helper.glsl\"\n\n"
                               "void main() { gl_Position = helper() }\n");
    const struct {
        const char* name;
        const std::string& path;
        bool expectedResult;
        std::string expectedText;  // the whole output when the load succeeds or never compiles
        const char* logPosition;   // "source:line(" the compile log names
    } cases[] = {
        {"helper found", uses, true, "", nullptr},
        {"missing include", missing, false,
         "Could not read include file " + root + "/common/gone.glsl!\nFailed to Load Shader: " + missing + "!\n",
         nullptr},
        {"error in the shader keeps its line", errorBelow, false, "", "0:5("},
        {"error in the included file names it", errorInside, false, "", "1:3("},
        {"error below a newer header keeps its line", errorBelowNewer, false, "", "0:4("},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VertexShader shader;
        bool result = !c.expectedResult;
        const std::string output =
            capturedOutput([&] { result = shader.loadFromFile(c.path.c_str(), ShaderPrelude{root, ""}); });
        EXPECT_EQ(result, c.expectedResult);
        // Without a log position the output is known in full and compared exactly. A compile log
        // has wording of the driver's own, so only the position and the closing failure line are
        // checked.
        if (c.logPosition == nullptr) {
            EXPECT_EQ(output, c.expectedText);
        } else {
            EXPECT_NE(output.find(c.logPosition), std::string::npos) << output;
            EXPECT_TRUE(endsWith(output, "Failed to Load Shader: " + c.path + "!\n")) << output;
        }
    }
}

// A null source is refused by the return value alone, and the same object can still compile a real
// source afterwards.
TEST_F(ShaderObjectGLTest, CompileSourceNeedsText)
{
    VertexShader shader;
    EXPECT_EQ(shader.getType(), ShaderObject::vertexType);
    EXPECT_FALSE(shader.compileSource(nullptr));
    EXPECT_TRUE(shader.compileSource(kPlainVertexSource));
    EXPECT_TRUE(shader.printInfoLog());
}

TEST_F(ShaderObjectGLTest, GeometryShaderWithoutDeviceSupportHasNoHandle)
{
    if (GeometryShader::isSupported())
        GTEST_SKIP() << "this device offers geometry shaders";
    const std::string path = files.write("any.geom", "#version 120\nvoid main() {}\n");
    // The second attempt shows that the message comes with each construction and not just with the
    // first in the process.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::unique_ptr<GeometryShader> shader;
        std::string output = capturedOutput([&] { shader.reset(new GeometryShader()); });
        EXPECT_EQ(output, "GeometryShaders are not supported by your Graphics device!");
        EXPECT_EQ(shader->getHandle(), 0u);
        EXPECT_EQ(shader->getType(), ShaderObject::geometryType);
        // The file exists and is not empty, so the failure comes from the missing handle and not
        // from reading. The type is still reported although there is no GL object behind it.
        output = capturedOutput([&] { EXPECT_FALSE(shader->loadFromFile(path.c_str())); });
        EXPECT_EQ(output, "Failed to Load Shader: " + path + "!\n");
    }
    // Neither creating the shader nor the refused loads may leave a GL error behind, since a later
    // check in the same context would pick it up.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderObjectGLTest, LinkFailurePrintsTheLogUnframed)
{
    VertexShader vertex;
    FragmentShader fragment;
    // Declared but never defined: compiles, fails to link.
    ASSERT_TRUE(vertex.compileSource("#version 120\nvec4 missingHelper();\n"
                                     "void main() { gl_Position = missingHelper(); }\n"));
    ASSERT_TRUE(fragment.compileSource(kPlainFragmentSource));
    // Declared after the shaders and therefore destroyed before them, so the attached objects
    // outlive the program.
    ProgramObject program;
    program.attach(&vertex);
    program.attach(&fragment);
    bool linked = true;
    const std::string output = capturedOutput([&] { linked = program.link(); });
    EXPECT_FALSE(linked);
    EXPECT_FALSE(output.empty());
    // The stars belong to compile logs; a link log is printed without them.
    EXPECT_EQ(output.find(kStars), std::string::npos);
}

TEST_F(ShaderObjectGLTest, UniformSettersReachTheNamedUniforms)
{
    VertexShader vertex;
    FragmentShader fragment;
    // Every uniform takes part in the output, because a linker may drop unused ones and their
    // location would then be -1. Using element 1 of each array keeps both elements alive.
    ASSERT_TRUE(vertex.compileSource(
        "#version 120\nuniform mat4 MatBones[2];\nuniform vec4 fColours[2];\n"
        "void main() { gl_Position = MatBones[1] * gl_Vertex + fColours[1]; }\n"));
    ASSERT_TRUE(fragment.compileSource(
        "#version 120\nuniform int iMode;\nuniform float fScale;\nuniform vec2 fOffset;\n"
        "uniform vec4 fTint;\nuniform sampler2D InputSampler;\n"
        "void main() { gl_FragColor = texture2D(InputSampler, fOffset) * fScale * fTint"
        " + vec4(float(iMode)); }\n"));
    ProgramObject program;
    program.attach(&vertex);
    program.attach(&fragment);
    ASSERT_TRUE(program.link());

    // The values equal their index, so each one read back tells where it came from. The second
    // matrix holds 16 to 31.
    float matrices[32];
    for (int i = 0; i < 32; ++i)
        matrices[i] = static_cast<float>(i);
    const float colours[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The classic uniform calls write to the program in use, so all setters must run between use()
    // and unuse().
    program.use();
    program.setUniform1i("iMode", 3);
    program.setUniform1i("InputSampler", 5);
    program.setUniform1f("fScale", 0.25f);
    program.setUniform2f("fOffset", -1.5f, 2.5f);
    program.setUniform4f("fTint", 1.0f, 2.0f, 3.0f, 4.0f);
    // The count is in array elements, not floats: 2 vectors take all 8 floats here, and 2 matrices
    // take all 32 below.
    program.setUniform4fv("fColours", 2, colours);
    program.setUniformMatrix4fv("MatBones", 2, true, matrices);
    program.setUniform1f("notAUniform", 1.0f);  // location -1: ignored
    program.unuse();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Reading back names the program by its handle, so it need not be in use any more.
    const GLhandleARB h = program.getHandle();
    GLint ints[2] = {0, 0};
    glGetUniformivARB(h, program.getUniformLocation("iMode"), &ints[0]);
    glGetUniformivARB(h, program.getUniformLocation("InputSampler"), &ints[1]);
    EXPECT_EQ(ints[0], 3);
    EXPECT_EQ(ints[1], 5);
    // Large enough for the biggest uniform read here, a 4 by 4 matrix.
    float values[16];
    glGetUniformfvARB(h, program.getUniformLocation("fScale"), values);
    EXPECT_EQ(values[0], 0.25f);
    glGetUniformfvARB(h, program.getUniformLocation("fOffset"), values);
    EXPECT_EQ(values[1], 2.5f);
    glGetUniformfvARB(h, program.getUniformLocation("fTint"), values);
    EXPECT_EQ(values[3], 4.0f);
    glGetUniformfvARB(h, program.getUniformLocation("fColours[1]"), values);
    EXPECT_EQ(values[0], 5.0f);
    // Transposed on upload: row 0 of the second matrix comes back as column 0.
    glGetUniformfvARB(h, program.getUniformLocation("MatBones[1]"), values);
    // GL returns matrices column by column. Index 1 is column 0, row 1, which the row-wise source
    // keeps at 16 + 4 = 20; index 4 is column 1, row 0, at 16 + 1 = 17. Without the transpose the
    // two values would be swapped.
    EXPECT_EQ(values[1], 20.0f);
    EXPECT_EQ(values[4], 17.0f);
    EXPECT_EQ(program.getUniformLocation("notAUniform"), -1);
    EXPECT_EQ(program.getAttribLocation("notAnAttribute"), -1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderObjectGLTest, PackageDestructionFreesEveryObject)
{
    // Allocated with new because the package takes ownership and deletes them; objects on the
    // stack would be destroyed twice.
    VertexShader* vertex = new VertexShader();
    FragmentShader* fragment = new FragmentShader();
    ProgramObject* program = new ProgramObject();
    ASSERT_TRUE(vertex->compileSource(kPlainVertexSource));
    ASSERT_TRUE(fragment->compileSource(kPlainFragmentSource));
    program->attach(vertex);
    program->attach(fragment);
    ASSERT_TRUE(program->link());
    // The names are copied first, since the wrappers are gone once the package is deleted.
    const GLuint shaderNames[2] = {vertex->getHandle(), fragment->getHandle()};
    const GLuint programName = program->getHandle();
    ASSERT_TRUE(glIsShader(shaderNames[0]) && glIsShader(shaderNames[1]));
    ASSERT_TRUE(glIsProgram(programName));

    delete new ShaderPackage(vertex, nullptr, fragment, program);

    // GL merely marks a deleted shader while it is still attached to a program, and glIsShader
    // stays true until then. False therefore also shows that the attachment has ended.
    EXPECT_FALSE(glIsShader(shaderNames[0]));
    EXPECT_FALSE(glIsShader(shaderNames[1]));
    EXPECT_FALSE(glIsProgram(programName));
}

}  // namespace

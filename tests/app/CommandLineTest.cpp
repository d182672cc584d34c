// The command line read before the window opens: what each accepted form
// asks for, what is refused and why, what passes on to GLUT; and the model
// names that --model accepts.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

// Runs tables of argument lists through CommandLine::parse and compares the outcome with the one
// expected: options and GLUT arguments for accepted lines, a piece of the error text for refused
// ones. The two entries here are the catalogue each parse is given, so a --model value has to
// match one of them or a mesh file on the same line. Further tests cover the defaults, help, the
// usage text and the name matching by itself. A new option usually needs rows in both tables, a
// comparison in the accepted test and an entry in the usage list.
const std::vector<CommandLine::Entry> kCatalogue = {
    {"Cube (quad)", "content//models//cube_quad.obj"},
    {"Teapot (tri)", "content//models//teapot.obj"},
};

// Puts a program name in front, as in argv, so the cases list only what a user types. The name is
// not read as a mesh file; it comes back as the first of the GLUT arguments.
CommandLine::Result parse(const Args& args)
{
    Args all = {"veltria"};
    all.insert(all.end(), args.begin(), args.end());
    return CommandLine::parse(all, kCatalogue);
}

// Brackets each argument so that blanks and empty strings show in a failure message: {"--level", "
// 2"} becomes "[--level] [ 2] ".
std::string joined(const Args& args)
{
    std::string text;
    for (const std::string& a : args)
        text += "[" + a + "] ";
    return text;
}

// Accepted command lines and the start they ask for. Fields not named keep
// the defaults of the first case.
struct RunCase {
    Args args;
    StartOptions expected;
    // What is left for GLUT, in order and with the program name first; options of the application
    // and mesh files must not appear here.
    Args glutArgs;
};

// Starts from the defaults and applies one change, so a row states only what differs from them.
// The parameter is a plain function pointer, which a lambda converts to only if it captures
// nothing.
StartOptions options(void (*change)(StartOptions&))
{
    StartOptions o;
    change(o);
    return o;
}

// Rows with an empty lambda expect the defaults although options were given: "smooth" then
// "linear" ends at the default interpolation, and "passes" then "compute" at the default route,
// since the later value replaces the earlier one.
const RunCase kRunCases[] = {
    {{}, StartOptions(), {"veltria"}},
    {{"a.obj", "dir/b.off"}, options([](StartOptions& o) { o.meshFiles = {"a.obj", "dir/b.off"}; }), {"veltria"}},
    {{"--level", "4", "--single-view", "--animate", "--wireframe"},
     options([](StartOptions& o) {
         o.level = 4;
         o.singleView = true;
         o.animate = true;
         o.wireframe = true;
     }),
     {"veltria"}},
    {{"--level=0"}, options([](StartOptions& o) { o.level = 0; }), {"veltria"}},
    {{"--level", "1", "--level", "3"}, options([](StartOptions& o) { o.level = 3; }), {"veltria"}},  // last wins
    {{"--screenshot", "out.png", "--frames", "10"},
     options([](StartOptions& o) {
         o.screenshotPath = "out.png";
         o.screenshotFrames = 10;
     }),
     {"veltria"}},
    {{"--frames=1", "--screenshot=shots/A.PNG"},
     options([](StartOptions& o) {
         // Covers --frames before --screenshot, so the check that frames need a screenshot cannot
         // be made while --frames is being read. It also covers the lowest count and an upper-case
         // file ending.
         o.screenshotPath = "shots/A.PNG";
         o.screenshotFrames = 1;
     }),
     {"veltria"}},
    {{"--max-triangles", "20000"}, options([](StartOptions& o) { o.maxTriangles = 20000; }), {"veltria"}},
    {{"--no-creases", "--crease-angle", "30"},
     options([](StartOptions& o) {
         // The two options are independent: --no-creases does not discard the angle, whichever of
         // them is used later.
         o.creases = false;
         o.creaseAngle = 30.0f;
     }),
     {"veltria"}},
    {{"--limit", "--level", "4", "--show-normals"},
     options([](StartOptions& o) {
         o.limit = true;
         o.level = 4;
         o.showNormals = true;
     }),
     {"veltria"}},
    {{"--no-culling"}, options([](StartOptions& o) { o.culling = false; }), {"veltria"}},
    {{"--adaptive", "--pixels-per-edge", "4.5"},
     options([](StartOptions& o) {
         o.adaptive = true;
         o.pixelsPerEdge = 4.5f;
     }),
     {"veltria"}},
    {{"--pixels-per-edge=0.5"}, options([](StartOptions& o) { o.pixelsPerEdge = 0.5f; }), {"veltria"}},
    {{"--pixels-per-edge", "16"}, options([](StartOptions& o) { o.pixelsPerEdge = 16.0f; }), {"veltria"}},
    {{"--uv-interpolation", "smooth"},
     options([](StartOptions& o) { o.uvInterpolation = UvInterpolation::smooth; }), {"veltria"}},
    {{"--uv-interpolation=corners"},
     options([](StartOptions& o) { o.uvInterpolation = UvInterpolation::corners; }), {"veltria"}},
    {{"--uv-interpolation", "smooth", "--uv-interpolation", "linear"}, options([](StartOptions&) {}), {"veltria"}},
    {{"--gpu-step", "passes"}, options([](StartOptions& o) { o.gpuStep = GpuStepRoute::passes; }), {"veltria"}},
    {{"--gpu-step=passes", "--gpu-step", "compute"}, options([](StartOptions&) {}), {"veltria"}},
    {{"--crease-angle=22.5"}, options([](StartOptions& o) { o.creaseAngle = 22.5f; }), {"veltria"}},
    {{"--crease-angle", "0"}, options([](StartOptions& o) { o.creaseAngle = 0.0f; }), {"veltria"}},
    {{"--crease-angle", "180."}, options([](StartOptions& o) { o.creaseAngle = 180.0f; }), {"veltria"}},
    {{"--model", "Teapot (tri)"}, options([](StartOptions& o) { o.model = "Teapot (tri)"; }), {"veltria"}},
    {{"--model", "teapot.obj"}, options([](StartOptions& o) { o.model = "teapot.obj"; }), {"veltria"}},
    // A mesh file given names a model, also when --model comes first.
    {{"--model", "mesh.obj", "my/mesh.obj"},
     options([](StartOptions& o) {
         // "mesh.obj" matches as the file name part of "my/mesh.obj". The option keeps the text as
         // typed, not the path it matched.
         o.model = "mesh.obj";
         o.meshFiles = {"my/mesh.obj"};
     }),
     {"veltria"}},
    {{"my/mesh.obj", "--model=my/mesh.obj"},
     options([](StartOptions& o) {
         o.model = "my/mesh.obj";
         o.meshFiles = {"my/mesh.obj"};
     }),
     {"veltria"}},
    // GLUT's options and their values go to GLUT, in order, and nowhere else.
    {{"-display", ":5", "x.obj", "-geometry", "800x600+0+0", "-sync"},
     options([](StartOptions& o) { o.meshFiles = {"x.obj"}; }),
     {"veltria", "-display", ":5", "-geometry", "800x600+0+0", "-sync"}},
    // After -- every argument is a file; a lone - is a file too.
    {{"--", "--level", "-"}, options([](StartOptions& o) { o.meshFiles = {"--level", "-"}; }), {"veltria"}},
    {{"-"}, options([](StartOptions& o) { o.meshFiles = {"-"}; }), {"veltria"}},
};

// Compares field by field, so a field of StartOptions without a line here can be wrong in any row
// unnoticed.
TEST(CommandLineTest, AcceptedCommandLines)
{
    for (const RunCase& c : kRunCases) {
        SCOPED_TRACE(joined(c.args));
        const CommandLine::Result r = parse(c.args);
        // An assertion, not an expectation: a refused line ends the whole test with its error,
        // since comparing its options would only add noise. Later rows are then not run.
        ASSERT_EQ(r.outcome, CommandLine::Run) << r.error;
        EXPECT_EQ(r.options.meshFiles, c.expected.meshFiles);
        EXPECT_EQ(r.options.model, c.expected.model);
        EXPECT_EQ(r.options.level, c.expected.level);
        EXPECT_EQ(r.options.singleView, c.expected.singleView);
        EXPECT_EQ(r.options.animate, c.expected.animate);
        EXPECT_EQ(r.options.wireframe, c.expected.wireframe);
        EXPECT_EQ(r.options.creases, c.expected.creases);
        EXPECT_EQ(r.options.limit, c.expected.limit);
        EXPECT_EQ(r.options.showNormals, c.expected.showNormals);
        EXPECT_EQ(r.options.culling, c.expected.culling);
        EXPECT_EQ(r.options.adaptive, c.expected.adaptive);
        // Exact float comparison holds because the values used in the table, such as 4.5, 0.5 and
        // 16, have exact binary forms.
        EXPECT_EQ(r.options.pixelsPerEdge, c.expected.pixelsPerEdge);
        EXPECT_EQ(r.options.uvInterpolation, c.expected.uvInterpolation);
        EXPECT_EQ(r.options.gpuStep, c.expected.gpuStep);
        EXPECT_EQ(r.options.creaseAngle, c.expected.creaseAngle);
        EXPECT_EQ(r.options.maxTriangles, c.expected.maxTriangles);
        EXPECT_EQ(r.options.screenshotPath, c.expected.screenshotPath);
        EXPECT_EQ(r.options.screenshotFrames, c.expected.screenshotFrames);
        EXPECT_EQ(r.glutArgs, c.glutArgs);
    }
}

// Parses an empty command line instead of constructing StartOptions, and names the values
// literally, so a changed default fails here even though the first accepted row would still match.
TEST(CommandLineTest, DefaultsAreTheInteractiveStart)
{
    const StartOptions o = parse({}).options;
    // -1 lies outside the 0 to 4 that --level accepts, so "not given" stays distinct from an
    // explicit level 0.
    EXPECT_EQ(o.level, -1) << "the surface view keeps its own start level";
    EXPECT_EQ(o.screenshotFrames, 3);
    EXPECT_EQ(o.maxTriangles, TriangleBudget::defaultMaxTriangles);
    EXPECT_TRUE(o.screenshotPath.empty());
    EXPECT_TRUE(o.creases);
    EXPECT_FALSE(o.limit);
    EXPECT_FALSE(o.showNormals);
    EXPECT_TRUE(o.culling);
    EXPECT_FALSE(o.adaptive) << "every patch at the view's level";
    EXPECT_EQ(o.pixelsPerEdge, 2.0f);
    // Negative for the same reason: 0 is an angle the user may ask for, so it cannot stand for
    // "none".
    EXPECT_LT(o.creaseAngle, 0.0f) << "no edges marked by angle";
}

TEST(CommandLineTest, HelpWinsOverEverythingAcceptedBeforeIt)
{
    // Reading stops at the first help option, so the unknown option after --help is never
    // reported. In the opposite order the line is refused, as a row of the invalid table shows.
    const Args cases[] = {{"--help"}, {"-h"}, {"a.obj", "--level", "2", "--help"}, {"--help", "--bogus"}};
    for (const Args& args : cases)
        EXPECT_EQ(parse(args).outcome, CommandLine::ShowHelp) << joined(args);
}

// Refused command lines and a piece of the reason given.
struct InvalidCase {
    Args args;
    // Looked for anywhere in the error text, so a row can give just the part that matters to it,
    // such as the quoted value.
    const char* reason;
};

// Values out of range are refused, not clamped: 5 for a level, 181 for an angle, 0.4 for pixels
// per edge. A number must use up its whole text, which rules out "2x", "1e6" and "1.2.3", and a
// count too large for 64 bits is refused instead of wrapping. After an option that takes a value,
// "-1" is read as that value, so the error quotes it and does not call it an unknown option.
const InvalidCase kInvalidCases[] = {
    {{"--bogus"}, "unknown option --bogus"},
    {{"-x"}, "unknown option -x"},
    {{"--levels", "2"}, "unknown option --levels"},
    {{"--bogus", "--help"}, "unknown option --bogus"},  // the first refusal ends the reading
    {{"--level"}, "--level needs a value"},
    {{"--level", "5"}, "0 to 4, not '5'"},
    {{"--level", "-1"}, "not '-1'"},
    {{"--level", "2x"}, "not '2x'"},
    {{"--level", "+2"}, "not '+2'"},
    {{"--level", " 2"}, "not ' 2'"},
    {{"--level="}, "not ''"},
    {{"--frames", "0", "--screenshot", "a.png"}, "--frames needs a count of at least 1"},
    {{"--frames", "3"}, "it needs --screenshot"},
    {{"--screenshot", "out.jpg"}, "ending in .png, not 'out.jpg'"},
    {{"--screenshot", ".png"}, "ending in .png"},
    {{"--screenshot"}, "--screenshot needs a value"},
    {{"--max-triangles", "0"}, "--max-triangles needs a count of at least 1, not '0'"},
    {{"--max-triangles", "1e6"}, "not '1e6'"},
    {{"--max-triangles", "99999999999999999999"}, "not '99999999999999999999'"},
    {{"--model", "Nothing"}, "--model 'Nothing' is neither a catalogue entry nor a mesh file given"},
    {{"--model", "teapot"}, "'teapot' is neither"},
    {{"--model="}, "--model needs a name"},
    {{"--animate=yes"}, "--animate takes no value"},
    {{"--wireframe=1"}, "--wireframe takes no value"},
    {{"--help=me"}, "--help takes no value"},
    {{"-display"}, "-display needs a value"},
    {{"--crease-angle"}, "--crease-angle needs a value"},
    {{"--crease-angle", "181"}, "--crease-angle needs degrees from 0 to 180, not '181'"},
    {{"--crease-angle", "-5"}, "not '-5'"},
    {{"--crease-angle", "1.2.3"}, "not '1.2.3'"},
    {{"--crease-angle", "."}, "not '.'"},
    {{"--crease-angle", "nan"}, "not 'nan'"},
    {{"--crease-angle", "1e2"}, "not '1e2'"},
    {{"--uv-interpolation"}, "--uv-interpolation needs a value"},
    {{"--uv-interpolation", "Linear"}, "--uv-interpolation needs linear, corners or smooth, not 'Linear'"},
    {{"--uv-interpolation="}, "not ''"},
    {{"--no-creases=1"}, "--no-creases takes no value"},
    {{"--limit=yes"}, "--limit takes no value"},
    {{"--no-culling=0"}, "--no-culling takes no value"},
    {{"--adaptive=1"}, "--adaptive takes no value"},
    {{"--gpu-step"}, "--gpu-step needs a value"},
    {{"--gpu-step", "Compute"}, "--gpu-step needs passes or compute, not 'Compute'"},
    {{"--pixels-per-edge"}, "--pixels-per-edge needs a value"},
    {{"--pixels-per-edge", "0.4"}, "--pixels-per-edge needs pixels from 0.5 to 16, not '0.4'"},
    {{"--pixels-per-edge", "17"}, "not '17'"},
    {{"--pixels-per-edge", "-2"}, "not '-2'"},
};

// Uses expectations throughout, so one wrong message does not hide the rows after it.
TEST(CommandLineTest, RefusedCommandLinesSayWhy)
{
    for (const InvalidCase& c : kInvalidCases) {
        SCOPED_TRACE(joined(c.args));
        const CommandLine::Result r = parse(c.args);
        EXPECT_EQ(r.outcome, CommandLine::Invalid);
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    }
}

TEST(CommandLineTest, UsageNamesEveryOptionAndTheDefaultBudget)
{
    const std::string usage = CommandLine::usage();
    // Each option is searched for together with its value placeholder, so renaming a placeholder
    // in the usage text fails here too.
    for (const char* option : {"--model NAME", "--level L", "--single-view", "--animate", "--wireframe",
                               "--max-triangles N", "--crease-angle DEG", "--no-creases", "--limit", "--show-normals",
                               "--no-culling", "--adaptive", "--pixels-per-edge P", "--uv-interpolation R", "--gpu-step R",
                               "--screenshot FILE.png", "--frames N", "--help", "[MESH...]"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    // The number is taken from the constant, so the usage text has to follow when the default
    // budget changes.
    EXPECT_NE(usage.find(std::to_string(TriangleBudget::defaultMaxTriangles)), std::string::npos);
}

struct NameCase {
    const char* name;
    const char* displayName;
    const char* path;
    // Whether the name is expected to match the model with this display name and path.
    bool names;
};

// A name matches the whole display name, the whole path or the file name after the last slash,
// with case kept. Parts do not count: "teapot" lacks the ending and "models//teapot.obj" is only a
// tail of the path. An empty name matches nothing, even where the display name and path are empty
// as well.
const NameCase kNameCases[] = {
    {"Teapot (tri)", "Teapot (tri)", "content//models//teapot.obj", true},
    {"teapot.obj", "Teapot (tri)", "content//models//teapot.obj", true},
    {"content//models//teapot.obj", "Teapot (tri)", "content//models//teapot.obj", true},
    {"teapot", "Teapot (tri)", "content//models//teapot.obj", false},
    {"Teapot", "Teapot (tri)", "content//models//teapot.obj", false},
    {"models//teapot.obj", "Teapot (tri)", "content//models//teapot.obj", false},
    {"", "", "", false},
    {"", "Teapot (tri)", "", false},
};

TEST(CommandLineTest, ModelNames)
{
    for (const NameCase& c : kNameCases)
        EXPECT_EQ(CommandLine::namesModel(c.name, c.displayName, c.path), c.names)
            << "'" << c.name << "' for " << c.displayName << " at " << c.path;

    // The file name is what follows the last slash. A path without a slash comes back whole, and
    // so does "dir/", where nothing follows it, so the result is not empty there.
    const struct {
        const char* path;
        const char* fileName;
    } files[] = {{"a/b/c.obj", "c.obj"}, {"c.obj", "c.obj"}, {"content//models//hand.off", "hand.off"},
                 {"/abs/mesh.OBJ", "mesh.OBJ"}, {"dir/", "dir/"}};
    for (const auto& f : files)
        EXPECT_EQ(CommandLine::fileNameOf(f.path), f.fileName) << f.path;
}

}  // namespace

/*
 * Turns the argument list into start options, mesh files and the arguments kept for GLUT, or into
 * a refusal with its message. parse lets a Reader walk the arguments once, and the Reader writes
 * straight into the Result. Checks that involve several arguments wait until the walk is over,
 * because options and mesh files may come in any order. The outcome field steers it all: as soon
 * as it is no longer Run, the reading stops and parse returns the result as it stands.
 */
#include "app/CommandLine.h"

#include "prep/GpuLayout.h"

#include <cctype>
#include <cstdlib>

namespace {

// The messages and the usage text spell out "0 to 4", so they must be edited by hand when
// levelCount changes.
const int kMaxLevel = GpuLayout::levelCount - 1;
const long long kMaxFrames = 1000000;
const long long kMaxBudget = 1000000000000000000LL;

// GLUT reads these from the command line itself (glutInit); they pass through.
struct GlutOption {
    const char* name;
    bool takesValue;
};
const GlutOption kGlutOptions[] = {
    {"-display", true}, {"-geometry", true}, {"-direct", false}, {"-indirect", false},
    {"-iconic", false}, {"-gldebug", false}, {"-sync", false},
};

const GlutOption* glutOption(const std::string& arg)
{
    // Only an exact match counts, so "-display=:0" is not taken as a GLUT option.
    for (const GlutOption& option : kGlutOptions)
        if (arg == option.name)
            return &option;
    return nullptr;
}

// Decimal digits only, within [minValue, maxValue]: no sign, spaces or suffix.
bool parseInteger(const std::string& text, long long minValue, long long maxValue, long long& value)
{
    // Eighteen digits are at most 999999999999999999, which fits a long long, so strtoll cannot
    // overflow. Leading zeros count towards the length. This limit is tighter than kMaxBudget,
    // which has 19 digits.
    if (text.empty() || text.size() > 18)
        return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v < minValue || v > maxValue)
        return false;
    value = v;
    return true;
}

// Degrees written as decimal digits with at most one point ("30", "22.5"),
// no sign or exponent, from 0 to 180.
bool parseDegrees(const std::string& text, float& value)
{
    // A lone point is the only text with at most one point and no digit that would pass the loop
    // below; ".5" and "5." are accepted.
    if (text.empty() || text.size() > 12 || text == ".")
        return false;
    int points = 0;
    for (char c : text) {
        if (c == '.')
            ++points;
        else if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    // strtod stops at a second point and would read "1.2.3" as 1.2, so the count of points decides
    // as well.
    const double v = std::strtod(text.c_str(), nullptr);
    if (points > 1 || v > 180.0)
        return false;
    value = static_cast<float>(v);
    return true;
}

// A decimal number of pixels from 0.5 to 16 (the slider's range).
bool parsePixels(const std::string& text, float& value)
{
    float pixels = 0.0f;
    // Parses into a local, so value stays untouched when the number is well formed but out of
    // range.
    if (!parseDegrees(text, pixels) || pixels < 0.5f || pixels > 16.0f)
        return false;
    value = pixels;
    return true;
}

bool endsWithPng(const std::string& path)
{
    // A bare ".png" has no name before the suffix and is refused. The comparison below ignores
    // case, so "shot.PNG" passes.
    if (path.size() <= 4)
        return false;
    std::string suffix = path.substr(path.size() - 4);
    for (char& c : suffix)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return suffix == ".png";
}

// Reads the options one by one; the first refusal ends the reading.
class Reader {
public:
    // Keeps references only, so args and result must outlive the Reader.
    Reader(const std::vector<std::string>& args, CommandLine::Result& result) : args(args), result(result) {}

    void readAll()
    {
        bool onlyFiles = false;
        // The loop header has no increment because next moves on with each argument taken, here or
        // by an option that takes a value. With "--level 3 a.obj", next goes from 1 to 2 for the
        // name, to 3 for the value, and then a.obj is read as a mesh.
        for (next = 1; next < args.size() && result.outcome == CommandLine::Run;) {
            const std::string arg = args[next++];
            // The order of the tests matters: after "--" even "--level" is a mesh file, and an
            // empty argument or a lone "-" is one too. GLUT's names are tried before readOption,
            // which would refuse them as unknown.
            if (onlyFiles || arg.size() < 2 || arg[0] != '-')
                result.options.meshFiles.push_back(arg);
            else if (arg == "--")
                onlyFiles = true;
            else if (const GlutOption* glut = glutOption(arg))
                passToGlut(arg, *glut);
            else
                readOption(arg);
        }
    }

    // Records that --frames was given, which the frame count cannot tell because it has a default.
    bool framesGiven = false;

private:
    void refuse(const std::string& why)
    {
        // The outcome set here ends the loop in readAll, so the first error is the one reported.
        result.outcome = CommandLine::Invalid;
        result.error = why;
    }

    void passToGlut(const std::string& arg, const GlutOption& glut)
    {
        result.glutArgs.push_back(arg);
        if (!glut.takesValue)
            return;
        if (next >= args.size())
            return refuse("option " + arg + " needs a value");
        // The value is forwarded unchecked, right behind its option, as GLUT expects the pair.
        result.glutArgs.push_back(args[next++]);
    }

    // The value of an option, from "--name=value" or the next argument.
    bool takeValue(const std::string& name, bool inlineGiven, const std::string& inlineValue, std::string& value)
    {
        if (inlineGiven) {
            value = inlineValue;
            return true;
        }
        if (next >= args.size()) {
            refuse("option " + name + " needs a value");
            return false;
        }
        // The next argument is taken whatever it looks like: in "--model --animate" the model name
        // is "--animate".
        value = args[next++];
        return true;
    }

    void readOption(const std::string& arg)
    {
        const size_t equals = arg.find('=');
        // Only long options take an inline value. "--level=3" splits into "--level" and "3", while
        // "-h=3" stays whole and is refused as unknown. The split is at the first '=', so
        // "--model=a=b" names the model "a=b".
        const bool inlineGiven = arg.compare(0, 2, "--") == 0 && equals != std::string::npos;
        const std::string name = inlineGiven ? arg.substr(0, equals) : arg;
        const std::string inlineValue = inlineGiven ? arg.substr(equals + 1) : std::string();
        StartOptions& o = result.options;

        // The options without a value. A new one needs its name here and a branch below, because
        // the final else stands for help.
        if (name == "--help" || name == "-h" || name == "--single-view" || name == "--animate" ||
            name == "--wireframe" || name == "--no-creases" || name == "--limit" || name == "--show-normals" ||
            name == "--no-culling" || name == "--adaptive") {
            if (inlineGiven)
                return refuse("option " + name + " takes no value");
            if (name == "--single-view")
                o.singleView = true;
            else if (name == "--animate")
                o.animate = true;
            else if (name == "--wireframe")
                o.wireframe = true;
            else if (name == "--no-creases")
                o.creases = false;
            else if (name == "--limit")
                o.limit = true;
            else if (name == "--show-normals")
                o.showNormals = true;
            else if (name == "--no-culling")
                o.culling = false;
            else if (name == "--adaptive")
                o.adaptive = true;
            else
                result.outcome = CommandLine::ShowHelp;
            return;
        }
        // Unknown names are refused before a value is taken, so the message names the option and
        // not a missing value. A name added here also needs its own branch below, or it would be
        // read as --max-triangles.
        const bool known = name == "--model" || name == "--level" || name == "--screenshot" || name == "--frames" ||
                           name == "--max-triangles" || name == "--crease-angle" || name == "--uv-interpolation" ||
                           name == "--pixels-per-edge" || name == "--gpu-step";
        if (!known)
            return refuse("unknown option " + arg);
        std::string value;
        if (!takeValue(name, inlineGiven, inlineValue, value))
            return;
        long long number = 0;
        if (name == "--model") {
            if (value.empty())
                return refuse("--model needs a name");
            // Whether the name exists is checked in parse, since the mesh file it refers to may
            // come later. When an option is repeated, the last value wins.
            o.model = value;
        } else if (name == "--screenshot") {
            if (!endsWithPng(value))
                return refuse("--screenshot needs a file name ending in .png, not '" + value + "'");
            o.screenshotPath = value;
        } else if (name == "--level") {
            if (!parseInteger(value, 0, kMaxLevel, number))
                return refuse("--level needs a level from 0 to 4, not '" + value + "'");
            o.level = static_cast<int>(number);
        } else if (name == "--frames") {
            if (!parseInteger(value, 1, kMaxFrames, number))
                return refuse("--frames needs a count of at least 1, not '" + value + "'");
            // kMaxFrames keeps the number well inside the range of int.
            o.screenshotFrames = static_cast<int>(number);
            framesGiven = true;
        } else if (name == "--uv-interpolation") {
            if (!parseUvInterpolation(value.c_str(), o.uvInterpolation))
                return refuse("--uv-interpolation needs linear, corners or smooth, not '" + value + "'");
        } else if (name == "--gpu-step") {
            if (!gpuStepRouteNamed(value.c_str(), o.gpuStep))
                return refuse("--gpu-step needs passes or compute, not '" + value + "'");
        } else if (name == "--pixels-per-edge") {
            if (!parsePixels(value, o.pixelsPerEdge))
                return refuse("--pixels-per-edge needs pixels from 0.5 to 16, not '" + value + "'");
        } else if (name == "--crease-angle") {
            if (!parseDegrees(value, o.creaseAngle))
                return refuse("--crease-angle needs degrees from 0 to 180, not '" + value + "'");
        } else {
            // The remaining known name is --max-triangles.
            if (!parseInteger(value, 1, kMaxBudget, number))
                return refuse("--max-triangles needs a count of at least 1, not '" + value + "'");
            o.maxTriangles = number;
        }
    }

    const std::vector<std::string>& args;
    CommandLine::Result& result;
    // Index of the next unread argument; it starts behind the program name.
    size_t next = 1;
};

// Looks through the catalogue and then the mesh files by the same rule. A mesh file has no display
// name of its own, so its file name serves as one.
bool knownModel(const std::string& name, const std::vector<CommandLine::Entry>& catalogue,
                const std::vector<std::string>& meshFiles)
{
    for (const CommandLine::Entry& entry : catalogue)
        if (CommandLine::namesModel(name, entry.displayName, entry.path))
            return true;
    for (const std::string& file : meshFiles)
        if (CommandLine::namesModel(name, CommandLine::fileNameOf(file), file))
            return true;
    return false;
}

}  // namespace

CommandLine::Result CommandLine::parse(const std::vector<std::string>& args, const std::vector<Entry>& catalogue)
{
    Result result;
    // glutArgs starts with the program name, as an argv does, and falls back to a fixed one when
    // args is empty.
    result.glutArgs.push_back(args.empty() ? std::string("veltria") : args[0]);
    Reader reader(args, result);
    reader.readAll();
    // Help and refusals return before the checks below, so "--frames 5 --help" still shows the
    // help.
    if (result.outcome != Run)
        return result;

    const StartOptions& o = result.options;
    if (reader.framesGiven && o.screenshotPath.empty()) {
        result.outcome = Invalid;
        result.error = "--frames counts the frames before a screenshot: it needs --screenshot";
    } else if (!o.model.empty() && !knownModel(o.model, catalogue, o.meshFiles)) {
        result.outcome = Invalid;
        result.error = "--model '" + o.model + "' is neither a catalogue entry nor a mesh file given";
    }
    return result;
}

std::string CommandLine::usage()
{
    // The defaults and ranges are plain text except for the triangle budget, so a change to an
    // option must be repeated here.
    return "Usage: veltria [OPTIONS] [MESH...]\n"
           "Shows Loop subdivision surfaces of the catalogue meshes and of the mesh files\n"
           "MESH (.obj, .off, .ply, .stl, .gltf, .glb and the other formats Assimp reads:\n"
           ".fbx, .dae, .3ds, ...), which join the model list after the catalogue under\n"
           "their file names; the first file that loads is shown at start.\n"
           "\n"
           "Options:\n"
           "  --model NAME           show NAME at start: a catalogue entry (\"Teapot (tri)\"\n"
           "                         or teapot.obj) or a MESH given (its file name or path)\n"
           "  --level L              tessellation level of the surface view, 0 to 4 (default 2)\n"
           "  --single-view          show the surface view alone over the whole window\n"
           "  --animate              start with the skinning animation running\n"
           "  --wireframe            start with the wireframe overlay on\n"
           "  --crease-angle DEG     in meshes without sharpness tags, make every edge\n"
           "                         whose faces meet at more than DEG degrees sharp\n"
           "  --no-creases           start with the surfaces ignoring sharpness tags\n"
           "  --limit                start with the surfaces at their limit: limit\n"
           "                         positions and exact limit normals\n"
           "  --show-normals         start with the normals shown as colour (key n)\n"
           "  --no-culling           start with the surfaces drawing every patch\n"
           "  --adaptive             start with each patch drawn at the lowest level (up to\n"
           "                         the view's) whose edges fit --pixels-per-edge\n"
           "                         (needs compute shaders)\n"
           "  --pixels-per-edge P    longest patch edge on screen under --adaptive, 0.5 to\n"
           "                         16 pixels (default 2)\n"
           "  --uv-interpolation R   texture coordinates refined linear (default), corners\n"
           "                         (smooth, seam corners kept) or smooth\n"
           "  --gpu-step R           the capture and the GPU Loop step as compute passes\n"
           "                         (compute, the default where the driver runs them)\n"
           "                         or as render-to-texture passes (passes)\n"
           "  --max-triangles N      GPU triangles one view may draw per frame (default " +
           std::to_string(TriangleBudget::defaultMaxTriangles) +
           ");\n"
           "                         a higher level is lowered to the highest that fits\n"
           "  --screenshot FILE.png  draw N frames, save the last one as PNG and exit\n"
           "  --frames N             frames drawn before the screenshot (default 3)\n"
           "  -h, --help             show this text and exit\n"
           "  --                     every argument after it is a MESH\n"
           "\n"
           "GLUT's own options (-display NAME, -geometry WxH+X+Y, ...) are passed to GLUT.\n"
           "Run from the folder that holds content/. Exit codes: 0 done, 1 screenshot not\n"
           "written, 2 bad command line.\n";
}

std::string CommandLine::fileNameOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    // A path that ends in a slash has no file name and is returned whole. Otherwise
    // "meshes/cow.obj" gives "cow.obj".
    if (slash == std::string::npos || slash + 1 == path.size())
        return path;
    return path.substr(slash + 1);
}

bool CommandLine::namesModel(const std::string& name, const std::string& displayName, const std::string& path)
{
    if (name.empty())
        return false;
    // The comparison is exact, including case. An entry without a path can be named only by its
    // display name; one at "content/teapot.obj" also answers to that path and to "teapot.obj".
    return name == displayName || (!path.empty() && (name == path || name == fileNameOf(path)));
}

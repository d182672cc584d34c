/*
 * Turns the command line of the benchmark into a filled BenchOptions, or into a usage text and a
 * false result. The parser makes one pass over argv: switches set a flag, options with a value
 * consume the following argument, and whatever does not start with a dash is collected as a mesh.
 * Number and level-range checks sit in two file-local helpers that write their results only once
 * the text has passed. The first bad option ends the pass, so fields set before it keep their new
 * values and the caller has to go by the return value.
 */
#include "BenchOptions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Accepts a whole decimal number from 1 to 100000 and leaves value alone otherwise. The lower
// bound matters to the runner, which divides by the number of frames.
bool parsePositive(const char* text, int& value)
{
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    // An unmoved end pointer means that no digits were read, and a character left at end means
    // trailing text, so "10x" fails as well as "x".
    if (end == text || *end != '\0' || parsed < 1 || parsed > 100000)
        return false;
    // The range check above makes this narrowing from long lossless.
    value = int(parsed);
    return true;
}

// "A-B" or a single level "A", each within the tables' levels 0 ... 4.
bool parseLevels(const char* text, int& first, int& last)
{
    int a = -1, b = -1;
    char extra = 0;
    // The trailing %c is there to catch leftovers: "1-3" fills two fields, while "1-3x" fills
    // three and is refused below. A lone "2" fills one field, and the range becomes 2-2.
    const int fields = std::sscanf(text, "%d-%d%c", &a, &b, &extra);
    if (fields == 1)
        b = a;
    else if (fields != 2)
        return false;
    // With a >= 0, b <= 4 and a <= b checked, both ends lie within 0 to 4. A reversed range such
    // as "3-1" is refused, not swapped.
    if (a < 0 || b > 4 || a > b)
        return false;
    first = a;
    last = b;
    return true;
}

}  // namespace

// The text is the format string of printf itself, so a percent sign added to it would have to be
// doubled. Adjacent literals join into one string, and each line needs its own newline.
void BenchOptions::printUsage()
{
    std::printf("usage: veltria-bench [--levels A-B] [--frames N] [--runs R] [--csv]\n"
                "                     [--surface-variant FILE.vert] [--evaluation-only]\n"
                "                     [--creases] [--tag-angle DEG] [--limit] [--no-culling]\n"
                "                     [--adaptive] [--pixels-per-edge P]\n"
                "                     [--uv-interpolation R] [--texcoords] [--texture] [--side-program]\n"
                "                     [--gpu-step]\n"
                "                     MESH...\n"
                "  --levels A-B  tessellation levels to measure, within 0-4 (default 0-4)\n"
                "  --frames N    frames per timed run (default 10)\n"
                "  --runs R      timed runs per setting; the median is reported (default 5)\n"
                "  --csv         one comma-separated line per mesh, level, animation and SuSh\n"
                "  --surface-variant FILE.vert\n"
                "                times a candidate surface vertex program beside the catalogue's\n"
                "                in the same runs and counts the vertices it computes differently\n"
                "  --evaluation-only\n"
                "                times only the evaluation pass of the evaluated route, per level,\n"
                "                in wall-clock and process time (nothing else is built or drawn)\n"
                "  --creases     times ours only, per level, still and animated, with the mesh's\n"
                "                sharpness tags followed and switched off, in alternating runs, and\n"
                "                prints the bytes and build time of the patches' own rows either way\n"
                "  --side-program\n"
                "                times the evaluated route per level, still and animated, drawing the\n"
                "                mesh (creases off) with the drawing program built with the side fetch\n"
                "                and without it, in alternating runs (ratio in/out)\n"
                "  --gpu-step    times the capture and GPU step as render-to-texture passes and as\n"
                "                compute passes, alone and in animated frames per level (every patch\n"
                "                drawn), in alternating runs (ratio compute/passes)\n"
                "  --tag-angle DEG\n"
                "                with --creases or --limit: a mesh read without tags gets every edge whose faces\n"
                "                meet at more than DEG degrees as an infinitely sharp edge\n"
                "  --limit       times ours only, per level, still and animated, with the surface\n"
                "                at its limit and at level L + 1, in alternating runs (ratio on/off),\n"
                "                and prints the size and build time of the limit weights\n"
                "  --texture     times ours only, per level, still and animated, with the mesh's image\n"
                "                (planar texture coordinates and the checker for a mesh without any)\n"
                "                and with the texture switch off, in alternating runs (ratio on/off)\n"
                "  --no-culling  ours draws every patch (the view's culling switch off)\n"
                "  --adaptive    ours draws each patch at the lowest level (up to the one measured)\n"
                "                whose edges are at most P pixels long in the window (evaluated route)\n"
                "  --pixels-per-edge P\n"
                "                P for --adaptive, 0.5 to 16 (default 2)\n"
                "  --uv-interpolation R\n"
                "                ours refines texture coordinates linear (default), corners or smooth\n"
                "  --texcoords   times ours only, per level, still and animated, with the mesh's\n"
                "                texture coordinates and with the same mesh without them, in\n"
                "                alternating runs (ratio on/off)\n"
                "  MESH          a catalogue file or any OBJ/OFF path\n");
}

// Options may come in any order and between meshes. A repeated option overwrites its earlier
// value, while mesh names add up in the order given.
bool BenchOptions::parse(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // Tested before each argv[++i], through the short circuit of &&, so that an option
        // standing last fails instead of reading past the arguments. The --surface-variant branch
        // has the test in its condition: without a value it falls through to the dash case and is
        // refused there.
        const bool hasValue = i + 1 < argc;
        bool ok = true;
        if (std::strcmp(arg, "--csv") == 0)
            csv = true;
        else if (std::strcmp(arg, "--evaluation-only") == 0)
            evaluationOnly = true;
        else if (std::strcmp(arg, "--creases") == 0)
            creases = true;
        else if (std::strcmp(arg, "--limit") == 0)
            limit = true;
        else if (std::strcmp(arg, "--texture") == 0)
            texture = true;
        else if (std::strcmp(arg, "--no-culling") == 0)
            culling = false;
        else if (std::strcmp(arg, "--adaptive") == 0)
            adaptive = true;
        else if (std::strcmp(arg, "--pixels-per-edge") == 0) {
            ok = hasValue;
            if (ok) {
                char* end = nullptr;
                pixelsPerEdge = std::strtof(argv[++i], &end);
                // The range test also rejects text without a number, for which strtof returns 0,
                // and a NaN, for which both comparisons are false.
                ok = *end == '\0' && pixelsPerEdge >= 0.5f && pixelsPerEdge <= 16.0f;
            }
        }
        else if (std::strcmp(arg, "--side-program") == 0)
            sidePrograms = true;
        else if (std::strcmp(arg, "--gpu-step") == 0)
            gpuStep = true;
        else if (std::strcmp(arg, "--texcoords") == 0)
            texCoords = true;
        else if (std::strcmp(arg, "--uv-interpolation") == 0)
            ok = hasValue && parseUvInterpolation(argv[++i], uvInterpolation);
        else if (std::strcmp(arg, "--tag-angle") == 0) {
            // The angle is read as a whole number, so 1 to 179 pass and "22.5" does not. The
            // negative default of tagAngle thus stays distinct from every accepted angle.
            int degrees = 0;
            ok = hasValue && parsePositive(argv[++i], degrees) && degrees < 180;
            tagAngle = float(degrees);
        }
        else if (std::strcmp(arg, "--levels") == 0)
            ok = hasValue && parseLevels(argv[++i], firstLevel, lastLevel);
        else if (std::strcmp(arg, "--frames") == 0)
            ok = hasValue && parsePositive(argv[++i], frames);
        else if (std::strcmp(arg, "--surface-variant") == 0 && hasValue)
            surfaceVariant = argv[++i];
        else if (std::strcmp(arg, "--runs") == 0)
            ok = hasValue && parsePositive(argv[++i], runs);
        else if (arg[0] == '-')
            ok = false;
        else
            meshes.push_back(arg);
        // The message names the option even when its value was at fault, because arg still points
        // at the option after i has moved on to the value.
        if (!ok) {
            std::printf("veltria-bench: bad option %s\n", arg);
            printUsage();
            return false;
        }
    }
    // Reached with well-formed options but nothing to measure, so only the usage is printed,
    // without a bad-option message.
    if (meshes.empty()) {
        printUsage();
        return false;
    }
    return true;
}

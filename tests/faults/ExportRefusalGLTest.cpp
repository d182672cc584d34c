// veltria-export on meshes it cannot prepare: the exit code says so, the
// message names the file and the cause, and no surface file is written.
#include "ChildProcess.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

namespace {

// The name is also used as the input's file name, so its extension has to fit the format of the
// text.
struct RefusedCase {
    const char* name;
    const char* text;
};

TEST(ExportRefusalGLTest, NonFiniteCoordinatesExitWithAFailure)
{
    // mkdtemp writes the unique suffix over the Xs, so this must be a writable array.
    char dirTemplate[] = "/tmp/veltria-export-XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    const std::string dir = dirTemplate;
    const RefusedCase cases[] = {
        {"inf.stl", "solid t\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex inf 0 0\nvertex 0 1 0\n"
                    "endloop\nendfacet\nendsolid t\n"},
        {"nan.ply", "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
                    "property float z\nelement face 1\nproperty list uchar int vertex_indices\nend_header\n"
                    "0 0 0\nnan 0 0\n0 1 0\n3 0 1 2\n"},
    };
    for (const RefusedCase& c : cases) {
        const std::string input = dir + "/" + c.name, output = dir + "/out.obj", console = dir + "/console.txt";
        ASSERT_TRUE(testsupport::writeFile(input, c.text));
        testsupport::ChildProcess exporter(VELTRIA_EXPORT_BINARY, {"veltria-export", input, output},
                                           VELTRIA_SOURCE_DIR, console);
        // Waiting comes before reading the console file, which is complete only once the program
        // has ended.
        EXPECT_EQ(exporter.waitForExit(120.0), 1) << c.name;
        const std::string printed = testsupport::readFile(console);
        EXPECT_NE(printed.find("Mesh file " + input + " has a vertex position with a coordinate that is not a "
                               "finite number!"),
                  std::string::npos)
            << printed;
        // access returns 0 when the path exists, so any other result means no output appeared.
        EXPECT_NE(access(output.c_str(), F_OK), 0) << c.name << ": nothing is written";
        unlink(input.c_str());
        unlink(console.c_str());
        // Both cases share this output path. Removing it even after a failed check keeps a stray
        // file from affecting the next case, and lets rmdir succeed, since that needs an empty
        // directory.
        unlink(output.c_str());
    }
    rmdir(dir.c_str());
}

}  // namespace

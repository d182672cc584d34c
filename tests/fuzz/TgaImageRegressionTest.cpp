#include "ScratchFiles.h"
#include "mesh/TgaImage.h"

#include <string>

namespace {

class TgaImageRegression : public ScratchFileTest {};

// Uncompressed true-colour header with the given little-endian size and depth.
std::string header(unsigned width, unsigned height, unsigned bits)
{
    std::string h(18, '\0');
    h[2] = 2;
    h[12] = char(width & 0xff);
    h[13] = char(width >> 8);
    h[14] = char(height & 0xff);
    h[15] = char(height >> 8);
    h[16] = char(bits);
    return h;
}

} // namespace

// Headers that claim far more pixels than the file holds are refused as short
// files before any buffer is allocated (the first input made the decoder ask
// for 2 GB for a 19-byte file); a file of exactly the claimed size still loads.
TEST_F(TgaImageRegression, SizeClaimsBeyondTheFileAreRefusedBeforeAllocating)
{
    const struct {
        const char* what;
        std::string file;
        bool loads;
    } cases[] = {
        {"fuzzed 10751 x 64253, one pixel byte", header(10751, 64253, 24) + "\x1a", false},
        {"23170 x 23170 RGBA, no pixels", header(23170, 23170, 32), false},
        {"2 x 2 RGB, one byte short", header(2, 2, 24) + std::string(11, 'x'), false},
        {"2 x 2 RGB, exact", header(2, 2, 24) + std::string(12, 'x'), true},
        {"1 x 1 RGBA, trailing bytes", header(1, 1, 32) + "abcdTRAIL", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = writeFile("image.tga", c.file);
        TgaImage image;
        bool ok = !c.loads;
        const std::string printed = printedBy([&] { ok = image.load(path); });
        EXPECT_EQ(ok, c.loads);
        EXPECT_EQ(printed, c.loads ? "" : "Did not match memory image size!\n");
        EXPECT_EQ(image.pixels != nullptr, c.loads);
    }
}

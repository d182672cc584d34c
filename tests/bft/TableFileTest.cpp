/*
 * Checks the writer and reader of float table files against real files in the test's temporary
 * directory. The reading tests get a path from writeTableFile or from hand-written text, pass it
 * to the reader, and can then look at the returned flag, the text printed on stdout and the filled
 * contents. The flag is asserted before any values are touched, because they are worth reading
 * after a success alone. Refused files are told apart by the exact message.
 */
#include "bft/TableFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

// TempDir() ends in a path separator, so the name is appended directly. Equal names give the same
// path, and a later write replaces the earlier file.
std::string tempPath(const std::string& name)
{
    return testing::TempDir() + "veltria_bft_" + name;
}

std::string writeText(const std::string& name, const std::string& text)
{
    const std::string path = tempPath(name);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is returned. Binary mode keeps CR and LF exactly as the test spells
    // them.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads path and returns what the reader printed.
std::string readCapturing(const std::string& path, TableFileContents& contents, bool& ok)
{
    testing::internal::CaptureStdout();
    ok = readTableFileContents(path, contents);
    // Text still held in the stdio buffer has to reach the capture before it is collected, or the
    // returned string could miss it.
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// Stops short of uiNumFloats so that each test can append its own count.
const char* header = "iMaxValence=6\ntypePoly=0\niSubdivisionLevel=1\n";

} // namespace

TEST(TableFile, WritesTheLayoutAndReadsItBack)
{
    // Six floats fill one and a half texels of four, so the read below also shows what becomes of
    // the unused slots. -2.5e-7f is the value here whose text needs nine digits.
    const std::vector<float> values = {0.0f, 1.0f, 0.0625f, 0.375f, -2.5e-7f, 1234567.0f};
    const std::string path = tempPath("roundtrip.txt");
    ASSERT_TRUE(writeTableFile(path, 6, 0, 2, values.data(), unsigned(values.size())));
    EXPECT_EQ(readText(path),
              "// Organized as:\n// +iMaxValence (int)\n// +typePoly (int)\n"
              "// +iSubdivisionLevel (int)\n// +uiNumFloats (unsigned int)\n"
              "// +[emptyLine]\n// +Lots of float data\n"
              "iMaxValence=6\ntypePoly=0\niSubdivisionLevel=2\nuiNumFloats=6\n\n"
              "0\n1\n0.0625\n0.375\n-2.49999999e-07\n1234567\n");

    TableFileContents contents;
    bool ok = false;
    EXPECT_EQ(readCapturing(path, contents, ok), "");
    ASSERT_TRUE(ok);
    EXPECT_EQ(contents.maxValence, 6);
    EXPECT_EQ(contents.polyType, 0);
    EXPECT_EQ(contents.subdivisionLevel, 2);
    EXPECT_EQ(contents.oneRingSize, 12);
    EXPECT_EQ(contents.numFloats, 6u);
    // The last two zeros are not in the file: they pad the second texel.
    const std::vector<float> expected = {0.0f, 1.0f, 0.0625f, 0.375f, -2.5e-7f, 1234567.0f, 0.0f, 0.0f};
    ASSERT_EQ(contents.capacity, expected.size()); // 2 texels, 2 x 1
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(contents.values[i], expected[i]) << i;
}

// Every float comes back with the same bits: values that need all nine
// digits, the ends of the float range, subnormals, a negative zero.
TEST(TableFile, EveryFloatReadsBackBitForBit)
{
    const std::vector<float> values = {0.1f, 1.0f / 3.0f, 0.99999994f, 1.00000012f, 16777215.0f,
                                       -0.0f, std::numeric_limits<float>::min(),
                                       std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::max(), -3.14159274f, 7.0e-39f,
                                       0.0123456791f}; // a whole number of texels: 12 floats
    const std::string path = tempPath("bits.txt");
    ASSERT_TRUE(writeTableFile(path, 6, 0, 0, values.data(), unsigned(values.size())));
    TableFileContents contents;
    bool ok = false;
    readCapturing(path, contents, ok);
    ASSERT_TRUE(ok);
    for (size_t i = 0; i < values.size(); ++i) {
        uint32_t written, read;
        // The bits are compared as integers because == on floats would accept 0.0f in place of
        // -0.0f.
        std::memcpy(&written, &values[i], 4);
        std::memcpy(&read, &contents.values[i], 4);
        EXPECT_EQ(read, written) << i << ": " << values[i];
    }
}

// Files written with six significant digits still read, each value to the
// float nearest its text.
TEST(TableFile, ReadsSixDigitFiles)
{
    const std::string text = std::string(header)
                             + "uiNumFloats=8\n\n0.0234375\n0.333333\n1.23457e+06\n-2.5e-07\n"
                               "0.0416667\n1\n0\n0.645011\n";
    TableFileContents contents;
    bool ok = false;
    readCapturing(writeText("six.txt", text), contents, ok);
    ASSERT_TRUE(ok);
    // These literals repeat the decimals in the text: 1.23457e+06 has to give 1234570, since the
    // digits dropped by the short form cannot come back.
    const std::vector<float> expected = {0.0234375f, 0.333333f, 1234570.0f, -2.5e-7f,
                                         0.0416667f, 1.0f,      0.0f,       0.645011f};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(contents.values[i], expected[i]) << i;
}

TEST(TableFile, WriteFailsWhenTheFileCannotBeCreated)
{
    // Opening a file does not create its parent directories, so the path below cannot be opened
    // for writing.
    const float value = 1.0f;
    EXPECT_FALSE(writeTableFile(tempPath("no/such/dir/t.txt"), 6, 0, 0, &value, 1));
}

TEST(TableFile, RefusesFilesThatAreNotTriangleTables)
{
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    // Type 1 gets the general message, while 2 and the word x get the one about the type. The last
    // three lack a usable count or type; in "lowercase" both are present, but keys match only in
    // their exact case.
    const Case cases[] = {
        {"quad", "iMaxValence=6\ntypePoly=1\nuiNumFloats=4\n\n1\n",
         "Invalid Texsize, Invalid PolyType or Invalid OneRingSize!"},
        {"type2", "iMaxValence=6\ntypePoly=2\nuiNumFloats=4\n\n1\n", "Invalid PolyType found in file!"},
        {"typeword", "typePoly=x\nuiNumFloats=4\n", "Invalid PolyType found in file!"},
        {"nocount", "iMaxValence=6\ntypePoly=0\n\n1\n2\n",
         "Invalid Texsize, Invalid PolyType or Invalid OneRingSize!"},
        {"notype", "iMaxValence=6\nuiNumFloats=4\n\n1\n",
         "Invalid Texsize, Invalid PolyType or Invalid OneRingSize!"},
        {"lowercase", "imaxvalence=6\ntypepoly=0\nuinumfloats=4\n",
         "Invalid Texsize, Invalid PolyType or Invalid OneRingSize!"},
    };
    for (const Case& c : cases) {
        TableFileContents contents;
        bool ok = true;
        EXPECT_EQ(readCapturing(writeText(c.name, c.text), contents, ok), c.message) << c.name;
        EXPECT_FALSE(ok) << c.name;
    }
    TableFileContents contents;
    bool ok = true;
    // A file that cannot be opened is refused without any message, unlike the cases above.
    EXPECT_EQ(readCapturing(tempPath("missing.txt"), contents, ok), "");
    EXPECT_FALSE(ok);
}

// Comments and blank lines anywhere, a word where a number belongs (slot
// stays 0 and the next value moves on), values before the count and beyond
// the buffer (dropped), CR and CR LF line ends.
TEST(TableFile, ReadsValueLinesIntoConsecutiveSlotsOnly)
{
    // The leading 5 comes before the count and is dropped. After it, 1 goes to slot 0, abc leaves
    // slot 1 at 0, and the bare CR ends that line so that 2 lands in slot 2. The values 3 to 7
    // fill slots 3 to 7, and 8, 9 and 10 no longer fit.
    const std::string text = std::string("5\n// c\n") + header + "\n// x\r\nuiNumFloats=8\r\n\n"
                             "1\n// between\n\nabc\r2\n3\n4\n5\n6\n7\n8\n9\n10\n";
    TableFileContents contents;
    bool ok = false;
    readCapturing(writeText("values.txt", text), contents, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(contents.width, 2);
    EXPECT_EQ(contents.height, 1);
    const std::vector<float> expected = {1, 0, 2, 3, 4, 5, 6, 7};
    ASSERT_EQ(contents.capacity, expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(contents.values[i], expected[i]) << i;
}

TEST(TableFile, SizesTheTextureNearSquare)
{
    struct Case {
        unsigned count;
        int width, height;
    };
    // At four floats per texel, 720 floats are 180 texels in 14 x 13 = 182, and 1440 are 360 in 19
    // x 19 = 361. The 3600 floats are 900 texels, which 30 x 30 would hold exactly, yet the
    // expected size is 31 x 30.
    for (const Case& c : {Case{720, 14, 13}, Case{1440, 19, 19}, Case{3600, 31, 30}}) {
        TableFileContents contents;
        bool ok = false;
        const std::string text = std::string(header) + "uiNumFloats=" + std::to_string(c.count) + "\n";
        readCapturing(writeText("size.txt", text), contents, ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(contents.width, c.width) << c.count;
        EXPECT_EQ(contents.height, c.height) << c.count;
        EXPECT_EQ(contents.capacity, unsigned(4 * c.width * c.height));
        // The file gives a count but no values, so the last slot can only be zero if the whole
        // buffer was cleared.
        EXPECT_EQ(contents.values[contents.capacity - 1], 0.0f);
    }
}

#include "MeshTestFiles.h"

#include "mesh/LineReader.h"
#include "mesh/TextHelpers.h"

#include <gtest/gtest.h>

#include <sstream>
#include <utility>
#include <vector>

namespace {

// Every (count, text) pair readLine returns until it returns 0.
std::vector<std::pair<int, std::string>> readAllLines(const std::string& input, int size)
{
    std::istringstream in(input);
    std::vector<std::pair<int, std::string>> lines;
    std::vector<char> buffer(size);
    for (int n; (n = readLine(in, buffer.data(), size)) > 0;)
        lines.emplace_back(n, std::string(buffer.data()));
    return lines;
}

// The same through a LineReader whose block holds blockBytes characters.
std::vector<std::pair<int, std::string>> readAllLinesInBlocks(const std::string& input, int size, size_t blockBytes)
{
    std::istringstream in(input);
    LineReader reader(in, blockBytes);
    std::vector<std::pair<int, std::string>> lines;
    std::vector<char> buffer(size);
    size_t consumed = 0;
    for (int n; (n = reader.next(buffer.data(), size)) > 0;) {
        lines.emplace_back(n, std::string(buffer.data()));
        consumed += size_t(n);
        EXPECT_EQ(reader.offset(), consumed);
    }
    EXPECT_EQ(reader.offset(), input.size());
    return lines;
}

using Lines = std::vector<std::pair<int, std::string>>;

}  // namespace

TEST(ReadLine, SplitsAtEveryKindOfLineEnd)
{
    struct Case {
        const char* input;
        Lines expected;
    };
    const Case cases[] = {
        {"ab\ncd\n", {{3, "ab"}, {3, "cd"}}},
        {"ab\r\ncd\r\n", {{4, "ab"}, {4, "cd"}}},
        {"ab\rcd\r", {{3, "ab"}, {3, "cd"}}},
        {"ab\r\rcd", {{3, "ab"}, {1, ""}, {2, "cd"}}},
        {"\n\r\n\r", {{1, ""}, {2, ""}, {1, ""}}},
        {"no end", {{6, "no end"}}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readAllLines(c.input, 1024), c.expected) << "input: " << c.input;
}

TEST(ReadLine, LongLinesComeInBoundedPieces)
{
    EXPECT_EQ(readAllLines("abcdefg\nh\n", 4), (Lines{{3, "abc"}, {3, "def"}, {2, "g"}, {2, "h"}}));
}

// Block edges fall everywhere: inside lines, between CR and LF, after a
// piece of a long line.
TEST(LineReader, SplitsAsReadLineDoesWhereverTheBlocksEnd)
{
    const char* const inputs[] = {"ab\ncd\n",       "ab\r\ncd\r\n", "ab\rcd\r",    "ab\r\rcd",
                                  "\n\r\n\r",       "no end",       "",             "abcdefg\nh\n",
                                  "abc\r\ndef\rgh\n", "abcd\r\n\r\nx", "\r\r\n\n\r\n"};
    for (const char* input : inputs) {
        for (int size : {4, 5, 1024}) {
            for (size_t blockBytes : {size_t(1), size_t(7), size_t(64), LineReader::defaultBlockBytes}) {
                EXPECT_EQ(readAllLinesInBlocks(input, size, blockBytes), readAllLines(input, size))
                    << "input: " << input << ", size " << size << ", block " << blockBytes;
            }
        }
    }
}

TEST(DirectoryOf, KeepsEverythingUpToTheLastSeparator)
{
    const std::pair<const char*, const char*> cases[] = {
        {"content/models/cube.obj", "content/models/"},
        {"content//models//cube.obj", "content//models//"},
        {"a\\b/c\\d.obj", "a\\b/c\\"},
        {"cube.obj", ""},
        {"/cube.obj", "/"},
    };
    for (const auto& c : cases) {
        std::string out = "stale";
        directoryOf(c.first, out);
        EXPECT_EQ(out, c.second) << c.first;
    }
}

TEST(ToLowerAscii, LowersOnlyAsciiLetters)
{
    std::string text = "OBJ.Off-3DS_[Z]@\xC4";
    toLowerAscii(text);
    EXPECT_EQ(text, "obj.off-3ds_[z]@\xC4");
}

class FileExists : public MeshFileTest {};

TEST_F(FileExists, TellsReadableFilesFromMissingOnes)
{
    const std::string path = writeFile("present.txt", "x");
    EXPECT_TRUE(fileExists(path));
    EXPECT_TRUE(fileExists(path.c_str()));
    EXPECT_FALSE(fileExists(pathOf("absent.txt")));
    EXPECT_FALSE(fileExists(static_cast<const char*>(nullptr)));
}

/*
 * Checks the low-level text reading: splitting a stream into lines, directory and case helpers,
 * and parsing numbers. Where a reference exists, the expected values are computed and not written
 * down: LineReader must agree with readLine, TextScanner with sscanf, and the whole-word readers
 * with strtoll and strtof. The tables therefore hold only inputs for those tests, chosen at the
 * edges of the number syntax and range. Results start from -7 so that a value written by a failed
 * read is noticed.
 */
#include "MeshTestFiles.h"

#include "mesh/LineReader.h"
#include "mesh/TextHelpers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <utility>
#include <vector>

namespace {

// Every (count, text) pair readLine returns until it returns 0.
std::vector<std::pair<int, std::string>> readAllLines(const std::string& input, int size)
{
    // The count covers the characters consumed, line end included, while the text leaves the line
    // end out: "ab\r\n" gives 4 and "ab".
    std::istringstream in(input);
    std::vector<std::pair<int, std::string>> lines;
    // The size includes the terminating zero, so a piece holds at most size - 1 characters.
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
        // The offset must equal the sum of the counts after every piece, however far ahead the
        // reader has filled its block.
        EXPECT_EQ(reader.offset(), consumed);
    }
    // At the end the counts must add up to the whole input, so no character is lost or counted
    // twice.
    EXPECT_EQ(reader.offset(), input.size());
    return lines;
}

using Lines = std::vector<std::pair<int, std::string>>;

// Unlike ==, this tells -0 from +0 and lets a NaN match a NaN with the same bits.
bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

TEST(ReadLine, SplitsAtEveryKindOfLineEnd)
{
    struct Case {
        const char* input;
        Lines expected;
    };
    // CR LF is one line end, but two CRs are two, with an empty line between them. So "\n\r\n\r"
    // splits into LF, CR LF and CR, with counts 1, 2 and 1.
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
    // With room for three characters and the zero, "abcdefg\n" comes as "abc", "def" and "g". Only
    // the last piece counts the line end, which is why its count is 2 for one letter.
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
            // A block of one character puts an edge between any two characters, 7 puts edges
            // inside the longer inputs, and 64 holds each of these inputs whole.
            for (size_t blockBytes : {size_t(1), size_t(7), size_t(64), LineReader::defaultBlockBytes}) {
                EXPECT_EQ(readAllLinesInBlocks(input, size, blockBytes), readAllLines(input, size))
                    << "input: " << input << ", size " << size << ", block " << blockBytes;
            }
        }
    }
}

TEST(DirectoryOf, KeepsEverythingUpToTheLastSeparator)
{
    // Both kinds of slash count as separators, and the last one of either kind decides:
    // "a\b/c\d.obj" is cut after the second backslash. Doubled slashes are kept as they are.
    const std::pair<const char*, const char*> cases[] = {
        {"content/models/cube.obj", "content/models/"},
        {"content//models//cube.obj", "content//models//"},
        {"a\\b/c\\d.obj", "a\\b/c\\"},
        {"cube.obj", ""},
        {"/cube.obj", "/"},
    };
    for (const auto& c : cases) {
        // The old content shows that the output is replaced even when the path has no directory
        // and the result is empty.
        std::string out = "stale";
        directoryOf(c.first, out);
        EXPECT_EQ(out, c.second) << c.first;
    }
}

TEST(ToLowerAscii, LowersOnlyAsciiLetters)
{
    // '@' and '[' are the ASCII neighbours of 'A' and 'Z', so a range that is one too wide would
    // change them. The byte 0xC4 lies outside ASCII and must stay.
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
    // A null pointer must count as a missing file; the cast gives it the type const char*.
    EXPECT_FALSE(fileExists(static_cast<const char*>(nullptr)));
}

// The C library's scanf is the reference: signs, exponent letters without
// digits, "inf" and "nan" spellings, hexadecimal floats, values beyond the
// float range and numbers run together must come out as it reads them: the
// same values, bit for bit, and the same count before the first failure.
TEST(TextScanner, ReadsFloatsAsScanfDoes)
{
    const char* const lines[] = {
        "1 2 3",          "+1.5 -2 .5",       "5. -0 +0",          "1e 5 6",          "1e+ 5 6",
        "1E-x 5 6",       "1ex 5 6",          "1.5.3 2",           "1e5e 2 3",        "1,5 2 3",
        "inf -INFINITY nan", "Infinity+1 2",  "infin 1 2",         "infx 1 2",        "nan(1) 2 3",
        "-nan 1 2",       "0x1p3 0x.8 0X1P-1", "0x1p 5 6",         "0x1.8p+-1 2",     "0x 1 2",
        "0x. 1 2",        "0xg 1 2",          "-0x1 1 2",          "1e39 -1e39 1e-46", "-1e-46 7e-46 8e-46",
        "3.4028236e38 3.40282347e38 1e-45",   "1e400 1e-400 -1e400", "00000000000000000000000000000000000001e-39",
        "0.000000000000000000000000000000000000000000000000000001 1 2",
        "340282356779733661637539395458142568448 1 2", "123456789012345678901234567890e-20 1 2",
        "\v1\f2\t3",    "- 1 2",            "+-1 2 3",           "e5 1 2",          ". 1 2",
        "",               "   ",              "1",                 "1 2",             "1 2 3 4",
    };
    for (const char* line : lines) {
        float expected[3] = {-7.0f, -7.0f, -7.0f};
        int expectedCount = std::sscanf(line, "%f %f %f", &expected[0], &expected[1], &expected[2]);
        // sscanf returns EOF, a negative number, when the input ends before the first number. The
        // scanner's count is then simply 0.
        expectedCount = expectedCount < 0 ? 0 : expectedCount;
        float read[3] = {-7.0f, -7.0f, -7.0f};
        TextScanner scanner(line, line + std::strlen(line));
        int count = 0;
        // Numbers need no space between them: "1.5.3 2" reads as 1.5, 0.3 and 2. The loop stops at
        // the first failure, as sscanf does.
        while (count < 3 && scanner.readFloat(read[count]))
            ++count;
        EXPECT_EQ(count, expectedCount) << "'" << line << "'";
        // All three are compared, also those past the count, so a failed readFloat must leave its
        // argument at -7.
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(sameBits(read[i], expected[i])) << "'" << line << "' number " << i << ": " << read[i]
                                                        << " instead of " << expected[i];
    }
}

// Within the range of int, "%d/%d %d//%d" as scanf reads it: signs,
// whitespace before a number but not before a '/', digits run into letters.
TEST(TextScanner, ReadsIntegersAndSeparatorsAsScanfDoes)
{
    const char* const lines[] = {
        "1/2 3//4",    "+5/-3 7//8",  "1 /2 3//4",   "1/ 2 3// 4",  "1/2 3/ /4",  "5x/2 3//4",
        "-/2 3//4",    "+-5/2 3//4",  "007/0010 -0//+0", "2147483647/-2147483648 1//2", "\t1/2\v3//4",
        "1/2 3//",     "",            "/1/2",
    };
    for (const char* line : lines) {
        int expected[4] = {-7, -7, -7, -7};
        int expectedCount = std::sscanf(line, "%d/%d %d//%d", &expected[0], &expected[1], &expected[2], &expected[3]);
        expectedCount = expectedCount < 0 ? 0 : expectedCount;
        long long read[4] = {-7, -7, -7, -7};
        TextScanner scanner(line, line + std::strlen(line));
        int count = 0;
        // Each ++count gives a nonzero value, so it counts a number without breaking the && chain.
        // Separators are not counted: "1/2 3/ /4" stops at the space before the second '/' with a
        // count of 3 and the fourth value still -7.
        if (scanner.readInteger(read[0]) && ++count && scanner.literal('/') && scanner.readInteger(read[1]) &&
            ++count && scanner.readInteger(read[2]) && ++count && scanner.literal('/') && scanner.literal('/') &&
            scanner.readInteger(read[3]))
            ++count;
        EXPECT_EQ(count, expectedCount) << "'" << line << "'";
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(read[i], expected[i]) << "'" << line << "' number " << i;
    }
}

// Beyond int the value is kept (scanf would wrap it), beyond long long it
// is saturated, so that such an index can never name a vertex.
TEST(TextScanner, KeepsIntegersBeyondIntAndSaturatesBeyondLongLong)
{
    // 4294967297 is 2^32 + 1; wrapped to 32 bits it would become 1, which could name a real
    // vertex.
    const std::pair<const char*, long long> cases[] = {
        {"4294967297", 4294967297LL},         {"-2147483649", -2147483649LL},
        {"9223372036854775807", LLONG_MAX},   {"99999999999999999999", LLONG_MAX},
        {"-9223372036854775808", LLONG_MIN},  {"-99999999999999999999", LLONG_MIN},
    };
    for (const auto& c : cases) {
        long long value = 0;
        TextScanner scanner(c.first, c.first + std::strlen(c.first));
        EXPECT_TRUE(scanner.readInteger(value)) << c.first;
        EXPECT_EQ(value, c.second) << c.first;
        // Digits past the point of saturation must be consumed too, or they would be read as the
        // next number.
        EXPECT_TRUE(scanner.atEnd()) << c.first;
    }
}

// A line ends at its first '\0', as it does for the C string functions.
TEST(TextScanner, StopsAtTheFirstZeroCharacter)
{
    const char line[] = "1 2\0 3";
    // The end pointer lies behind the "3", past the embedded zero, so the scanner has to stop at
    // the zero by itself.
    TextScanner scanner(line, line + sizeof line - 1);
    float x = 0, y = 0, z = -7;
    EXPECT_TRUE(scanner.readFloat(x) && scanner.readFloat(y));
    EXPECT_FALSE(scanner.readFloat(z));
    EXPECT_EQ(z, -7.0f);
    EXPECT_FALSE(scanner.skipWord());
}

// Whole words as strtoll and strtof (the references) take them: every
// character must belong to the number.
TEST(ReadWholeNumber, TakesWholeWordsAsStrtollAndStrtofDo)
{
    const char* const words[] = {
        "5",    "+5",     "-5",     " 5",     "\v5",   "5x",     "5 ",     "",         "+",         "-",
        "+-5",  "0x10",   "007",    "1.5",    "1e",     "1e3",    "+1.5",   ".5",       "5.",        "inf",
        "-Infinity", "infin", "nan", "nan(2)", "nan(", "0x1p3",  "0x1p",   "0x",       "-0x1.8",    "0x.",
        "1e39", "-1e39",  "1e-46",  "7e-46",  "8e-46",  "99999999999999999999", "-99999999999999999999",
        "1,5",  "e5",     ".",
    };
    for (const char* word : words) {
        char* end = nullptr;
        errno = 0;
        const long long integer = std::strtoll(word, &end, 10);
        // The first test rejects words without a number, such as "" or "+", and the second rejects
        // leftovers, as in "5x" or "5 ". Leading space passes, since strtoll skips it.
        const bool wholeInteger = end != word && *end == '\0';
        long long readInteger = -7;
        EXPECT_EQ(readWholeInteger(word, word + std::strlen(word), readInteger), wholeInteger) << "'" << word << "'";
        if (wholeInteger) {
            // A word out of range still counts as whole: strtoll returns the nearest limit,
            // LLONG_MAX for twenty nines, and the reader must do the same.
            EXPECT_EQ(readInteger, integer) << "'" << word << "'";
        }

        const float number = std::strtof(word, &end);
        const bool wholeFloat = end != word && *end == '\0';
        float readFloat = -7.0f;
        EXPECT_EQ(readWholeFloat(word, word + std::strlen(word), readFloat), wholeFloat) << "'" << word << "'";
        // The sign and payload bits of a NaN may differ between the two, so NaNs are left out of
        // the comparison by bits.
        if (wholeFloat && number == number) {
            EXPECT_TRUE(sameBits(readFloat, number)) << "'" << word << "': " << readFloat << " instead of " << number;
        } else if (wholeFloat) {
            // Only a NaN differs from itself.
            EXPECT_NE(readFloat, readFloat) << "'" << word << "'";
        }
    }
}

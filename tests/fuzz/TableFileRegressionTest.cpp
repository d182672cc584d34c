#include "ScratchFiles.h"
#include "bft/TableFile.h"

#include <string>

namespace {

class TableFileRegression : public ScratchFileTest {};

struct CountCase {
    const char* what;
    const char* text;
    bool accepted;
};

} // namespace

// A count line is the only thing that sizes the staging buffer, so a short
// file with a huge count must be refused before anything is allocated rather
// than demand gigabytes of zeros (4294967295 used to ask for 16 GB and wrap
// the recorded capacity to 0).
TEST_F(TableFileRegression, CountsBeyondTheBoundAreRefusedWithoutAllocating)
{
    const CountCase cases[] = {
        {"largest unsigned", "typePoly=0\nuiNumFloats=4294967295\n1\n", false},
        {"one past the bound", "typePoly=0\nuiNumFloats=16777217\n", false},
        {"huge, then a real count", "typePoly=0\nuiNumFloats=4294967295\nuiNumFloats=8\n1\n2\n", true},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = writeFile("table.txt", c.text);
        TableFileContents contents;
        bool ok = !c.accepted;
        const std::string printed = printedBy([&] { ok = readTableFileContents(path, contents); });
        EXPECT_EQ(ok, c.accepted);
        if (c.accepted) {
            EXPECT_EQ(printed, "");
            ASSERT_NE(contents.values, nullptr);
            EXPECT_EQ(contents.capacity, 4u * unsigned(contents.width) * unsigned(contents.height));
            EXPECT_EQ(contents.values[1], 2.0f);
        } else {
            EXPECT_EQ(printed, "Invalid Texsize, Invalid PolyType or Invalid OneRingSize!");
            EXPECT_EQ(contents.values, nullptr);
        }
    }
}

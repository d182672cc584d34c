// Arrays on advised memory keep the contents and sizes the plain vector
// operations give them, whatever the range advised.

#include "framework/HugePages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

TEST(HugePages, AssignGivesCountValuesWhateverTheArrayHeldBefore)
{
    const size_t big = 3 * (HugePages::blockBytes / sizeof(uint32_t)) + 5;
    const struct {
        const char* name;
        std::vector<uint32_t> before;
        size_t count;
    } cases[] = {
        {"empty, small", {}, 10},
        {"empty, several blocks", {}, big},
        {"longer before", std::vector<uint32_t>(big, 7u), 3},
        {"shorter before", {1u, 2u, 3u}, big},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> array = c.before;
        HugePages::assign(array, c.count, 42u);
        ASSERT_EQ(array.size(), c.count);
        EXPECT_EQ(array, std::vector<uint32_t>(c.count, 42u));
    }
}

TEST(HugePages, ReserveKeepsSizeAndContents)
{
    std::vector<float> array = {1.0f, 2.0f, 3.0f};
    HugePages::reserve(array, 2 * HugePages::blockBytes);
    EXPECT_EQ(array, (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_GE(array.capacity(), 2 * HugePages::blockBytes);
    // Ranges without a whole block, and no range at all, are left alone.
    HugePages::advise(nullptr, 0);
    HugePages::advise(array.data(), 1);
    EXPECT_EQ(array, (std::vector<float>{1.0f, 2.0f, 3.0f}));
}

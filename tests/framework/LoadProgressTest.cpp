// What a load reports and to whom: the listener hears the first report of a
// mesh with its name, step and clamped percentage; nothing is heard or printed
// outside a mesh, nor for a mesh whose load ends before it reports.
#include "framework/LoadProgress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Heard {
    std::string mesh, step;
    int percent;
};

class LoadProgressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadProgress::setListener([this](const std::string& mesh, const std::string& step, int percent) {
            heard.push_back(Heard{mesh, step, percent});
        });
    }
    void TearDown() override { LoadProgress::setListener(nullptr); }

    std::vector<Heard> heard;
};

TEST_F(LoadProgressTest, ListenerHearsTheFirstReportWithItsPercentage)
{
    const std::pair<double, int> cases[] = {{0.0, 0}, {0.416, 41}, {1.0, 100}, {-0.5, 0}, {7.0, 100}};
    for (const auto& c : cases) {
        heard.clear();
        LoadProgress::beginMesh("scan.ply");
        LoadProgress::report("patches", c.first);
        LoadProgress::endMesh();
        ASSERT_EQ(heard.size(), 1u) << c.first;
        EXPECT_EQ(heard[0].mesh, "scan.ply");
        EXPECT_EQ(heard[0].step, "patches");
        EXPECT_EQ(heard[0].percent, c.second) << c.first;
    }
}

TEST_F(LoadProgressTest, NothingOutsideAMeshOrForAQuietLoad)
{
    ::testing::internal::CaptureStdout();
    LoadProgress::report("reading", 0.5);
    LoadProgress::beginMesh("small.obj");
    LoadProgress::endMesh();
    LoadProgress::report("reading", 0.5);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(heard.empty());
}

}  // namespace

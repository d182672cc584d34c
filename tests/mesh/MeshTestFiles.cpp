/*
 * Gives each test a folder named after the process id and the test, so that test processes running
 * side by side do not overwrite each other's files.
 */
#include "MeshTestFiles.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

void MeshFileTest::SetUp()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    // Parameterised tests have slashes in their names, which would otherwise turn into nested
    // folders.
    for (char& c : name) {
        if (c == '/')
            c = '_';
    }
    const std::filesystem::path path = std::filesystem::temp_directory_path() / ("veltria-mesh-" + std::to_string(::getpid()) + "-" + name);
    // Clears leftovers of an aborted run that had the same process id.
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    dir = path.string();
}

void MeshFileTest::TearDown()
{
    std::filesystem::remove_all(dir);
}

std::string MeshFileTest::writeFile(const std::string& name, const std::string& text) const
{
    const std::string path = pathOf(name);
    std::ofstream out(path, std::ios::binary);
    out << text;
    return path;
}

void expectVec(const Vec3& actual, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(actual.x, x);
    EXPECT_FLOAT_EQ(actual.y, y);
    EXPECT_FLOAT_EQ(actual.z, z);
}

/*
 * Gives each test its own directory under gtest's temp path, writes inputs there and deletes the
 * whole directory in teardown.
 */
#include "ScratchFiles.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

void ScratchFileTest::SetUp()
{
    std::string pattern = ::testing::TempDir() + "veltria_fuzz_XXXXXX";
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    dir = pattern;
}

void ScratchFileTest::TearDown()
{
    const std::string command = "rm -rf '" + dir + "'";
    // dir is still empty if mkdtemp failed, and then no rm is run.
    if (!dir.empty() && std::system(command.c_str()) != 0)
        std::fprintf(stderr, "could not remove %s\n", dir.c_str());
}

std::string ScratchFileTest::writeFile(const std::string& name, const std::string& bytes)
{
    const std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

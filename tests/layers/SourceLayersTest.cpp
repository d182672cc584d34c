// The folders under src/ are layers: a file may include headers of its own
// folder and of the folders below it, never of one above. An upward include
// would tie, say, the GL wrappers to the application's programs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Lowest first, the order the build adds them in.
const std::vector<std::string> kLayers = {"framework", "mesh", "gpu", "prep", "bft", "models", "app"};

int rankOf(const std::string& folder)
{
    const auto found = std::find(kLayers.begin(), kLayers.end(), folder);
    return found == kLayers.end() ? -1 : int(found - kLayers.begin());
}

TEST(SourceLayersTest, IncludesRunDownwardOnly)
{
    const fs::path src = fs::path(VELTRIA_SOURCE_DIR) / "src";
    const std::regex include(R"(^\s*#\s*include\s*"([A-Za-z_]+)/)");
    int filesRead = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
            continue;
        const std::string folder = entry.path().lexically_relative(src).begin()->string();
        const int rank = rankOf(folder);
        if (rank < 0)
            continue;  // main.cpp and other files outside the layers
        ++filesRead;
        std::ifstream file(entry.path());
        std::string line;
        for (int number = 1; std::getline(file, line); ++number) {
            std::smatch match;
            if (!std::regex_search(line, match, include))
                continue;
            const int target = rankOf(match[1]);
            EXPECT_TRUE(target >= 0 && target <= rank)
                << entry.path().lexically_relative(src).string() << ":" << number << " includes "
                << match[1] << "/, which is not at or below " << folder << "/";
        }
    }
    EXPECT_GT(filesRead, 100) << "the source tree was not found below " << src;
}

}  // namespace

/*
 * Gives shader tests files on disk that vanish with the TemporaryDirectory object, the text a call
 * prints, and two small shader sources to write into such files.
 */
#include "ShaderFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

TemporaryDirectory::TemporaryDirectory()
{
    // mkdtemp replaces the X's in place, so this must be a writable array.
    char pattern[] = "/tmp/veltria-shaders-XXXXXX";
    const char* made = mkdtemp(pattern);
    root = made != nullptr ? made : "";
}

TemporaryDirectory::~TemporaryDirectory()
{
    std::error_code ignored;
    // The error_code overload reports a failed removal without throwing out of the destructor.
    if (!root.empty())
        std::filesystem::remove_all(root, ignored);
}

std::string TemporaryDirectory::write(const std::string& relativePath, const std::string& text) const
{
    const std::filesystem::path full = std::filesystem::path(root) / relativePath;
    std::filesystem::create_directories(full.parent_path());
    // The temporary stream closes at the end of this statement, so the file is written out before
    // its path is returned.
    std::ofstream(full, std::ios::binary) << text;
    return full.string();
}

void TemporaryDirectory::remove(const std::string& relativePath) const
{
    std::filesystem::remove(std::filesystem::path(root) / relativePath);
}

std::string capturedOutput(const std::function<void()>& call)
{
    // Text still buffered from before the call would otherwise land in the capture.
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    call();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

const char* const kPlainVertexSource =
    "#version 120\n"
    "#extension GL_EXT_gpu_shader4 : require\n"
    "void main() { gl_Position = ftransform(); }\n";

const char* const kPlainFragmentSource =
    "#version 120\n"
    "void main() { gl_FragColor = vec4(1.0); }\n";

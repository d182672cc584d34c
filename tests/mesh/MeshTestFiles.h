#pragma once
// Fixture files for the mesh reader tests: a fresh directory per test under
// the system's temp folder, removed again when the fixture ends.
#include "framework/Vec3.h"

#include <gtest/gtest.h>

#include <string>

class MeshFileTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes text (bytes as given, no line-end translation) to dir/name and returns the path.
    std::string writeFile(const std::string& name, const std::string& text) const;
    std::string pathOf(const std::string& name) const { return dir + "/" + name; }

    std::string dir;
};

// Each component of actual equals (x, y, z) within float rounding.
void expectVec(const Vec3& actual, float x, float y, float z);

// Runs fn with stdout captured and returns what it printed.
template <typename Fn>
std::string printedBy(Fn fn)
{
    ::testing::internal::CaptureStdout();
    fn();
    return ::testing::internal::GetCapturedStdout();
}

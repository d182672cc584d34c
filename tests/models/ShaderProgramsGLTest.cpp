#include "GLTestContext.h"
#include "gpu/ProgramObject.h"
#include "gpu/ShaderPackage.h"
#include "models/ShaderPool.h"

#include <gtest/gtest.h>

// Every program of the catalogue compiles and links from the shipped files
// on this driver (a null program means the link failed).
TEST(ShaderProgramsGLTest, EveryCatalogueProgramLinks)
{
    ASSERT_TRUE(requireGLContext());
    ShaderPool* pool = ShaderPool::getInstance();
    ASSERT_NE(pool, nullptr);
    const int slots[] = {0, 1, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 33, 34};
    for (int slot : slots) {
        ShaderPackage* package = pool->getPackage(slot);
        ASSERT_NE(package, nullptr) << "slot " << slot;
        EXPECT_NE(package->getProgram(), nullptr) << "slot " << slot;
    }
}

// The shared framebuffer: which targets a pass writes, the viewport it leaves
// behind, and the completeness report.
#include "gpu/DataAsTexture.h"
#include "gpu/FBOPackage.h"

#include "GLTestContext.h"
#include "TextureReadBack.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

const int kSide = 4;

// Every texel equals (value, value, value, value).
void expectFilled(const DataAsTexture& texture, float value)
{
    // A failed ASSERT leaves only this helper: one message appears instead of up to 64 for a 4 x 4
    // RGBA texture, and the calling test goes on.
    const std::vector<float> texels = readTexels(texture);
    for (std::size_t i = 0; i < texels.size(); ++i)
        ASSERT_EQ(texels[i], value) << "float " << i;
}

// glClear writes to each enabled draw buffer of the bound framebuffer, so the textures that change
// show which targets the pass selected. Call it between a bind and unbind. The clear colour goes
// back to GL's initial zeros afterwards.
void clearTo(float value)
{
    glClearColor(value, value, value, value);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
}

// Returns the printed text and passes the status out through complete, so one call checks both.
// The package must still be bound.
std::string checkStatusOutput(const FBOPackage& package, bool silent, bool& complete)
{
    testing::internal::CaptureStdout();
    complete = package.checkStatus(silent);
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

class FBOPackageGLTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(requireGLContext());
    }
};

TEST_F(FBOPackageGLTest, SingleTargetAfterTwoWritesOnlyTheFirst)
{
    DataAsTexture first;
    DataAsTexture second;
    ASSERT_TRUE(first.createFloat(GL_TEXTURE_2D, kSide, kSide, nullptr, true));
    ASSERT_TRUE(second.createFloat(GL_TEXTURE_2D, kSide, kSide, nullptr, true));
    FBOPackage* package = FBOPackage::getInstance();
    ASSERT_NE(package, nullptr);

    package->bindTargets(first.getId(), second.getId(), kSide, kSide);
    EXPECT_TRUE(package->checkStatus(false));
    clearTo(2.5f);  // values above 1 show that nothing is clamped
    package->unbind(0);
    expectFilled(first, 2.5f);
    expectFilled(second, 2.5f);

    package->bindTarget(first.getId(), kSide, kSide);
    // Queried while the package is bound, since the call reads the current framebuffer; 0 means
    // that nothing is attached.
    GLint secondAttachment = -1;
    glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT1_EXT,
                                             GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_EXT,
                                             &secondAttachment);
    EXPECT_EQ(secondAttachment, 0) << "the second target stayed attached";
    clearTo(-3.0f);
    package->unbind(0);
    expectFilled(first, -3.0f);
    // Still the value from the first pass. Had the single-target bind kept the second texture as a
    // target, it would now hold -3.
    expectFilled(second, 2.5f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FBOPackageGLTest, UnbindRestoresViewportAndWindowFramebuffer)
{
    DataAsTexture target;
    ASSERT_TRUE(target.createFloat(GL_TEXTURE_2D, kSide, kSide, nullptr, false));
    FBOPackage* package = FBOPackage::getInstance();
    // An offset origin and a size other than 4 x 4 tell a restored viewport from one left by the
    // pass or reset to the origin.
    glViewport(3, 4, 50, 60);

    package->bindTarget(target.getId(), kSide, kSide);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], kSide);
    package->unbind(0);

    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 3);
    EXPECT_EQ(viewport[1], 4);
    EXPECT_EQ(viewport[2], 50);
    EXPECT_EQ(viewport[3], 60);
    GLint framebuffer = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &framebuffer);
    EXPECT_EQ(framebuffer, 0);
}

TEST_F(FBOPackageGLTest, CheckStatusReportsIncompleteFramebuffers)
{
    FBOPackage* package = FBOPackage::getInstance();
    GLuint emptyTexture = 0;  // a name with no image makes the attachment incomplete
    glGenTextures(1, &emptyTexture);
    // The first binding turns the generated name into a 2D texture object, still without an image,
    // so that it can be attached at all.
    glBindTexture(GL_TEXTURE_2D, emptyTexture);
    glBindTexture(GL_TEXTURE_2D, 0);

    struct Case {
        GLuint texture;
        bool silent;
        const char* expected;
    };
    const Case cases[] = {
        {0, false, "Framebuffer incomplete, missing attachment\n"},
        {emptyTexture, false, "Framebuffer incomplete, duplicate attachment\n"},
        {0, true, ""},
        {emptyTexture, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        package->bindTarget(c.texture, kSide, kSide);
        // Starts as true so that the false expected below has to come from checkStatus.
        bool complete = true;
        EXPECT_EQ(checkStatusOutput(*package, c.silent, complete), c.expected);
        EXPECT_FALSE(complete);
        package->unbind(0);
    }
    glDeleteTextures(1, &emptyTexture);
}

TEST_F(FBOPackageGLTest, DestructionFreesTheFramebufferName)
{
    DataAsTexture target;
    ASSERT_TRUE(target.createFloat(GL_TEXTURE_2D, kSide, kSide, nullptr, true));
    GLuint name = 0;
    {
        // A local object, separate from the one getInstance returns, so its destructor runs at the
        // end of this block while the context is still current. The bind matters too:
        // glIsFramebufferEXT is true only for a name that has been bound. The target is declared
        // outside and outlives the package.
        FBOPackage package;
        package.bindTarget(target.getId(), kSide, kSide);
        package.unbind(0);
        name = package.getId();
        EXPECT_TRUE(glIsFramebufferEXT(name));
    }
    EXPECT_FALSE(glIsFramebufferEXT(name));
}

}  // namespace

// Data textures must hand back exactly what was uploaded, texel k of the flat
// array at column k mod width, row k div width, for every target and layout.
#include "gpu/DataAsTexture.h"
#include "gpu/TextureCapabilities.h"

#include "GLTestContext.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

const int kWidth = 5;   // not a power of two and not square, so rows are visible
const int kHeight = 3;

struct LayoutCase {
    GLenum target;
    bool fourComponents;
    const char* name;
};

const LayoutCase kLayouts[] = {
    {GL_TEXTURE_2D, false, "2D RGB"},
    {GL_TEXTURE_2D, true, "2D RGBA"},
    {GL_TEXTURE_RECTANGLE, false, "rectangle RGB"},
    {GL_TEXTURE_RECTANGLE, true, "rectangle RGBA"},
};

// Values that only survive a full 32-bit format: a third, large and negative
// numbers, integers beyond 16 and 24 bits.
float floatValue(int element, int component)
{
    // Element 2 gives 1 for component 0 and -1 + 1000000 = 999999 for component 1. The offset per
    // component makes swapped channels show up as large differences.
    return (element + 1) / 3.0f * (component % 2 == 0 ? 1.0f : -1.0f) + component * 1.0e6f;
}

unsigned int unsignedValue(int element, int component)
{
    // Counts down from the top of the range: element 1, component 2 gives 4294967295 - (7919 +
    // 131074) = 4294828302. Within the 5 x 3 texture no two element and component pairs share a
    // value, so a misplaced texel cannot go unnoticed.
    return 0xFFFFFFFFu - static_cast<unsigned int>(element * 7919 + component * 65537);
}

GLint boundTexture(GLenum target)
{
    GLint name = -1;
    glGetIntegerv(target == GL_TEXTURE_2D ? GL_TEXTURE_BINDING_2D : GL_TEXTURE_BINDING_RECTANGLE,
                  &name);
    return name;
}

// Recomputes each expected value with the generator that filled the upload, so both must use the
// same T. Element 7 sits at column 2, row 1 and, with four components, starts at index (1 * 5 + 2)
// * 4 = 28. The comparison is exact, as no conversion should have taken place.
template <typename T>
void expectPackedElements(const std::vector<T>& texels, int components, T (*value)(int, int))
{
    for (int k = 0; k < kWidth * kHeight; ++k) {
        const int column = k % kWidth;
        const int row = k / kWidth;
        const T* texel = &texels[(row * kWidth + column) * components];
        for (int c = 0; c < components; ++c)
            EXPECT_EQ(texel[c], value(k, c)) << "element " << k << " component " << c;
    }
}

class DataAsTextureGLTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(requireGLContext());
    }
};

TEST_F(DataAsTextureGLTest, FloatTexturesRoundTripExactly)
{
    for (const LayoutCase& layout : kLayouts) {
        SCOPED_TRACE(layout.name);
        const int components = layout.fourComponents ? 4 : 3;
        std::vector<float> data(kWidth * kHeight * components);
        for (int k = 0; k < kWidth * kHeight; ++k)
            for (int c = 0; c < components; ++c)
                data[k * components + c] = floatValue(k, c);

        DataAsTexture texture;
        ASSERT_TRUE(texture.createFloat(layout.target, kWidth, kHeight, data.data(),
                                        layout.fourComponents));
        EXPECT_EQ(texture.getTarget(), layout.target);
        EXPECT_EQ(texture.getWidth(), kWidth);
        EXPECT_EQ(texture.getHeight(), kHeight);
        EXPECT_EQ(boundTexture(layout.target), 0) << "the upload left its texture bound";

        // No expected value is -7, so a texel that the read-back leaves untouched fails the
        // comparison.
        std::vector<float> readBack(data.size(), -7.0f);
        glBindTexture(layout.target, texture.getId());
        // The vector has no room for row padding. None is needed at GL's initial pack alignment of
        // 4, because a row takes 5 * 3 * 4 = 60 or 5 * 4 * 4 = 80 bytes.
        glGetTexImage(layout.target, 0, layout.fourComponents ? GL_RGBA : GL_RGB, GL_FLOAT,
                      readBack.data());
        glBindTexture(layout.target, 0);
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        expectPackedElements(readBack, components, floatValue);
    }
}

TEST_F(DataAsTextureGLTest, UnsignedTexturesRoundTripExactly)
{
    for (const LayoutCase& layout : kLayouts) {
        SCOPED_TRACE(layout.name);
        const int components = layout.fourComponents ? 4 : 3;
        std::vector<unsigned int> data(kWidth * kHeight * components);
        for (int k = 0; k < kWidth * kHeight; ++k)
            for (int c = 0; c < components; ++c)
                data[k * components + c] = unsignedValue(k, c);

        DataAsTexture texture;
        ASSERT_TRUE(texture.createUnsigned(layout.target, kWidth, kHeight, data.data(),
                                           layout.fourComponents));
        EXPECT_EQ(boundTexture(layout.target), 0);

        std::vector<unsigned int> readBack(data.size(), 7u);
        glBindTexture(layout.target, texture.getId());
        // Integer textures have to be read with the _INTEGER formats; GL_RGB or GL_RGBA would
        // raise GL_INVALID_OPERATION.
        glGetTexImage(layout.target, 0,
                      layout.fourComponents ? GL_RGBA_INTEGER_EXT : GL_RGB_INTEGER_EXT,
                      GL_UNSIGNED_INT, readBack.data());
        glBindTexture(layout.target, 0);
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        expectPackedElements(readBack, components, unsignedValue);
    }
}

TEST_F(DataAsTextureGLTest, UploadRestoresBindingAndUnpackAlignment)
{
    DataAsTexture other;
    // A second texture serves as the caller's binding, and 8 as the caller's alignment. Neither
    // equals GL's initial state (0 and 4), so an upload that resets to the defaults instead of
    // restoring what it found would fail.
    ASSERT_TRUE(other.createFloat(GL_TEXTURE_2D, 1, 1, nullptr, true));
    glBindTexture(GL_TEXTURE_2D, other.getId());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);

    DataAsTexture texture;
    const float rgb[3] = {1.0f, 2.0f, 3.0f};
    ASSERT_TRUE(texture.createFloat(GL_TEXTURE_2D, 1, 1, rgb, false));

    EXPECT_EQ(boundTexture(GL_TEXTURE_2D), static_cast<GLint>(other.getId()));
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 8);
    // Back to GL's initial values, so the changed state does not reach later tests that use the
    // same context.
    glBindTexture(GL_TEXTURE_2D, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

TEST_F(DataAsTextureGLTest, RefusedUploadsReturnFalse)
{
    DataAsTexture texture;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(texture.createFloat(GL_TEXTURE_3D, 2, 2, nullptr, true));
    // The failed float attempts consume their own errors: no message.
    EXPECT_FALSE(texture.createFloat(GL_TEXTURE_2D, -1, 2, nullptr, true));
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    testing::internal::CaptureStdout();
    // Unlike the float path, a failed unsigned upload reports its GL error on stdout. The match
    // stops before the line number, so edits that move the call in DataAsTexture.cpp do not break
    // the test.
    EXPECT_FALSE(texture.createUnsigned(GL_TEXTURE_2D, -1, 2, nullptr, true));
    std::fflush(stdout);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("glError in file DataAsTexture.cpp @ line "),
              std::string::npos);
    // Neither kind of refusal may leave an error queued, or a later glGetError check would blame
    // the wrong call.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(DataAsTextureGLTest, CapabilitiesAndDeviceSideLimit)
{
    DataAsTexture texture;  // the first construction records the capabilities
    const TextureCapabilities& caps = textureCapabilities();
    ASSERT_TRUE(caps.capabilitiesKnown);
    EXPECT_TRUE(caps.rectangleSupported);
    EXPECT_EQ(checkTextureCapabilities(), caps.rectangleSupported);
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    EXPECT_EQ(caps.maxTextureSize, maxSize);

    // The side limit tested here is half the GL maximum. With a maximum of 16384, half is 8192:
    // 8192 * 8192 * 4 values fill that side exactly and return 8192. One more texel returns 0,
    // even though a side of 16384 would be within the GL maximum. The check relies on the maximum
    // being a power of two.
    const std::size_t half = static_cast<std::size_t>(maxSize) / 2;
    EXPECT_EQ(powerOfTwoSide(half * half * 4, true), static_cast<int>(half));
    EXPECT_EQ(powerOfTwoSide((half * half + 1) * 4, true), 0);
}

TEST_F(DataAsTextureGLTest, DestructionFreesTheTextureName)
{
    GLuint name = 0;
    {
        DataAsTexture texture;
        // Creating the texture binds its name, and glIsTexture returns false for a name that has
        // never been bound.
        ASSERT_TRUE(texture.createFloat(GL_TEXTURE_2D, 2, 2, nullptr, true));
        name = texture.getId();
        EXPECT_TRUE(glIsTexture(name));
    }
    EXPECT_FALSE(glIsTexture(name));
}

}  // namespace

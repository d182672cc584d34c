// Buffer objects and buffer textures: what upload stores, which binding it
// leaves behind, and what a buffer texture refuses.
#include "gpu/BufferObject.h"
#include "gpu/BufferTexture.h"

#include "GLTestContext.h"

#include <gtest/gtest.h>

namespace {

// Starts from -1, which is no buffer name, so a query that writes nothing cannot pass for "nothing
// bound" (0). A target other than the element array is answered with the array-buffer binding.
GLint boundBuffer(GLenum target)
{
    GLint name = -1;
    glGetIntegerv(target == GL_ELEMENT_ARRAY_BUFFER ? GL_ELEMENT_ARRAY_BUFFER_BINDING
                                                    : GL_ARRAY_BUFFER_BINDING,
                  &name);
    return name;
}

class BufferObjectGLTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(requireGLContext());
    }
};

TEST_F(BufferObjectGLTest, UploadStoresDataAndRestoresTheBinding)
{
    const GLenum targets[] = {GL_ARRAY_BUFFER, GL_ELEMENT_ARRAY_BUFFER};
    for (GLenum target : targets) {
        SCOPED_TRACE(target);
        const unsigned int indices[5] = {4, 3, 2, 1, 0xFFFFFFFFu};
        BufferObject buffer(target);
        EXPECT_EQ(buffer.getCount(), 0);
        EXPECT_EQ(buffer.getType(), 0u);

        // The second argument is the size of the whole array in bytes, 5 * 4 = 20, not of one
        // element; the return value is the element count.
        EXPECT_EQ(buffer.upload(5, sizeof(indices), indices, GL_STATIC_DRAW, GL_UNSIGNED_INT), 5);
        EXPECT_EQ(boundBuffer(target), 0) << "upload left its buffer bound";
        EXPECT_EQ(buffer.getCount(), 5);
        EXPECT_EQ(buffer.getType(), static_cast<GLenum>(GL_UNSIGNED_INT));

        unsigned int readBack[5] = {0, 0, 0, 0, 0};
        glBindBuffer(target, buffer.getId());
        glGetBufferSubData(target, 0, sizeof(readBack), readBack);
        glBindBuffer(target, 0);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(readBack[i], indices[i]);

        // A buffer the caller had bound is bound again afterwards.
        BufferObject other(target);
        // Binds the first buffer by hand before uploading through the second. An upload that
        // simply bound 0 afterwards would pass the earlier check but fail this one.
        glBindBuffer(target, buffer.getId());
        other.upload(1, sizeof(indices[0]), indices, GL_STATIC_DRAW, GL_UNSIGNED_INT);
        EXPECT_EQ(boundBuffer(target), static_cast<GLint>(buffer.getId()));
        glBindBuffer(target, 0);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(BufferObjectGLTest, UploadWithoutTargetDoesNothing)
{
    // Built without a target, so the upload has nowhere to bind: it returns 0 and the count stays
    // 0. The same call succeeds once setTarget has run, and the closing glGetError shows that the
    // refused attempt raised no GL error either.
    BufferObject buffer;
    const float value = 1.0f;
    EXPECT_EQ(buffer.upload(1, sizeof(value), &value, GL_STATIC_DRAW, GL_FLOAT), 0);
    EXPECT_EQ(buffer.getCount(), 0);
    buffer.setTarget(GL_ARRAY_BUFFER);
    EXPECT_EQ(buffer.upload(1, sizeof(value), &value, GL_STATIC_DRAW, GL_FLOAT), 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(BufferObjectGLTest, DestructionFreesTheBufferName)
{
    GLuint name = 0;
    {
        BufferObject buffer(GL_ARRAY_BUFFER);
        const float value = 1.0f;
        // A generated name counts as a buffer object only after its first binding, so glIsBuffer
        // needs this upload before it can return true.
        buffer.upload(1, sizeof(value), &value, GL_STATIC_DRAW, GL_FLOAT);
        name = buffer.getId();
        EXPECT_TRUE(glIsBuffer(name));
    }
    EXPECT_FALSE(glIsBuffer(name));
}

}  // namespace

// A buffer texture of more texels than the driver takes is refused before any
// storage is made: shaders fetching beyond the limit crash some drivers.
TEST(BufferTextureGLTest, RefusesMoreTexelsThanTheDriverTakes)
{
    ASSERT_TRUE(requireGLContext());
    GLint maxTexels = 0;
    glGetIntegerv(GL_MAX_TEXTURE_BUFFER_SIZE, &maxTexels);
    ASSERT_GT(maxTexels, 0);
    const struct {
        GLenum format;
        size_t texelBytes;
    } cases[] = {{GL_R32UI, 4}, {GL_RGB32F, 12}, {GL_RGBA32UI, 16}, {GL_RGBA32F, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        BufferTexture over;
        // One texel past the limit: with a maximum of 65536, GL_RGB32F asks for 65537 * 12 =
        // 786444 bytes. The cast comes before the + 1 so that a limit of INT_MAX cannot overflow.
        // A refusal must leave both the size and the buffer name at 0.
        EXPECT_FALSE(over.create(c.format, (size_t(maxTexels) + 1) * c.texelBytes, nullptr));
        EXPECT_EQ(over.getBytes(), 0u);
        EXPECT_EQ(over.getBuffer(), 0u);
        BufferTexture small;
        EXPECT_TRUE(small.create(c.format, 4 * c.texelBytes, nullptr));
        EXPECT_EQ(small.getBytes(), 4 * c.texelBytes);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

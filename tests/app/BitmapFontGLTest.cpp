// Bitmap fonts: line heights by GLUT font, glyph lists and their release.
#include "app/BitmapFont.h"
#include "GLTestContext.h"

#include <GL/glew.h>
#include <GL/freeglut.h>

#include <gtest/gtest.h>

namespace {

// Checks the font in three steps: the height looked up for a GLUT font, the state before create(),
// and a full round of create, select, draw, deselect and destruction in a live OpenGL context. The
// last reads pixels back, so it depends on the matrices and viewport it sets itself.
TEST(BitmapFontGLTest, PixelHeightByFont)
{
    const struct {
        void* font;
        uint32_t height;
    } cases[] = {{GLUT_BITMAP_9_BY_15, 15},        {GLUT_BITMAP_8_BY_13, 13},   {GLUT_BITMAP_TIMES_ROMAN_10, 10},
                 {GLUT_BITMAP_HELVETICA_10, 10},   {GLUT_BITMAP_TIMES_ROMAN_24, 24}, {GLUT_BITMAP_HELVETICA_12, 12},
                 {GLUT_BITMAP_HELVETICA_18, 18},   {GLUT_STROKE_ROMAN, 255}};
    for (const auto& c : cases)
        EXPECT_EQ(BitmapFont::pixelHeightOf(c.font), c.height);
}

TEST(BitmapFontGLTest, NewFontHasNoLists)
{
    BitmapFont font;
    EXPECT_FALSE(font.isCreated());
    EXPECT_EQ(font.getListCount(), -1);
    EXPECT_EQ(font.getPixelHeight(), 0u);
}

// Text drawn with the lists darkens pixels right of the raster position; the
// lists are gone after the font.
TEST(BitmapFontGLTest, DrawsTextAndDeletesItsLists)
{
    ASSERT_TRUE(requireGLContext());
    GLuint firstList = 0;
    {
        BitmapFont font;
        ASSERT_TRUE(font.create(130, GLUT_BITMAP_HELVETICA_18));
        EXPECT_EQ(font.getListCount(), 130);
        EXPECT_EQ(font.getPixelHeight(), 18u);
        // With a 256 x 256 viewport and the same ortho range, one unit is one pixel, so text drawn
        // at (20, 100) starts at the corner glReadPixels reads from.
        glViewport(0, 0, 256, 256);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 256, 0, 256, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(0, 0, 0);
        font.select();
        font.drawText(20, 100, 0, "N/A");
        font.deselect();
        unsigned char pixels[80 * 20 * 3];
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(20, 100, 80, 20, GL_RGB, GL_UNSIGNED_BYTE, pixels);
        int dark = 0;
        // Counts colour bytes, not pixels: a black pixel adds 3, so more than 30 means more than
        // ten dark pixels.
        for (unsigned char p : pixels)
            dark += p < 128;
        EXPECT_GT(dark, 30);
        GLint base = -1;
        glGetIntegerv(GL_LIST_BASE, &base);
        EXPECT_EQ(base, 0);
        firstList = static_cast<GLuint>(font.getListBase());
        EXPECT_TRUE(glIsList(firstList + 'A'));
    }
    // The inner scope has destroyed the font while the context is still current, so glIsList can
    // answer.
    EXPECT_FALSE(glIsList(firstList + 'A'));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace

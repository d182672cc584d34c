/*
 * Compiles GLUT bitmap glyphs into consecutive display lists and draws strings by using each byte
 * as an offset from the list base. create must succeed and select must set the base before text is
 * drawn.
 */
#include "app/BitmapFont.h"

#include <GL/glew.h>
#include <GL/freeglut.h>

#include <cstring>

BitmapFont::BitmapFont() : listBase(0), created(false), listCount(-1), pixelHeight(0), font(nullptr)
{
}

BitmapFont::~BitmapFont()
{
    // Deleting the lists needs a current GL context, so the font must go before its context does.
    if (created)
        glDeleteLists(listBase, listCount);
    created = false;
    listCount = -1;
}

uint32_t BitmapFont::pixelHeightOf(void* glutFont)
{
    if (glutFont == GLUT_BITMAP_9_BY_15)
        return 15;
    if (glutFont == GLUT_BITMAP_8_BY_13)
        return 13;
    if (glutFont == GLUT_BITMAP_TIMES_ROMAN_10 || glutFont == GLUT_BITMAP_HELVETICA_10)
        return 10;
    if (glutFont == GLUT_BITMAP_TIMES_ROMAN_24)
        return 24;
    if (glutFont == GLUT_BITMAP_HELVETICA_12)
        return 12;
    if (glutFont == GLUT_BITMAP_HELVETICA_18)
        return 18;
    return 255;
}

bool BitmapFont::create(int count, void* glutFont)
{
    font = glutFont;
    pixelHeight = pixelHeightOf(glutFont);
    listBase = static_cast<int32_t>(glGenLists(count));
    // glGenLists returns 0 when it cannot reserve the range.
    if (count <= 0 || listBase == 0)
        return false;
    for (int i = 0; i < count; ++i) {
        glNewList(listBase + i, GL_COMPILE);
        glutBitmapCharacter(font, i);
        glEndList();
    }
    listCount = count;
    created = true;
    return true;
}

void BitmapFont::select() const
{
    glListBase(listBase);
}

void BitmapFont::deselect() const
{
    glListBase(0);
}

void BitmapFont::drawText(float x, float y, float z, const char* text) const
{
    glRasterPos3f(x, y, z);
    // With a list base of 100, the byte 'A' (65) calls list 165.
    glCallLists(static_cast<GLsizei>(std::strlen(text)), GL_UNSIGNED_BYTE, text);
}

void BitmapFont::drawOutlinedText(const char* text, float x, float y, float z) const
{
    // The colour is set before drawText because glRasterPos latches the current colour for the
    // bitmaps that follow.
    glColor3f(1.0f, 1.0f, 1.0f);
    drawText(x + 1.0f, y + 1.0f, z, text);
    drawText(x + 1.0f, y - 1.0f, z, text);
    drawText(x - 1.0f, y + 1.0f, z, text);
    drawText(x - 1.0f, y - 1.0f, z, text);
    glColor3f(0.0f, 0.0f, 0.0f);
    drawText(x, y, z, text);
}

#pragma once
#include <cstdint>

// A GLUT bitmap font compiled into one display list per character code, so a
// text is drawn with one glCallLists. Select the font before drawing, deselect
// it afterwards (the list base is shared GL state).
class BitmapFont {
public:
    BitmapFont();
    ~BitmapFont();
    BitmapFont(const BitmapFont&) = delete;
    BitmapFont& operator=(const BitmapFont&) = delete;

    // Compiles lists for the codes 0 ... count - 1 of glutFont (a GLUT bitmap
    // font such as GLUT_BITMAP_HELVETICA_12). Returns false when no lists can
    // be had.
    bool create(int count, void* glutFont);
    void select() const;
    void deselect() const;

    // Draws text at the raster position (x, y, z) with the current colour.
    void drawText(float x, float y, float z, const char* text) const;
    // White outline one pixel around, black text on top.
    void drawOutlinedText(const char* text, float x, float y, float z) const;

    bool isCreated() const { return created; }
    int32_t getListBase() const { return listBase; }
    int getListCount() const { return listCount; }
    uint32_t getPixelHeight() const { return pixelHeight; }

    // Line height in pixels of a GLUT bitmap font; 255 for an unknown one.
    static uint32_t pixelHeightOf(void* glutFont);

private:
    int32_t listBase;
    bool created;
    int32_t listCount;
    uint32_t pixelHeight;
    void* font;
};

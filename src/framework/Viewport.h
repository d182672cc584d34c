#pragma once

// Window rectangle in pixels (origin bottom-left, as glViewport takes it).
class Viewport {
public:
    int x;
    int y;
    int width;
    int height;

    Viewport() : x(0), y(0), width(0), height(0) {}

    void set(int x, int y, int width, int height);
    // glViewport with this rectangle.
    void apply() const;
};

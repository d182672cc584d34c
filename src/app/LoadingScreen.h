#pragma once
// LoadingScreen: while models load, the window says so. From construction to
// destruction it hears LoadProgress and draws "Loading models ..." with the
// mesh, step and percentage reported; each frame is swapped at once, since
// loading runs outside the main loop.

#include <string>

class BitmapFont;

class LoadingScreen {
public:
    // Draws the first frame (no mesh yet) and starts listening; font draws
    // the text and must outlive the screen.
    explicit LoadingScreen(const BitmapFont& font);
    // Stops listening.
    ~LoadingScreen();
    LoadingScreen(const LoadingScreen&) = delete;
    LoadingScreen& operator=(const LoadingScreen&) = delete;

    // One frame: the mesh, step and percentage when a mesh is named.
    void draw(const std::string& mesh, const std::string& step, int percent) const;

private:
    const BitmapFont& font;
};

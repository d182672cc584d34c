#pragma once
// The scene every measured surface is drawn in, set up as the application
// sets up its views: the camera at (0, 12, 34) looking along -z, the point
// light with the application's colours, position and attenuation, the JADE
// material, Cook-Torrance specular with smoothness 0.075, no culling, and the
// model scaled to a box diagonal of 28 with its lowest point at y = 2.3. One
// view fills the 1024 x 768 window (the surface view alone; no overlays).
// The close-up view moves the camera to 4 units in front of the model's box
// (same direction and field of view): most of the surface lies outside the
// window. Back-face culling is off unless a path asks for it.

#include "framework/Material.h"

#include <functional>
#include <vector>

class BoundingBox;
class PointLight;

class BenchScene {
public:
    static const int width = 1024;
    static const int height = 768;
    static const int lightingModel = 4;
    static constexpr float smoothness = 0.075f;

    enum class View { whole, closeUp };

    BenchScene();
    ~BenchScene();
    BenchScene(const BenchScene&) = delete;
    BenchScene& operator=(const BenchScene&) = delete;

    void setView(View chosen) { view = chosen; }
    View getView() const { return view; }
    // GL back-face culling in the frames drawn from here on (off at start).
    void setBackFaceCulling(bool on) { backFaceCulling = on; }

    // Clears the window and loads the camera and light for one view.
    void beginFrame();
    // Pushes the modelview matrix, places the model from its box and applies
    // the material; endModel pops the matrix.
    void beginModel(const BoundingBox& box);
    void endModel();
    // Swaps as the application does, then waits for the driver to finish the
    // frame so that its work is counted in the frame that issued it.
    void endFrame();
    // A whole frame: beginFrame, beginModel, drawModel, endModel, endFrame.
    // With pixels given, the back buffer is read (RGBA, bottom row first)
    // before the swap.
    void drawFrame(const BoundingBox& box, const std::function<void()>& drawModel,
                   std::vector<unsigned char>* pixels = nullptr);

private:
    // The camera of the view for the model's box.
    void placeCamera(const BoundingBox& box) const;

    PointLight* light;
    Material material;
    View view = View::whole;
    bool backFaceCulling = false;
};

#pragma once
#include "app/CommandLine.h"
#include "app/GlutExamine.h"
#include "app/WidgetContext.h"
#include "app/WidgetPanel.h"
#include "framework/OGLBaseApp.h"
#include "framework/Viewport.h"
#include "models/ViewSettings.h"

#include "CatalogueList.h"

#include <deque>
#include <string>
#include <vector>

class BitmapFont;
class BoundingBox;
class Camera;
class FrameStats;
class IModel;
class Material;
class PointLight;
class ShaderPool;
class Timer;
class VSync;

// The demonstration application: the fifteen catalogue meshes and the mesh
// files given on the command line, each held as a subdivision surface
// (ModelBFT) and as its coarse input mesh (ModelCoarse), shown in one view or
// two side by side, with labels, counts, frame rate and widget panels, driven
// by keyboard and mouse.
//
// Source files: OGLAppInit.cpp (start-up, catalogue, tear-down),
// OGLAppOptions.cpp (mesh files given, start options, triangle budget,
// screenshot), OGLAppFrame.cpp (display, idle, overlays), OGLAppInput.cpp
// (reshape, mouse and keys), OGLAppPanel.cpp (the widget panels).
class OGLApp : public OGLBaseApp {
public:
    // The catalogue of content/catalogue.txt: file path and display name of
    // entry i (paths relative to the working directory), null past the list.
    static const int catalogueSize = catalogue::size;
    static const char* cataloguePath(int i);
    static const char* catalogueName(int i);

    OGLApp();
    // Starts as the command line asks (mesh files, first view, budget,
    // screenshot).
    explicit OGLApp(const StartOptions& options);
    ~OGLApp() override;

    bool init(int argc, char** argv) override;
    // Nothing to do: the destructor frees everything.
    void release() override;
    void display() override;
    void idle() override;
    void reshape(int width, int height) override;
    void motion(int x, int y) override;
    void mouse(int button, int state, int x, int y) override;
    void keyboardUp(unsigned char key, int x, int y) override;
    void keyboard(unsigned char key, int x, int y) override;
    void special(int key, int x, int y) override;

    // The model a view shows (coarse or surface of the selected entry); null
    // for another kind, an index past the lists or an entry that failed to load.
    IModel* modelFor(const ViewSettings& settings) const;
    // The settings a view is drawn and counted with: its own, with the level
    // lowered to the highest whose GPU triangles fit the budget.
    ViewSettings drawnView(const ViewSettings& settings) const;
    // view: examiner, auto-rotation and camera back to the start; stats: the
    // frame statistics restart.
    void resetView(bool view, bool stats);

private:
    // Start-up (OGLAppInit.cpp).
    bool checkCapabilities();
    void printInformation() const;
    void configureExaminer();
    void setupLight();
    void setupGLState();
    bool createFonts();
    void resetCamera();
    bool loadCatalogue();
    // The model loaders below throw std::bad_alloc when memory runs out;
    // loadCatalogue reports it and stops loading.
    void loadEntry(int i);
    void reserveModelEntry();
    void printHelp() const;

    // Command-line start (OGLAppOptions.cpp).
    void loadMeshFile(const std::string& path);
    void applyStartOptions();
    int findModel(const std::string& name) const;
    // Counts a drawn frame; on the last frame of a screenshot run saves the
    // back buffer and returns true with the exit code to end with.
    bool takeScreenshotIfDue(int& exitCode);

    // Frame (OGLAppFrame.cpp).
    void drawViews(float time, bool wire);
    bool setupScene(bool wire);
    void drawModel(float time, bool wire, const ViewSettings& settings);
    void placeModel(const BoundingBox& box) const;
    void advanceRotation(float time, bool wire);
    void drawPanelBackground() const;
    void beginTextOverlay() const;
    void drawLabels() const;
    void bftLabel(const ViewSettings& view, char* text, size_t size) const;
    void drawFrameRate() const;
    // A frame that says models are loading: mesh, step and percentage when a
    // mesh is named; swapped at once (drawn outside the main loop).
    void drawLoadingFrame(const std::string& mesh, const std::string& step, int percent);
    void drawCounts() const;

    // Input (OGLAppInput.cpp).
    void changeLevel(int delta);
    void moveLight(float dx, float dy, float dz);
    // A mouse event the widget panels did not take.
    void passToExaminer(const WidgetContext::MouseEvent& event);

    // The evaluated surfaces of a model no longer shown are freed (they are
    // rebuilt when it is shown again).
    void releaseSurfaceBuffers(int index);

    // Panels (OGLAppPanel.cpp). Without show the widgets are laid out and
    // nothing is drawn: auto-sized panels measure their contents in a frame
    // of their own, so one hidden pass before the first visible frame makes
    // that frame complete.
    void drawPanels(bool show);
    void placePanels(int width, int height);
    void reportFrame();
    void drawViewPanel(WidgetPanel& panel, ViewSettings& view);
    void drawSettingsPanel();

    int viewCount() const { return singleViewport ? 1 : 2; }

    Viewport viewports[3];  // whole window, left half, right half
    Camera* camera;         // process-wide, not owned
    GlutExamine examiner;
    PointLight* light;
    FrameStats* frameStats;
    int lightingModel;
    bool wireframe;
    float surfaceSmoothness;
    Material* material;
    Material* wireMaterial;
    int materialIndex;
    VSync* vsync;
    BitmapFont* statsFont;
    BitmapFont* labelFont;
    Timer* animationTimer;
    WidgetContext widgets;
    WidgetPanel leftPanel{"##leftView"};
    WidgetPanel rightPanel{"##rightView"};
    WidgetPanel settingsPanel{"##settings"};
    int modelIndex;
    bool showLight;
    bool singleViewport;
    bool animate;
    bool autoRotate;
    float rotationAngle;
    bool culling;
    std::vector<IModel*> bftModels;
    std::vector<IModel*> coarseModels;
    ViewSettings leftView;
    ViewSettings rightView;
    std::vector<const char*> modelNames;
    std::vector<std::string> modelPaths;    // file of each model list entry
    std::deque<std::string> meshFileNames;  // display names of the mesh files given (stable addresses)

    bool viewPanelsVisible;
    bool settingsPanelVisible;
    ShaderPool* shaderPool;  // process-wide, not owned; null when it failed to build
    bool previousTimeSet;
    float previousTime;      // animation time of the last shaded pass (auto-rotation)

    StartOptions startOptions;
    int firstMeshFileEntry = -1;  // model list index of the first mesh file given that loaded
    int drawnFrames = 0;          // frames drawn so far, for the screenshot
    bool panelsLaidOut = false;   // the hidden layout pass of the panels has run
    bool reportFrames = false;    // print "frame N swapped ..." after every swap (tests)
    int swappedFrames = 0;
};

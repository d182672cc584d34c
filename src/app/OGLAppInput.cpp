// Window size, mouse and keyboard handling of OGLApp.
#include "app/OGLApp.h"

#include "app/Camera.h"
#include "app/InputRules.h"
#include "app/PointLight.h"
#include "framework/FrameStats.h"
#include "framework/VSync.h"
#include "models/ShaderPool.h"

#include <GL/freeglut.h>

#include <utility>

namespace {
const unsigned char kEscape = 27;
const float kLightStep = 0.5f;
const int kLightingModelCount = 6;
}

void OGLApp::reshape(int w, int h)
{
    if (h == 0)
        h = 1;
    settingsPanel.reshape(w, h);
    leftPanel.reshape(w, h);
    rightPanel.setWindow(WidgetPanel::Rect{w / 2, 0, w / 2, h});
    viewports[0].set(0, 0, w, h);
    viewports[1].set(0, 0, w / 2, h);
    viewports[2].set(w / 2, 0, w - w / 2, h);
    examiner.reshape(w, h);
}

void OGLApp::motion(int x, int y)
{
    settingsPanel.motion(x, y);
    leftPanel.motion(x, y);
    rightPanel.motion(x, y);
    examiner.motion(x, y);
}

bool OGLApp::clickBelongsToPanels(int x, int y) const
{
    if (InputRules::inPanelZone(x, y, width, height, !singleViewport))
        return true;
    // An open combo list may reach beyond the zones; a click anywhere then
    // picks from it or closes it.
    return settingsPanel.hasOpenPopup() || leftPanel.hasOpenPopup() || rightPanel.hasOpenPopup();
}

void OGLApp::mouse(int button, int state, int x, int y)
{
    settingsPanel.mouse(button, state, modifiers, x, y);
    leftPanel.mouse(button, state, modifiers, x, y);
    rightPanel.mouse(button, state, modifiers, x, y);
    // A release always reaches the examiner so a drag never stays stuck.
    if (state == GLUT_DOWN && clickBelongsToPanels(x, y))
        return;
    examiner.mouse(button, state, x, y, modifiers);
}

void OGLApp::keyboardUp(unsigned char key, int x, int y)
{
    settingsPanel.keyboardUp(key, x, y);
    leftPanel.keyboardUp(key, x, y);
    rightPanel.keyboardUp(key, x, y);
}

void OGLApp::keyboard(unsigned char key, int x, int y)
{
    settingsPanel.keyboard(key, x, y);
    leftPanel.keyboard(key, x, y);
    rightPanel.keyboard(key, x, y);
    switch (key) {
    case kEscape: quit(); break;
    case ' ': animate = !animate; break;
    case 'w': wireframe = !wireframe; break;
    case 'u': autoRotate = !autoRotate; break;
    case 'i': resetView(true, true); break;
    case 'n':
        leftView.showNormals = !leftView.showNormals;
        rightView.showNormals = !rightView.showNormals;
        break;
    case 'c': culling = !culling; break;
    case '+': changeLevel(1); break;
    case '-': changeLevel(-1); break;
    case 'l': lightingModel = (lightingModel + 1) % kLightingModelCount; break;
    case 'o':
        if (singleViewport) {
            leftView.geometryKind = leftView.geometryKind + 1 == 2 ? 0 : leftView.geometryKind + 1;
            leftView.clampLevel();
        }
        break;
    case 'p':
        if (singleViewport) {
            leftView.geometryKind = leftView.geometryKind - 1 == -1 ? 1 : leftView.geometryKind - 1;
            leftView.clampLevel();
        }
        break;
    default: break;
    }
}

void OGLApp::changeLevel(int delta)
{
    ViewSettings* view = nullptr;
    switch (InputRules::levelTarget(leftView.geometryKind, rightView.geometryKind, singleViewport)) {
    case InputRules::LeftView: view = &leftView; break;
    case InputRules::RightView: view = &rightView; break;
    case InputRules::NoView: return;
    }
    if (!modelFor(*view))
        return;
    // + asks for the next level, which the triangle budget may hold at its
    // cap (the label then says so); - lowers the level drawn, so it always
    // shows a change.
    const int level = view->getLevel();
    const int drawnLevel = drawnView(*view).getLevel();
    if (delta > 0 && level < view->maxLevel())
        view->setLevel(level + 1);
    else if (delta < 0 && drawnLevel > 0)
        view->setLevel(drawnLevel - 1);
}

void OGLApp::moveLight(float dx, float dy, float dz)
{
    if (light)
        light->setPosition(light->getPosition() + Vec3(dx, dy, dz));
}

void OGLApp::special(int key, int, int)
{
    switch (key) {
    case GLUT_KEY_F1: singleViewport = !singleViewport; break;
    case GLUT_KEY_F2:
        wireframe = !wireframe;
        resetView(false, true);
        break;
    case GLUT_KEY_F3: std::swap(leftView, rightView); break;
    case GLUT_KEY_F4:
        if (vsync)
            vsync->toggle();
        break;
    case GLUT_KEY_F5: resetView(false, true); break;
    case GLUT_KEY_F6: showLight = !showLight; break;
    case GLUT_KEY_F9:
        if (shaderPool)
            shaderPool->reload();
        break;
    case GLUT_KEY_F11: settingsPanelVisible = !settingsPanelVisible; break;
    case GLUT_KEY_F12: viewPanelsVisible = !viewPanelsVisible; break;
    case GLUT_KEY_LEFT: moveLight(-kLightStep, 0.0f, 0.0f); break;
    case GLUT_KEY_RIGHT: moveLight(kLightStep, 0.0f, 0.0f); break;
    case GLUT_KEY_UP: moveLight(0.0f, 0.0f, -kLightStep); break;
    case GLUT_KEY_DOWN: moveLight(0.0f, 0.0f, kLightStep); break;
    case GLUT_KEY_PAGE_UP: moveLight(0.0f, kLightStep, 0.0f); break;
    case GLUT_KEY_PAGE_DOWN: moveLight(0.0f, -kLightStep, 0.0f); break;
    default: break;
    }
}

void OGLApp::resetView(bool view, bool stats)
{
    if (view) {
        examiner.reset();
        rotationAngle = 0.0f;
        if (camera)
            resetCamera();
    }
    if (stats && frameStats)
        frameStats->reset();
}

/*
 * Draws a measured frame in a fixed setting, through fixed-function GL state and the shared
 * Camera. The constructor makes GL calls, so a current context must exist before it runs.
 * drawFrame then places the camera, clears, applies projection, view and light, draws the model
 * under its own matrix and presents. placeCamera has to precede beginFrame, which applies the
 * view.
 */
#include "BenchScene.h"

#include "app/Camera.h"
#include "app/MaterialPresets.h"
#include "app/PointLight.h"
#include "framework/Vec4.h"
#include "mesh/BoundingBox.h"

#include <GL/glew.h>
#include <GL/freeglut.h>

#include <cfloat>

BenchScene::BenchScene() : light(new PointLight())
{
    light->setColors(Vec4(0.2f, 0.2f, 0.2f, 1.0f), Vec4(1.0f, 1.0f, 1.0f, 1.0f), Vec4(1.0f, 1.0f, 1.0f, 1.0f));
    light->setPosition(Vec3(2.0f, 12.2f, 35.0f));
    light->setAttenuation(1.0f, 0.001f, 0.0f);
    MaterialPresets::select(material, MaterialPresets::jade);

    Camera* camera = Camera::instance();
    camera->setOrbit(true);
    camera->setPerspective(45.0f, 0.1f, FLT_MAX);
    camera->setPosition(Vec3(0.0f, 12.0f, 34.0f));
    camera->setFrame(Vec3(0.0f, 0.0f, -1.0f), Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f), Vec3(0.0f, 0.0f, 0.0f));
    camera->setAngles(0.0f, 0.0f, 0.0f);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

BenchScene::~BenchScene()
{
    delete light;
}

void BenchScene::beginFrame()
{
    glViewport(0, 0, width, height);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Camera* camera = Camera::instance();
    camera->applyProjection();
    camera->applyView();
    glDisable(GL_TEXTURE_2D);
    // Set between view and model placement, because GL transforms a light position by the
    // modelview matrix current at that moment.
    light->apply();
    glPointSize(1.0f);
    if (backFaceCulling)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
    glColor3f(1.0f, 1.0f, 1.0f);
}

// The application's placement; its examiner starts with a half turn that the
// frame's own half turn cancels, so neither is applied here.
void BenchScene::beginModel(const BoundingBox& box)
{
    glPushMatrix();
    const float diagonal = (box.max - box.min).length();
    const float s = diagonal > 0.0f ? 28.0f / diagonal : 1.0f;
    const Vec3 centre = (box.min + box.max) * 0.5f;
    // These calls act on a vertex in reverse: centre to the origin, scale, lift. With height 10
    // and s = 0.5 the bottom goes to -2.5, and the lift of 4.8 brings it to 2.3.
    glTranslatef(0.0f, (box.max.y - box.min.y) * s * 0.5f + 2.3f, 0.0f);
    glScalef(s, s, s);
    glTranslatef(-centre.x, -centre.y, -centre.z);
    MaterialPresets::apply(material);
}

void BenchScene::placeCamera(const BoundingBox& box) const
{
    float cameraZ = 34.0f;
    if (view == View::closeUp) {
        // This scale must stay equal to the one in beginModel, or the distance no longer fits the
        // drawn size. A scaled depth of 10 puts the box front at z = 5 and the camera at 9.
        const float diagonal = (box.max - box.min).length();
        const float s = diagonal > 0.0f ? 28.0f / diagonal : 1.0f;
        cameraZ = 0.5f * (box.max.z - box.min.z) * s + 4.0f;
    }
    Camera::instance()->setPosition(Vec3(0.0f, 12.0f, cameraZ));
}

void BenchScene::endModel()
{
    glPopMatrix();
}

void BenchScene::endFrame()
{
    glutSwapBuffers();
    glFinish();
    glutMainLoopEvent();
}

void BenchScene::drawFrame(const BoundingBox& box, const std::function<void()>& drawModel,
                           std::vector<unsigned char>* pixels)
{
    placeCamera(box);
    beginFrame();
    beginModel(box);
    drawModel();
    endModel();
    if (pixels) {
        // Read before endFrame, since the back buffer's contents are undefined after a swap.
        pixels->assign(size_t(width) * height * 4, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels->data());
    }
    endFrame();
}

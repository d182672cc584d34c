// The six specular terms of the lighting fragment programs against a CPU
// evaluation of each term's own formula, read back from a lit sphere.
//
// The sphere is drawn as one point per pixel centre (orthographic projection,
// identity modelview), so each fragment receives exactly the eye-space
// position and normal of its sphere point and no interpolation blurs the
// comparison. Only the specular colours of light and material are non-zero
// and the light is not attenuated, so the red channel of a float target holds
// the specular term itself wherever N.L > 0.

#include "GLTestContext.h"
#include "gpu/FragmentShader.h"
#include "gpu/ProgramObject.h"
#include "gpu/VertexShader.h"
#include "models/ShaderDefinitions.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

const int kSize = 32;                  // target side in pixels
const double kRadius = 0.9;            // sphere radius; the view spans -1 ... 1
const double kCentreZ = -5.0;          // sphere centre (0, 0, kCentreZ), eye at the origin
const float kLight[4] = {2.0f, 3.0f, 1.0f, 1.0f};  // positional light, eye space
const float kShininess = 20.0f;
const float kSmoothness = 0.3f;
// Cook-Torrance reflectance at normal incidence used by the programs.
const double kFresnelAtNormal = 0.5;
const double kPi = 3.14159265358979;

struct D3 {
    double x, y, z;
};
D3 operator+(D3 a, D3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
D3 operator-(D3 a, D3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
D3 operator*(double s, D3 a) { return {s * a.x, s * a.y, s * a.z}; }
double dot(D3 a, D3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
D3 unit(D3 a) { return (1.0 / std::sqrt(dot(a, a))) * a; }

// Shading geometry at one sphere point: normal, direction to the light and
// to the eye, the half vector, and the mirror direction of the light.
struct Geometry {
    double nl, nv, nh, vh, rv;
};

Geometry geometryAt(D3 position, D3 normal)
{
    const D3 l = unit(D3{kLight[0], kLight[1], kLight[2]} - position);
    const D3 v = unit(D3{0, 0, 0} - position);
    const D3 h = unit(l + v);
    const D3 r = 2.0 * dot(normal, l) * normal - l;
    return {dot(normal, l), dot(normal, v), std::max(dot(normal, h), 0.0), dot(v, h),
            std::max(dot(r, v), 0.0)};
}

double beckmann(double nh, double m)
{
    const double cos2 = nh * nh;
    const double tan2 = (1.0 - cos2) / cos2;
    return std::exp(-tan2 / (m * m)) / (kPi * m * m * cos2 * cos2);
}

struct Term {
    int model;  // iLightingModel
    const char* name;
    std::function<double(const Geometry&, double s, double m)> value;
};

const Term kTerms[] = {
    {0, "Phong", [](const Geometry& g, double s, double) { return std::pow(g.rv, s); }},
    {1, "Blinn", [](const Geometry& g, double s, double) { return std::pow(g.nh, s); }},
    {2, "Gaussian",
     [](const Geometry& g, double, double m) {
         const double a = std::acos(std::min(g.nh, 1.0)) / m;
         return std::exp(-a * a);
     }},
    {3, "Beckmann", [](const Geometry& g, double, double m) { return beckmann(g.nh, m); }},
    {4, "Cook-Torrance",
     [](const Geometry& g, double, double m) {
         const double fresnel = kFresnelAtNormal + (1.0 - kFresnelAtNormal) * std::pow(1.0 - g.vh, 5.0);
         const double attenuation = std::min(1.0, std::min(2.0 * g.nh * g.nv / g.vh, 2.0 * g.nh * g.nl / g.vh));
         return beckmann(g.nh, m) * fresnel * attenuation / (kPi * g.nl * g.nv);
     }},
    {5, "Schlick", [](const Geometry& g, double s, double) { return g.rv / (s - s * g.rv + g.rv); }},
};

// The programs that carry the lighting: the catalogue's vertex program for
// lit meshes with each fragment program that shades a surface.
struct LightingProgram {
    const char* vertexFile;
    const char* fragmentFile;
};

const LightingProgram kPrograms[] = {
    {"general_lighting/general_lighting.vert", "general_lighting/general_lighting.frag"},
    {"coarse/coarse.vert", "coarse/coarse.frag"},
    {"general_lighting/general_lighting.vert", "bft_via_gpu/bft_via_gpu.frag"},
};

std::string shaderPath(const char* file)
{
    return std::string(VELTRIA_SOURCE_DIR) + "/content/shader/" + file;
}

// A float colour target, so specular values above 1 are read back unclamped.
class FloatTarget {
public:
    FloatTarget()
    {
        glGenFramebuffers(1, &framebuffer);
        glGenRenderbuffers(1, &renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA32F, kSize, kSize);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
        glViewport(0, 0, kSize, kSize);
    }
    ~FloatTarget()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteRenderbuffers(1, &renderbuffer);
        glDeleteFramebuffers(1, &framebuffer);
    }
    bool complete() const { return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE; }
    std::vector<float> read() const
    {
        std::vector<float> pixels(size_t(kSize) * kSize * 4);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_FLOAT, pixels.data());
        return pixels;
    }

private:
    GLuint framebuffer = 0;
    GLuint renderbuffer = 0;
};

// Light 0 and the front material with nothing but specular colour.
void useSpecularOnly()
{
    const float black[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1};
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glLightfv(GL_LIGHT0, GL_POSITION, kLight);
    glLightfv(GL_LIGHT0, GL_AMBIENT, black);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, black);
    glLightfv(GL_LIGHT0, GL_SPECULAR, white);
    glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, 1.0f);
    glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, 0.0f);
    glLightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, 0.0f);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, white);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, black);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, kShininess);
}

// Eye-space sphere point seen through the centre of pixel (i, j); false
// where the pixel misses the sphere.
bool spherePoint(int i, int j, D3& position, D3& normal)
{
    const double x = -1.0 + (2.0 * i + 1.0) / kSize;
    const double y = -1.0 + (2.0 * j + 1.0) / kSize;
    const double zz = kRadius * kRadius - x * x - y * y;
    if (zz <= 0.0)
        return false;
    normal = (1.0 / kRadius) * D3{x, y, std::sqrt(zz)};
    position = D3{x, y, kCentreZ + std::sqrt(zz)};
    return true;
}

void drawSpherePoints()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1.0, 1.0, -1.0, 1.0, 0.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glPointSize(1.0f);
    glBegin(GL_POINTS);
    for (int j = 0; j < kSize; ++j)
        for (int i = 0; i < kSize; ++i) {
            D3 p, n;
            if (!spherePoint(i, j, p, n))
                continue;
            glNormal3d(n.x, n.y, n.z);
            glVertex3d(p.x, p.y, p.z);
        }
    glEnd();
}

class LightingGLTest : public testing::TestWithParam<LightingProgram> {
protected:
    void SetUp() override { ASSERT_TRUE(requireGLContext()); }
};

TEST_P(LightingGLTest, EverySpecularTermFollowsItsFormula)
{
    const LightingProgram& files = GetParam();
    VertexShader vertex;
    FragmentShader fragment;
    // As the application builds them: shared files and layout constants.
    const ShaderPrelude prelude{shaderPath(""), ShaderDefinitions::layoutDefinitions()};
    ASSERT_TRUE(vertex.loadFromFile(shaderPath(files.vertexFile).c_str(), prelude));
    ASSERT_TRUE(fragment.loadFromFile(shaderPath(files.fragmentFile).c_str(), prelude));
    ProgramObject program;
    program.attach(&vertex);
    program.attach(&fragment);
    ASSERT_TRUE(program.link());

    FloatTarget target;
    ASSERT_TRUE(target.complete());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_POINT_SMOOTH);
    useSpecularOnly();
    for (const Term& term : kTerms) {
        SCOPED_TRACE(term.name);
        glClearColor(-1.0f, -1.0f, -1.0f, -1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        program.use();
        program.setUniform1i("iLightingModel", term.model);
        program.setUniform1f("fSurfaceSmoothness", kSmoothness);
        program.setUniform1i("bDrawNormals", 0);
        drawSpherePoints();
        program.unuse();
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        const std::vector<float> pixels = target.read();

        int checked = 0, highlights = 0;
        double worst = 0.0;
        std::string worstPixel;
        for (int j = 0; j < kSize; ++j)
            for (int i = 0; i < kSize; ++i) {
                D3 p, n;
                if (!spherePoint(i, j, p, n))
                    continue;
                const Geometry g = geometryAt(p, n);
                // Grazing light or view: the programs clamp there, the formulas do not.
                if (g.nl < 0.1 || g.nv < 0.1)
                    continue;
                const double expected = term.value(g, kShininess, kSmoothness);
                const double actual = pixels[(size_t(j) * kSize + size_t(i)) * 4];
                // Single-precision shading against double precision: most
                // terms agree to 1e-5; the Gaussian's acos near N.H = 1 loses
                // most, about 1e-4. A broken term is off by far more.
                const double error = std::fabs(actual - expected) / std::max(1.0, std::fabs(expected));
                if (error > worst) {
                    worst = error;
                    worstPixel = std::to_string(i) + ", " + std::to_string(j) + ": " + std::to_string(actual) +
                                 " instead of " + std::to_string(expected);
                }
                ++checked;
                highlights += expected > 0.1 ? 1 : 0;
            }
        EXPECT_GT(checked, kSize * kSize / 4) << "the sphere covers the target";
        EXPECT_GT(highlights, 4) << "the view reaches the highlight";
        EXPECT_LE(worst, 1e-3) << "pixel " << worstPixel;
    }
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(ShadedSurfaces, LightingGLTest, testing::ValuesIn(kPrograms),
                         [](const testing::TestParamInfo<LightingProgram>& info) {
                             std::string name = info.param.fragmentFile;
                             name = name.substr(name.find('/') + 1);
                             return name.substr(0, name.find('.'));
                         });

}  // namespace

/*
 * Draws the engine's scene with OpenGL, one pass per enabled camera. Draw clears the window and
 * calls DrawCamera in order of camera depth; that sets up lights, then draws solid meshes, blended
 * ones sorted far to near, and last the lines and particles as quads built on the CPU. Meshes are
 * uploaded on first use and kept in m_Meshes until the destructor. The constructor, the drawing
 * and the destructor all issue GL calls, so the same context must be current for them. The steps
 * lean on GL state left by earlier ones, so their order matters.
 */
#include "client/scene_renderer.h"

#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/decal.h"
#include "platform/render/light.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_system.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace kindling {

namespace {

// These limits are repeated as the array sizes 4 and 8 in kLitFragment, so both places must change
// together.
constexpr int kMaxDirectional = 4;
constexpr int kMaxPoint = 8;
/// Fog towards the sky colour from this distance to the far one, so the ground meets the sky softly.
constexpr float kFogStart = 150.0f;
// The shader blends linearly between the two distances: at 525 the fog is (525 - 150) / 750 = 0.5,
// half surface and half sky.
constexpr float kFogEnd = 900.0f;

// Positions and normals come in at locations 0 and 1, as Upload lays them out. The normal has its
// own matrix, because uModel would tilt it under uneven scaling.
const char* const kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormal;
out vec3 vWorld;
out vec3 vNormal;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = uNormal * aNormal;
    gl_Position = uViewProj * world;
}
)";

// Sums ambient, directional and point light, then fades to the sky colour. Directions point the
// way the light travels, hence the minus signs. Point light falls off as the square of what is
// left of its range: at 5 of 10 it is 0.5 * 0.5 = 0.25. The lower distance limit avoids dividing
// by zero. uPointSpot.w holds the cosine of a spot's half angle; a cosine cannot go below -1, so
// -2 marks a light without a cone. With uTwoSided set, back faces are lit with the normal turned
// round.
const char* const kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
uniform vec4 uColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uSky;
uniform vec2 uFog;
uniform int uTwoSided;
uniform int uDirCount;
uniform vec3 uDirDir[4];
uniform vec3 uDirColor[4];
uniform int uPointCount;
uniform vec4 uPointPos[8];
uniform vec3 uPointColor[8];
uniform vec4 uPointSpot[8];
out vec4 oColor;
void main() {
    vec3 n = normalize(vNormal);
    if (uTwoSided != 0 && !gl_FrontFacing) {
        n = -n;
    }
    vec3 light = uAmbient;
    for (int i = 0; i < uDirCount; ++i) {
        light += uDirColor[i] * max(dot(n, -uDirDir[i]), 0.0);
    }
    for (int i = 0; i < uPointCount; ++i) {
        vec3 toLight = uPointPos[i].xyz - vWorld;
        float dist = length(toLight);
        float range = uPointPos[i].w;
        if (dist < range && dist > 0.0001) {
            vec3 l = toLight / dist;
            float fade = 1.0 - dist / range;
            float cone = 1.0;
            if (uPointSpot[i].w > -1.5) {
                cone = smoothstep(uPointSpot[i].w, uPointSpot[i].w + 0.05, dot(-l, uPointSpot[i].xyz));
            }
            light += uPointColor[i] * max(dot(n, l), 0.0) * fade * fade * cone;
        }
    }
    vec3 color = uColor.rgb * light;
    float fog = clamp((length(vWorld - uCameraPos) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    oColor = vec4(mix(color, uSky, fog), uColor.a);
}
)";

// Billboards and line strips: corners built on the CPU, a soft round edge for particles (uv inside the unit disc).
const char* const kSpriteVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Opacity falls from full at radius 0.55 to nothing at 1, so the corners of a particle's quad, at
// about 1.41, vanish. Lines pass uv 0 throughout and stay solid to their edges.
const char* const kSpriteFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
void main() {
    float edge = 1.0 - smoothstep(0.55, 1.0, length(vUv));
    oColor = vec4(vColor.rgb, vColor.a * edge);
}
)";

// Goes to the program in use, so glUseProgram must come first. The matrix is not transposed, so
// m.m has to be column by column. GL silently ignores a name that is not found.
void SetMatrix(unsigned program, const char* name, const Matrix4x4& m) {
    glUniformMatrix4fv(glGetUniformLocation(program, name), 1, GL_FALSE, m.m);
}

void SetVec3(unsigned program, const char* name, Vector3 v) {
    glUniform3f(glGetUniformLocation(program, name), v.x, v.y, v.z);
}

// Drops alpha. The scale carries light intensity, so the result may exceed 1.
Vector3 Rgb(Color c, float scale = 1.0f) {
    return {c.r * scale, c.g * scale, c.b * scale};
}

/// The inverse-transpose of rotation × scale, for normals under a non-uniform scale.
void NormalMatrix(Quaternion rotation, Vector3 scale, float out[9]) {
    // For rotation times scale, the inverse-transpose is the rotated axes divided by their scale.
    // With scale (2, 1, 1) and no rotation, the normal (1, 1, 0) becomes (0.5, 1, 0); the shader
    // brings it back to unit length. A zero scale counts as 1 to avoid dividing by zero.
    const Vector3 axes[3] = {rotation * Vector3::right() / (scale.x != 0.0f ? scale.x : 1.0f),
                             rotation * Vector3::up() / (scale.y != 0.0f ? scale.y : 1.0f),
                             rotation * Vector3::forward() / (scale.z != 0.0f ? scale.z : 1.0f)};
    // Written column by column, as glUniformMatrix3fv reads it without transposing.
    for (int c = 0; c < 3; ++c) {
        out[c * 3] = axes[c].x;
        out[c * 3 + 1] = axes[c].y;
        out[c * 3 + 2] = axes[c].z;
    }
}

// Nine floats per vertex, in the order of the attributes set up in the constructor; the vertex
// count in DrawCamera divides by the same nine.
void PushVertex(std::vector<float>& out, Vector3 p, float u, float v, Color c) {
    out.insert(out.end(), {p.x, p.y, p.z, u, v, c.r, c.g, c.b, c.a});
}

// Takes the corners in order round the edge and writes the triangles a-b-c and a-c-d, six vertices
// in all, since the buffer is drawn without indices. A round quad gets uv from -1 to 1 for the
// soft edge, others get 0.
void PushQuad(std::vector<float>& out, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Color color, bool round) {
    const float r = round ? 1.0f : 0.0f;
    PushVertex(out, a, -r, -r, color);
    PushVertex(out, b, -r, r, color);
    PushVertex(out, c, r, r, color);
    PushVertex(out, a, -r, -r, color);
    PushVertex(out, c, r, r, color);
    PushVertex(out, d, r, -r, color);
}

} // namespace

SceneRenderer::SceneRenderer() {
    m_LitProgram = Compile(kLitVertex, kLitFragment, "lit");
    m_ParticleProgram = Compile(kSpriteVertex, kSpriteFragment, "sprite");
    // If either program is missing, Draw stops after clearing to the sky colour.
    m_Ready = m_LitProgram != 0 && m_ParticleProgram != 0;
    glGenVertexArrays(1, &m_DynamicVao);
    glGenBuffers(1, &m_DynamicVbo);
    glBindVertexArray(m_DynamicVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_DynamicVbo);
    // Position, uv and colour take 3 + 2 + 4 floats, so a vertex is 36 bytes with parts at 0, 12
    // and 20. The vertex array remembers this layout and the buffer bound at the time, so
    // DrawCamera need only bind it again.
    const GLsizei stride = 9 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
    glBindVertexArray(0);
    m_Quad = std::make_shared<const Mesh>(Mesh::Quad());
}

SceneRenderer::~SceneRenderer() {
    for (auto& [key, gpu] : m_Meshes) {
        glDeleteVertexArrays(1, &gpu.vao);
        glDeleteBuffers(1, &gpu.vbo);
        glDeleteBuffers(1, &gpu.ibo);
    }
    glDeleteVertexArrays(1, &m_DynamicVao);
    glDeleteBuffers(1, &m_DynamicVbo);
    glDeleteProgram(m_LitProgram);
    glDeleteProgram(m_ParticleProgram);
}

// Returns 0 when a stage does not compile or the program does not link, after logging the driver's
// message; what names the program in the log.
unsigned SceneRenderer::Compile(const char* vertex, const char* fragment, const char* what) {
    const auto stage = [&](GLenum type, const char* source) -> GLuint {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        GLint ok = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[2048];
            glGetShaderInfoLog(shader, sizeof log, nullptr, log);
            Log::Error(std::string("client: the ") + what + " shader does not compile: " + log);
            glDeleteShader(shader);
            return 0;
        }
        return shader;
    };
    const GLuint vs = stage(GL_VERTEX_SHADER, vertex);
    const GLuint fs = stage(GL_FRAGMENT_SHADER, fragment);
    if (!vs || !fs) {
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader is only marked here and goes away with the program, so the linked program
    // keeps working.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        Log::Error(std::string("client: the ") + what + " shaders do not link: " + log);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

const SceneRenderer::GpuMesh& SceneRenderer::Upload(const MeshPtr& mesh) {
    // Looked up by address, so a mesh is sent to the GPU once and later changes to its arrays
    // would not show.
    const auto found = m_Meshes.find(mesh.get());
    if (found != m_Meshes.end()) {
        return found->second;
    }
    GpuMesh gpu;
    gpu.mesh = mesh;
    std::vector<float> vertices;
    vertices.reserve(mesh->vertices.size() * 6);
    for (size_t i = 0; i < mesh->vertices.size(); ++i) {
        const Vector3 p = mesh->vertices[i];
        // A mesh with fewer normals than vertices gets straight up for the rest, so the vertex
        // layout stays the same.
        const Vector3 n = i < mesh->normals.size() ? mesh->normals[i] : Vector3::up();
        vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glGenBuffers(1, &gpu.ibo);
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    // The index buffer binding is stored in the vertex array, so this must happen while gpu.vao is
    // bound; drawMesh then binds the vertex array alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->triangles.size() * sizeof(uint32_t)),
                 mesh->triangles.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    gpu.indexCount = static_cast<int>(mesh->triangles.size());
    return m_Meshes.emplace(mesh.get(), std::move(gpu)).first->second;
}

SceneRenderer::Stats SceneRenderer::Draw(Engine& engine, int width, int height) {
    Stats stats;
    const RenderSystem& render = engine.System<RenderSystem>();
    const Color sky = render.settings().skyColor;
    glViewport(0, 0, width, height);
    // glClear obeys the scissor box and the depth mask, so both are reset in case earlier drawing
    // left them set.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(sky.r, sky.g, sky.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!m_Ready) {
        return stats;
    }
    std::vector<const Camera*> cameras;
    for (const Camera* camera : render.cameras()) {
        if (camera->alive() && camera->isActiveAndEnabled()) {
            cameras.push_back(camera);
        }
    }
    // Cameras with a higher depth draw later and so on top; equal depths keep the render system's
    // order.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
    for (const Camera* camera : cameras) {
        DrawCamera(engine, *camera, width, height, stats);
    }
    glBindVertexArray(0);
    glUseProgram(0);
    return stats;
}

void SceneRenderer::DrawCamera(Engine& engine, const Camera& camera, int width, int height, Stats& stats) {
    const RenderSystem& render = engine.System<RenderSystem>();
    const RenderSettings& settings = render.settings();
    const Rect pixels = camera.pixelRect();
    const auto x = static_cast<GLint>(std::lround(pixels.x)), y = static_cast<GLint>(std::lround(pixels.y));
    const auto w = static_cast<GLsizei>(std::lround(pixels.width)),
               h = static_cast<GLsizei>(std::lround(pixels.height));
    // A camera whose rectangle is empty or starts beyond the right or top edge has nothing to
    // show.
    if (w <= 0 || h <= 0 || x >= width || y >= height) {
        return;
    }
    glViewport(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    // The scissor box limits this to the camera's own rectangle. Colour is kept, so a later camera
    // draws over the earlier picture without being hidden by its depths.
    glClear(GL_DEPTH_BUFFER_BIT);

    const Matrix4x4 viewProj = camera.projectionMatrix() * camera.worldToCameraMatrix();
    const Vector3 eye = camera.transform().position();

    glEnable(GL_DEPTH_TEST);
    // Letting equal depths pass allows a second solid material on the same mesh to draw over the
    // first.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Fronts run clockwise on screen: the engine is left-handed and its projection keeps the view's orientation.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);

    glUseProgram(m_LitProgram);
    const unsigned lit = m_LitProgram;
    SetMatrix(lit, "uViewProj", viewProj);
    SetVec3(lit, "uAmbient", Rgb(settings.ambientLight));
    SetVec3(lit, "uCameraPos", eye);
    SetVec3(lit, "uSky", Rgb(settings.skyColor));
    // The maximum keeps the far distance at least 1 past the near one, so the shader does not
    // divide by zero if the constants are changed.
    glUniform2f(glGetUniformLocation(lit, "uFog"), kFogStart, std::max(kFogEnd, kFogStart + 1.0f));
    glUniform1i(glGetUniformLocation(lit, "uTwoSided"), 0);

    // Lights: every directional one (up to four), and the point and spot lights nearest the eye.
    float dirDir[kMaxDirectional * 3], dirColor[kMaxDirectional * 3];
    int dirCount = 0;
    struct Near {
        float distance;
        const Light* light;
    };
    std::vector<Near> near;
    for (const Light* light : render.lights()) {
        if (!light->alive() || light->intensity() <= 0.0f) {
            continue;
        }
        if (light->type() == LightType::Directional) {
            if (dirCount < kMaxDirectional) {
                const Vector3 d = light->transform().forward(), c = Rgb(light->color(), light->intensity());
                dirDir[dirCount * 3] = d.x, dirDir[dirCount * 3 + 1] = d.y, dirDir[dirCount * 3 + 2] = d.z;
                dirColor[dirCount * 3] = c.x, dirColor[dirCount * 3 + 1] = c.y, dirColor[dirCount * 3 + 2] = c.z;
                ++dirCount;
            }
        } else if (light->range() > 0.0f) {
            // Sorts by the distance to the edge of the light's reach, negative when the eye is
            // inside it. A light 30 away with range 25 scores 5 and comes before one 12 away with
            // range 4, which scores 8.
            near.push_back({Vector3::Distance(light->transform().position(), eye) - light->range(), light});
        }
    }
    std::sort(near.begin(), near.end(), [](const Near& a, const Near& b) { return a.distance < b.distance; });
    const int pointCount = std::min(static_cast<int>(near.size()), kMaxPoint);
    float pointPos[kMaxPoint * 4], pointColor[kMaxPoint * 3], pointSpot[kMaxPoint * 4];
    for (int i = 0; i < pointCount; ++i) {
        const Light& light = *near[static_cast<size_t>(i)].light;
        const Vector3 p = light.transform().position(), c = Rgb(light.color(), light.intensity()),
                      d = light.transform().forward();
        pointPos[i * 4] = p.x, pointPos[i * 4 + 1] = p.y, pointPos[i * 4 + 2] = p.z,
                     pointPos[i * 4 + 3] = light.range();
        pointColor[i * 3] = c.x, pointColor[i * 3 + 1] = c.y, pointColor[i * 3 + 2] = c.z;
        const bool spot = light.type() == LightType::Spot;
        pointSpot[i * 4] = d.x, pointSpot[i * 4 + 1] = d.y, pointSpot[i * 4 + 2] = d.z;
        // The shader compares cosines, so the full angle is halved and turned to radians: 60
        // degrees gives cos 30, about 0.866. The cone then fades in from there to 0.916.
        pointSpot[i * 4 + 3] = spot ? std::cos(light.spotAngle() * 0.5f * 3.14159265f / 180.0f) : -2.0f;
    }
    // Uniforms keep their values between cameras, so the counts are written even when zero;
    // otherwise the last camera's lights would stay on.
    glUniform1i(glGetUniformLocation(lit, "uDirCount"), dirCount);
    if (dirCount > 0) {
        glUniform3fv(glGetUniformLocation(lit, "uDirDir"), dirCount, dirDir);
        glUniform3fv(glGetUniformLocation(lit, "uDirColor"), dirCount, dirColor);
    }
    glUniform1i(glGetUniformLocation(lit, "uPointCount"), pointCount);
    if (pointCount > 0) {
        glUniform4fv(glGetUniformLocation(lit, "uPointPos"), pointCount, pointPos);
        glUniform3fv(glGetUniformLocation(lit, "uPointColor"), pointCount, pointColor);
        glUniform4fv(glGetUniformLocation(lit, "uPointSpot"), pointCount, pointSpot);
    }
    const GLint modelAt = glGetUniformLocation(lit, "uModel");
    const GLint normalAt = glGetUniformLocation(lit, "uNormal");
    const GLint colorAt = glGetUniformLocation(lit, "uColor");
    const GLint twoSidedAt = glGetUniformLocation(lit, "uTwoSided");

    // Draws the whole mesh once for each material that belongs to the pass, so two solid materials
    // mean two draw calls. The uniform locations belong to the lit program, which must still be in
    // use.
    const auto drawMesh = [&](const MeshPtr& mesh, const Matrix4x4& model, Quaternion rotation, Vector3 scale,
                              const std::vector<Material>& materials, bool transparentPass) {
        const GpuMesh& gpu = Upload(mesh);
        float normal[9];
        NormalMatrix(rotation, scale, normal);
        glUniformMatrix4fv(modelAt, 1, GL_FALSE, model.m);
        glUniformMatrix3fv(normalAt, 1, GL_FALSE, normal);
        glBindVertexArray(gpu.vao);
        for (const Material& material : materials) {
            if (material.transparent() != transparentPass) {
                continue;
            }
            glUniform4f(colorAt, material.color.r, material.color.g, material.color.b, material.color.a);
            glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
            ++stats.drawCalls;
            stats.triangles += gpu.indexCount / 3;
        }
    };
    const auto drawRenderer = [&](const Renderer& renderer, bool transparentPass) {
        const Transform& t = renderer.transform();
        if (const auto* meshRenderer = dynamic_cast<const MeshRenderer*>(&renderer)) {
            const MeshFilter* filter = meshRenderer->GetComponent<MeshFilter>();
            if (filter && filter->mesh()) {
                const Vector3 scale = t.lossyScale();
                drawMesh(filter->mesh(), Matrix4x4::TRS(t.position(), t.rotation(), scale), t.rotation(), scale,
                         renderer.materials(), transparentPass);
            }
        } else if (const auto* decal = dynamic_cast<const Decal*>(&renderer)) {
            // The quad faces -Z; a decal shows towards its forward axis, so the quad is turned round.
            const Quaternion rotation = t.rotation() * Quaternion::Euler(0.0f, 180.0f, 0.0f);
            // The decal's size multiplies the object's own scale: size 2 by 3 under scale 0.5
            // gives 1 by 1.5.
            const Vector3 scale = Vector3::Scale(t.lossyScale(), Vector3(decal->size().x, decal->size().y, 1.0f));
            // A decal lies on another surface, so the offset pulls its depth slightly towards the
            // viewer to stop the two flickering. Culling is off so both sides show. All three
            // settings are put back afterwards for the meshes that follow.
            glUniform1i(twoSidedAt, 1);
            glDisable(GL_CULL_FACE);
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(-1.0f, -4.0f);
            drawMesh(m_Quad, Matrix4x4::TRS(t.position(), rotation, scale), rotation, scale, renderer.materials(),
                     transparentPass);
            glDisable(GL_POLYGON_OFFSET_FILL);
            glEnable(GL_CULL_FACE);
            glUniform1i(twoSidedAt, 0);
        }
    };

    // Solid surfaces first; renderers with transparent materials are also kept for the blended pass.
    m_Transparent.clear();
    for (const Renderer* renderer : render.renderers()) {
        // Lines are left to the quad pass further down.
        if (!renderer->alive() || dynamic_cast<const LineRenderer*>(renderer)) {
            continue;
        }
        bool anyTransparent = false;
        for (const Material& material : renderer->materials()) {
            anyTransparent = anyTransparent || material.transparent();
        }
        // Called for fully transparent renderers too; drawMesh then skips their materials. A
        // renderer with both kinds is drawn here and again in the blended pass.
        drawRenderer(*renderer, false);
        if (anyTransparent) {
            m_Transparent.push_back({Vector3::Distance(renderer->bounds().center, eye), renderer});
        }
    }
    // Blending depends on order, so the farthest goes first and nearer surfaces mix over it. The
    // distance is to the centre of the bounds, one value per renderer.
    std::sort(m_Transparent.begin(), m_Transparent.end(),
              [](const Transparent& a, const Transparent& b) { return a.distance > b.distance; });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Depth is still tested, so solid surfaces hide what is behind them, but blended surfaces do
    // not write depth and so do not cut each other out.
    glDepthMask(GL_FALSE);
    for (const Transparent& entry : m_Transparent) {
        drawRenderer(*entry.renderer, true);
    }

    // Lines and particles, built facing the camera each frame.
    m_Scratch.clear();
    const Vector3 camRight = camera.transform().right(), camUp = camera.transform().up();
    for (const Renderer* renderer : render.renderers()) {
        const auto* line = dynamic_cast<const LineRenderer*>(renderer);
        // One point makes no segment, and would also make the divisor below zero.
        if (!line || !line->alive() || line->positionCount() < 2) {
            continue;
        }
        const Color color = line->material() ? line->material()->color : Color::white();
        for (int i = 0; i + 1 < line->positionCount(); ++i) {
            const Vector3 a = line->WorldPosition(i), b = line->WorldPosition(i + 1);
            // The share of the line's points passed, not of its length: with five points, segment
            // 1 runs from 0.25 to 0.5. The widths follow it, halved because each side gets half:
            // from 0.2 to 0.1, the middle has 0.15 and so 0.075 per side.
            const float t0 = static_cast<float>(i) / static_cast<float>(line->positionCount() - 1);
            const float t1 = static_cast<float>(i + 1) / static_cast<float>(line->positionCount() - 1);
            const float w0 = (line->startWidth() + (line->endWidth() - line->startWidth()) * t0) * 0.5f;
            const float w1 = (line->startWidth() + (line->endWidth() - line->startWidth()) * t1) * 0.5f;
            // At right angles to both the segment and the line of sight, so the strip turns its
            // flat side to the eye. The cross product is zero when the eye is in line with the
            // segment or both points coincide, and the camera's right stands in.
            Vector3 side = Vector3::Cross(b - a, eye - a);
            side = side.sqrMagnitude() > 0.0f ? side.normalized() : camRight;
            PushQuad(m_Scratch, a - side * w0, b - side * w1, b + side * w1, a + side * w0, color, false);
        }
    }
    for (const ParticleSystem* system : render.particleSystems()) {
        if (!system->alive()) {
            continue;
        }
        for (const Particle& p : system->particles()) {
            const float half = p.size * 0.5f;
            const Vector3 r = camRight * half, u = camUp * half;
            PushQuad(m_Scratch, p.position - r - u, p.position - r + u, p.position + r + u, p.position + r - u, p.color,
                     true);
            ++stats.particles;
        }
    }
    if (!m_Scratch.empty()) {
        glDisable(GL_CULL_FACE);
        // Changed only now, because the drawRenderer calls above needed the lit program. Lines and
        // particles share one buffer and one draw call.
        glUseProgram(m_ParticleProgram);
        SetMatrix(m_ParticleProgram, "uViewProj", viewProj);
        glBindVertexArray(m_DynamicVao);
        glBindBuffer(GL_ARRAY_BUFFER, m_DynamicVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_Scratch.size() * sizeof(float)), m_Scratch.data(),
                     GL_STREAM_DRAW);
        // Nine floats make a vertex, so one quad is 54 floats and 6 vertices.
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_Scratch.size() / 9));
        ++stats.drawCalls;
    }
    // The next camera clears its depth before it sets the mask itself, and with the mask still off
    // that clear would do nothing.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
}

} // namespace kindling

#pragma once

#include "platform/render/matrix4x4.h"
#include "platform/render/mesh.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace kindling {

class Camera;
class Engine;

/// Draws the engine's rendering model with OpenGL 3.3 core: every enabled renderer with its materials (solid
/// ones first, then the transparent ones from far to near), lit by an ambient term, the directional lights
/// (Lambert) and up to eight point and spot lights; line renderers and decals; particles as camera-facing
/// billboards; the sky colour behind everything, with distance fog towards it. Needs a current GL context.
class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// Whether the shaders compiled (the error is logged otherwise).
    bool ready() const { return m_Ready; }

    struct Stats {
        int drawCalls = 0;
        int triangles = 0;
        int particles = 0;
    };
    /// Draws the frame into the current framebuffer of `width` × `height` pixels through every enabled camera, in
    /// depth order; with no camera only the sky shows.
    Stats Draw(Engine& engine, int width, int height);

private:
    struct GpuMesh {
        MeshPtr mesh;
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
    };
    const GpuMesh& Upload(const MeshPtr& mesh);
    void DrawCamera(Engine& engine, const Camera& camera, int width, int height, Stats& stats);
    unsigned Compile(const char* vertex, const char* fragment, const char* what);

    bool m_Ready = false;
    unsigned m_LitProgram = 0;
    unsigned m_FlatProgram = 0;
    unsigned m_ParticleProgram = 0;
    unsigned m_DynamicVao = 0, m_DynamicVbo = 0;
    std::unordered_map<const Mesh*, GpuMesh> m_Meshes;
    MeshPtr m_Quad;

    struct Transparent {
        float distance;
        const class Renderer* renderer;
    };
    std::vector<Transparent> m_Transparent;
    std::vector<float> m_Scratch;
};

} // namespace kindling

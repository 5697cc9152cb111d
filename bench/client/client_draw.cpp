// The window client's draw of the shipped City with 1,000 extra renderers, on the system's OpenGL (Mesa's
// llvmpipe off screen where there is no display), against the raw library.
//
// BM_DrawRatio: each iteration draws the frame with SceneRenderer::Draw (materials, lights, culling state,
// transparent sorting, world matrices from the transforms) and then issues the same meshes raw: one program,
// precomputed matrices, one glDrawElements per renderer; each half ends with glFinish. The counter "ratio" is
// the client's draw over the raw one (goal: close to 1; the pixels dominate on a software rasteriser).
#include "app/runner.h"
#include "client/scene_renderer.h"
#include "platform/data/scene_manager.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "shipped_data.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>

namespace kindling {
namespace {

constexpr int kExtra = 1000;
constexpr int kWidth = 640, kHeight = 360;

// Attribute 0 is fixed in the shader, so the vertex setup below can use that index without a
// lookup. Position is the only input, so the raw half pays nothing for normals or lights.
const char* const kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uMvp;
void main() { gl_Position = uMvp * vec4(aPos, 1.0); }
)";
const char* const kFragment = R"(#version 330 core
uniform vec4 uColor;
out vec4 oColor;
void main() { oColor = uColor; }
)";

// Compiles both stages and links them into the one program that every raw draw shares. It needs a
// current OpenGL context, so it may run only after SDL_GL_CreateContext.
GLuint RawProgram() {
    const auto stage = [](GLenum type, const char* source) {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        return shader;
    };
    const GLuint program = glCreateProgram();
    glAttachShader(program, stage(GL_VERTEX_SHADER, kVertex));
    glAttachShader(program, stage(GL_FRAGMENT_SHADER, kFragment));
    glLinkProgram(program);
    return program;
}

// Builds the window, scene and raw copies once, then times both halves back to back in every
// iteration, so a slow spell of the machine tends to touch both. Three clock readings split an
// iteration: t0 to t1 is the client's draw, t1 to t2 the raw one.
void BM_DrawRatio(benchmark::State& state) {
    // The final 0 keeps a driver already set in the environment. The call must precede SDL_Init,
    // which picks the video driver.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no video");
        return;
    }
    // SDL reads these attributes when it creates the window and context, so they are set first.
    // Core 3.3 matches the shaders' version line.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    // A failed window also gives a null context, so the one check below covers both failures.
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    {
        Engine engine(ShippedDataSettings("client-draw"));
        engine.log().SetEchoToStderr(false);
        engine.screen().width = kWidth;
        engine.screen().height = kHeight;
        DataErrors errors;
        if (!LoadGameData(engine, errors) || !engine.System<SceneManager>().LoadScene("City")) {
            state.SkipWithError("the shipped data does not load");
            return;
        }
        engine.Tick();
        RenderSystem& render = engine.System<RenderSystem>();
        // A grid of crates in front of the player, a third of them in a second, transparent material.
        for (int i = 0; i < kExtra; ++i) {
            GameObject& crate = engine.CreateGameObject("Crate");
            // 40 crates to a row, 10 rows to a layer, one unit apart. Crate 999 lands at x = 39 -
            // 20 = 19, y = 0.5 + 2 = 2.5 and z = 8 + 24 % 10 = 12, so the third layer is only half
            // full.
            crate.transform().SetPosition({static_cast<float>(i % 40) - 20.0f, 0.5f + static_cast<float>(i / 400),
                                           8.0f + static_cast<float>(i / 40 % 10)});
            crate.transform().SetLocalScale({0.6f, 0.6f, 0.6f});
            // Mesh alternates by 2 and transparency by 3, so both meshes occur in both modes:
            // crate 0 is a transparent sphere, crate 3 a transparent box.
            crate.AddComponent<MeshFilter>().SetMesh(render.FindMesh(i % 2 ? "Box" : "Sphere"));
            MeshRenderer& renderer = crate.AddComponent<MeshRenderer>();
            Material look;
            look.color = Color(0.2f + 0.6f * static_cast<float>(i % 7) / 7.0f, 0.5f, 0.3f, i % 3 ? 1.0f : 0.5f);
            look.renderMode = i % 3 ? RenderMode::Opaque : RenderMode::Transparent;
            renderer.SetMaterial(look);
        }
        engine.Tick();
        render.PrepareFrame();
        SceneRenderer drawer;

        // The raw form of the same frame.
        const GLuint program = RawProgram();
        const GLint mvpAt = glGetUniformLocation(program, "uMvp"), colorAt = glGetUniformLocation(program, "uColor");
        struct Item {
            GLuint vao;
            GLsizei count;
            Matrix4x4 mvp;
            Color color;
        };
        std::vector<Item> items;
        std::vector<GLuint> buffers;
        const Camera* camera = Camera::main();
        const Matrix4x4 viewProj = camera->projectionMatrix() * camera->worldToCameraMatrix();
        for (const Renderer* r : render.renderers()) {
            // Renderers of other types, or without a mesh, get no raw copy and are not in the
            // "renderers" counter.
            const auto* meshRenderer = dynamic_cast<const MeshRenderer*>(r);
            const Mesh* mesh = meshRenderer ? meshRenderer->mesh() : nullptr;
            if (!mesh) {
                continue;
            }
            GLuint vao = 0, vbo = 0, ibo = 0;
            glGenVertexArrays(1, &vao);
            glGenBuffers(1, &vbo);
            glGenBuffers(1, &ibo);
            // The vertex array must be bound first: it records the index buffer and the attribute
            // pointer set below, so a raw draw later binds only the vertex array.
            glBindVertexArray(vao);
            glBindBuffer(GL_ARRAY_BUFFER, vbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(Vector3)),
                         mesh->vertices.data(), GL_STATIC_DRAW);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->triangles.size() * sizeof(uint32_t)),
                         mesh->triangles.data(), GL_STATIC_DRAW);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vector3), nullptr);
            buffers.insert(buffers.end(), {vbo, ibo});
            const Transform& t = r->transform();
            // The matrix is worked out once here. It stays valid because the timed loop never
            // ticks the engine, so nothing in the scene moves between iterations.
            items.push_back({vao, static_cast<GLsizei>(mesh->triangles.size()),
                             viewProj * Matrix4x4::TRS(t.position(), t.rotation(), t.lossyScale()),
                             r->material()->color});
        }
        // Unbinding keeps later index buffer bindings from changing the last item's vertex array.
        glBindVertexArray(0);

        double clientNs = 0, rawNs = 0;
        for (auto _ : state) {
            const auto t0 = std::chrono::steady_clock::now();
            drawer.Draw(engine, kWidth, kHeight);
            // OpenGL may queue work and return early. Waiting here charges the client's pixels to
            // the client's half instead of letting them spill into the raw one.
            glFinish();
            const auto t1 = std::chrono::steady_clock::now();
            glViewport(0, 0, kWidth, kHeight);
            glClearColor(0.5f, 0.7f, 0.9f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            // Both halves share one context, so the raw half sets the state it needs again in each
            // iteration instead of relying on what Draw left behind.
            glEnable(GL_DEPTH_TEST);
            glEnable(GL_CULL_FACE);
            glFrontFace(GL_CW);
            glUseProgram(program);
            for (const Item& item : items) {
                // GL_FALSE means no transpose: the 16 floats are read column by column.
                glUniformMatrix4fv(mvpAt, 1, GL_FALSE, item.mvp.m);
                glUniform4f(colorAt, item.color.r, item.color.g, item.color.b, item.color.a);
                glBindVertexArray(item.vao);
                // With an index buffer bound, the null pointer is a byte offset of 0 into it. The
                // index type has to match the uint32_t triangles uploaded above.
                glDrawElements(GL_TRIANGLES, item.count, GL_UNSIGNED_INT, nullptr);
            }
            glFinish();
            const auto t2 = std::chrono::steady_clock::now();
            clientNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
            rawNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        }
        // A ratio of summed times, not a mean of per-iteration ratios, so longer iterations weigh
        // more.
        state.counters["ratio"] = rawNs > 0 ? clientNs / rawNs : 0.0;
        state.counters["client_ms"] = clientNs / 1e6 / static_cast<double>(state.iterations());
        state.counters["renderers"] = static_cast<double>(items.size());
        for (const Item& item : items) {
            glDeleteVertexArrays(1, &item.vao);
        }
        glDeleteBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
        glDeleteProgram(program);
    }
    // The inner block has ended, so the drawer and the engine are destroyed while the context
    // still exists.
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
}
// The time the library reports per iteration spans both halves; client_ms holds the client's share
// alone.
BENCHMARK(BM_DrawRatio)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kindling

BENCHMARK_MAIN();

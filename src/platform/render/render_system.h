#pragma once

#include "platform/data/data_errors.h"
#include "platform/data/field_codec.h"
#include "platform/engine/engine_system.h"
#include "platform/math/color.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/ui/rect.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kindling {

class Camera;
class DataFolder;
class Engine;
class Light;
class Renderer;
class ParticleSystem;
class Sun;

/// One Play() of a particle system, kept for tests and diagnostics.
struct ParticlePlay {
    std::string object;
    Vector3 position;
    /// Game time of the play.
    double time = 0.0;
};

/// The scene-wide look a drawing backend needs besides the objects: the colour the sky clears to and the light
/// every surface gets without a lamp. The sun (Sun) sets both from the scene's sky every frame.
struct RenderSettings {
    Color skyColor{0.52f, 0.72f, 0.92f, 1.0f};
    Color ambientLight{0.35f, 0.37f, 0.42f, 1.0f};
};

/// The rendering model of an engine: the meshes and shared materials designer data names, and the cameras,
/// lights, renderers and particle systems currently taking part (enabled on active objects), in the order they
/// were enabled. Headless runs keep all of it as state; a drawing backend reads it each frame.
class RenderSystem : public EngineSystem {
public:
    /// OBJ files of the data folder's "meshes" folder, each named by its file name without ".obj".
    static constexpr const char* kMeshFolder = "meshes";
    /// JSON tables of shared materials: {"materials": [{"name", "color", "texture", "mode"}]}.
    static constexpr const char* kFolder = "render";

    explicit RenderSystem(Engine& engine);
    ~RenderSystem() override;

    // ---- assets ----
    /// A mesh by name: the built-in "Box", "Sphere", "Capsule", "Cylinder", "Plane", "Quad", or a loaded one.
    MeshPtr FindMesh(std::string_view name) const;
    MeshPtr AddMesh(Mesh mesh);
    const Material* FindMaterial(std::string_view name) const;
    void AddMaterial(Material material);
    size_t meshCount() const { return m_Meshes.size(); }

    /// Loads the meshes and material tables of the data folder; every broken entry is an error naming file and place.
    void LoadTables(const DataFolder& folder, DataErrors& errors);
    /// Reads one OBJ file's text as mesh `name`; false (and an error naming the file) when it is refused.
    bool LoadObj(std::string_view text, const std::string& name, const std::string& file, DataErrors& errors);
    /// Reads one material table.
    void LoadMaterials(const nlohmann::json& document, const std::string& file, DataErrors& errors);
    /// Reads a material written in place in designer data ({"color", "texture", "mode"}) or named by a string.
    bool ReadMaterial(const nlohmann::json& value, Material& out, DataErrors& errors, const DataPlace& place) const;

    // ---- what takes part ----
    const std::vector<Camera*>& cameras() const { return m_Cameras; }
    const std::vector<Light*>& lights() const { return m_Lights; }
    const std::vector<Renderer*>& renderers() const { return m_Renderers; }
    const std::vector<ParticleSystem*>& particleSystems() const { return m_ParticleSystems; }
    void Enlist(Camera& camera) { m_Cameras.push_back(&camera); }
    void Enlist(Light& light) { m_Lights.push_back(&light); }
    void Enlist(Renderer& renderer) { m_Renderers.push_back(&renderer); }
    void Enlist(ParticleSystem& system) { m_ParticleSystems.push_back(&system); }
    void Enlist(Sun& sun) { m_Suns.push_back(&sun); }
    void Withdraw(Sun& sun);
    void Withdraw(Camera& camera);
    void Withdraw(Light& light);
    void Withdraw(Renderer& renderer);
    void Withdraw(ParticleSystem& system);

    /// What only a picture needs, worked out by a drawing backend before it draws a frame (after the engine's
    /// frame): every sun follows its sky and every particle system steps by the frame's game time. Headless runs
    /// never call it, so the model costs their frames nothing.
    void PrepareFrame();

    RenderSettings& settings() { return m_Settings; }
    const RenderSettings& settings() const { return m_Settings; }

    /// Every particle system Play(), in order.
    const std::vector<ParticlePlay>& particlePlays() const { return m_Plays; }
    void RecordPlay(ParticlePlay play) { m_Plays.push_back(std::move(play)); }
    void ClearRecords() { m_Plays.clear(); }

private:
    Engine& m_Engine;
    std::map<std::string, MeshPtr, std::less<>> m_Meshes;
    std::map<std::string, Material, std::less<>> m_Materials;
    std::vector<Camera*> m_Cameras;
    std::vector<Light*> m_Lights;
    std::vector<Renderer*> m_Renderers;
    std::vector<ParticleSystem*> m_ParticleSystems;
    std::vector<Sun*> m_Suns;
    RenderSettings m_Settings;
    std::vector<ParticlePlay> m_Plays;
};

/// A mesh as a designer field: its name ("Box", or an OBJ file's name in data/meshes/), or null for none.
template <>
struct FieldCodec<MeshPtr> {
    static std::string TypeName() { return "Mesh"; }
    static void Read(const nlohmann::json& value, MeshPtr& out, FieldReadContext& context, const DataPlace& place);
    static nlohmann::ordered_json Write(const MeshPtr& mesh) {
        return mesh ? nlohmann::ordered_json(mesh->name) : nlohmann::ordered_json(nullptr);
    }
};

/// A material as a designer field: the name of a shared material of data/render/, or one written in place as
/// {"color": [r, g, b, a], "texture": "<name>", "mode": "Opaque" | "Transparent"} (every key optional).
template <>
struct FieldCodec<Material> {
    static std::string TypeName() { return "Material"; }
    static void Read(const nlohmann::json& value, Material& out, FieldReadContext& context, const DataPlace& place);
    static nlohmann::ordered_json Write(const Material& material);
};

/// A rectangle as a designer field: [x, y, width, height] or {"x", "y", "width", "height"}.
template <>
struct FieldCodec<Rect> {
    static std::string TypeName() { return "Rect"; }
    static void Read(const nlohmann::json& value, Rect& out, FieldReadContext& context, const DataPlace& place);
    static nlohmann::ordered_json Write(const Rect& rect) {
        return nlohmann::ordered_json::array({rect.x, rect.y, rect.width, rect.height});
    }
};

} // namespace kindling

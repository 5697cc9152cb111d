/*
 * Keeps the meshes and materials known by name, and the lists of cameras, lights, renderers,
 * particle systems and suns that take part in rendering. The constructor adds the built-in shapes,
 * then LoadTables adds meshes from OBJ files and materials from JSON, reporting problems to
 * DataErrors and carrying on with the next file or entry. The field codecs at the end reach these
 * tables through Engine::Current() when component data names a mesh or material, so the tables
 * must be filled first. PrepareFrame moves suns and particles on for a frame about to be drawn.
 */
#include "platform/render/render_system.h"

#include "platform/data/data_folder.h"
#include "platform/engine/engine.h"
#include "platform/render/obj_loader.h"
#include "platform/render/particle_system.h"
#include "platform/render/sun.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>

namespace kindling {

// The argument just picks the overload by its type. The array is static, so the returned span
// stays valid.
std::span<const EnumName> EnumNamesOf(RenderMode) {
    static constexpr EnumName names[] = {{"Opaque", 0}, {"Transparent", 1}};
    return names;
}

// The shapes go in before LoadTables runs, so a file with the name of one is refused as already
// defined.
RenderSystem::RenderSystem(Engine& engine) : m_Engine(engine) {
    for (Mesh mesh : {Mesh::Box(), Mesh::Sphere(), Mesh::Capsule(), Mesh::Cylinder(), Mesh::Plane(), Mesh::Quad()}) {
        AddMesh(std::move(mesh));
    }
}

RenderSystem::~RenderSystem() = default;

MeshPtr RenderSystem::FindMesh(std::string_view name) const {
    const auto it = m_Meshes.find(name);
    return it == m_Meshes.end() ? nullptr : it->second;
}

// Replaces a mesh of the same name without a word; holders of the old MeshPtr keep the old mesh.
// The name is copied first because the mesh is moved away before the key is needed.
MeshPtr RenderSystem::AddMesh(Mesh mesh) {
    std::string name = mesh.name;
    auto shared = std::make_shared<const Mesh>(std::move(mesh));
    m_Meshes[std::move(name)] = shared;
    return shared;
}

// The pointer leads into m_Materials, and AddMaterial with the same name changes what it points
// at. Copy the material to keep it.
const Material* RenderSystem::FindMaterial(std::string_view name) const {
    const auto it = m_Materials.find(name);
    return it == m_Materials.end() ? nullptr : &it->second;
}

void RenderSystem::AddMaterial(Material material) {
    std::string name = material.name;
    m_Materials[std::move(name)] = std::move(material);
}

bool RenderSystem::LoadObj(std::string_view text, const std::string& name, const std::string& file,
                           DataErrors& errors) {
    std::string problem;
    std::optional<Mesh> mesh = ParseObjMesh(text, name, problem);
    if (!mesh) {
        errors.AddLine(file + ": " + problem);
        return false;
    }
    AddMesh(std::move(*mesh));
    return true;
}

void RenderSystem::LoadTables(const DataFolder& folder, DataErrors& errors) {
    for (const std::string& file : folder.List(kMeshFolder, ".obj")) {
        const std::string shown = DataFolder::DisplayName(file);
        const auto path = folder.Resolve(file);
        std::ifstream in;
        if (path) {
            in.open(*path, std::ios::binary);
        }
        if (!in) {
            errors.AddLine(shown + ": cannot be read");
            continue;
        }
        std::ostringstream text;
        text << in.rdbuf();
        // Cuts off the folders and the 4 characters of ".obj": "a/axe.obj" has its last '/' at 1,
        // and 9 - 1 - 1 - 4 leaves the 3 of "axe". Without a '/' npos + 1 wraps to 0, and the
        // length still comes out right.
        const std::string stem = file.substr(file.rfind('/') + 1, file.size() - file.rfind('/') - 1 - 4);
        if (FindMesh(stem)) {
            errors.AddLine(shown + ": the mesh \"" + stem + "\" is already defined");
            continue;
        }
        LoadObj(text.str(), stem, shown, errors);
    }
    for (const std::string& file : folder.List(kFolder, ".json")) {
        if (const auto document = folder.ReadJson(file, errors)) {
            LoadMaterials(*document, DataFolder::DisplayName(file), errors);
        }
    }
}

void RenderSystem::LoadMaterials(const nlohmann::json& document, const std::string& file, DataErrors& errors) {
    const DataPlace top(file);
    // contains() has to come before the lookup, since operator[] on a const json needs the key to
    // exist.
    if (!document.is_object() || document.size() != 1 || !document.contains("materials") ||
        !document["materials"].is_array()) {
        errors.Add(top, "expected an object with only a list \"materials\"");
        return;
    }
    const nlohmann::json& list = document["materials"];
    for (size_t i = 0; i < list.size(); ++i) {
        const DataPlace place = top.Field("materials").Index(i);
        const nlohmann::json& entry = list[i];
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() ||
            entry["name"].get<std::string>().empty()) {
            errors.Add(place, "expected an object with the material's \"name\"");
            continue;
        }
        const std::string name = entry["name"].get<std::string>();
        // The first definition wins, across files as well as within one.
        if (FindMaterial(name)) {
            errors.Add(place.Field("name"), "the material \"" + name + "\" is already defined");
            continue;
        }
        // ReadMaterial refuses keys it does not know, "name" among them, so it gets a copy without
        // it. The name is set afterwards because ReadMaterial overwrites the whole material.
        nlohmann::json fields = entry;
        fields.erase("name");
        Material material;
        if (ReadMaterial(fields, material, errors, place)) {
            material.name = name;
            AddMaterial(std::move(material));
        }
    }
}

// A string gives a copy of the named material, so later changes to the shared one do not reach it;
// an object gives a nameless material with defaults for the keys left out. `out` is untouched when
// false is returned.
bool RenderSystem::ReadMaterial(const nlohmann::json& value, Material& out, DataErrors& errors,
                                const DataPlace& place) const {
    if (value.is_string()) {
        const Material* shared = FindMaterial(value.get<std::string>());
        if (!shared) {
            errors.Add(place, "unknown Material " + value.dump());
            return false;
        }
        out = *shared;
        return true;
    }
    if (!value.is_object()) {
        errors.Add(place, "expected a material's name or an object of \"color\", \"texture\" and \"mode\", not " +
                              DescribeJsonValue(value));
        return false;
    }
    Material material;
    FieldReadContext context{errors};
    // Field reads report through `errors`, so a grown count is the sign of failure. The loop runs
    // to the end first, to report the faults of one material together.
    const size_t before = errors.count();
    for (const auto& [key, field] : value.items()) {
        if (key == "color") {
            ReadFieldValue(field, material.color, context, place.Field(key));
        } else if (key == "texture") {
            ReadFieldValue(field, material.texture, context, place.Field(key));
        } else if (key == "mode") {
            ReadFieldValue(field, material.renderMode, context, place.Field(key));
        } else {
            errors.Add(place.Field(key), "unknown key \"" + key + "\" of a material");
        }
    }
    if (errors.count() != before) {
        return false;
    }
    out = std::move(material);
    return true;
}

namespace {

template <typename T>
void Remove(std::vector<T*>& list, T* item) {
    // Withdrawing something not in the list does nothing. The lists hold plain pointers and own
    // nothing, so a component must withdraw before it is destroyed.
    const auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) {
        list.erase(it);
    }
}

} // namespace

void RenderSystem::Withdraw(Camera& camera) {
    Remove(m_Cameras, &camera);
}
void RenderSystem::Withdraw(Light& light) {
    Remove(m_Lights, &light);
}
void RenderSystem::Withdraw(Renderer& renderer) {
    Remove(m_Renderers, &renderer);
}
void RenderSystem::Withdraw(ParticleSystem& system) {
    Remove(m_ParticleSystems, &system);
}
void RenderSystem::Withdraw(Sun& sun) {
    Remove(m_Suns, &sun);
}

// Call it once per drawn frame: a second call would step the particles by the same deltaTime
// again. Follow and Simulate must not enlist or withdraw suns or particle systems, as that would
// change a list while it is being walked.
void RenderSystem::PrepareFrame() {
    for (Sun* sun : m_Suns) {
        if (sun->alive()) {
            sun->Follow();
        }
    }
    const float dt = m_Engine.time().deltaTime();
    for (ParticleSystem* system : m_ParticleSystems) {
        if (system->alive()) {
            system->Simulate(dt);
        }
    }
}

// null clears the field, while a wrong type or an unknown name reports an error and leaves `out`
// as it was.
void FieldCodec<MeshPtr>::Read(const nlohmann::json& value, MeshPtr& out, FieldReadContext& context,
                               const DataPlace& place) {
    if (value.is_null()) {
        out = nullptr;
        return;
    }
    if (!value.is_string()) {
        context.errors.Add(place, "expected Mesh, not " + DescribeJsonValue(value));
        return;
    }
    MeshPtr mesh = Engine::Current().System<RenderSystem>().FindMesh(value.get<std::string>());
    if (!mesh) {
        context.errors.Add(place, "unknown Mesh " + value.dump());
        return;
    }
    out = std::move(mesh);
}

// The result can be dropped: a failure is already in context.errors and has left `out` alone.
void FieldCodec<Material>::Read(const nlohmann::json& value, Material& out, FieldReadContext& context,
                                const DataPlace& place) {
    Engine::Current().System<RenderSystem>().ReadMaterial(value, out, context.errors, place);
}

// ordered_json keeps the keys in the order they are added here; an empty name or texture is left
// out.
nlohmann::ordered_json FieldCodec<Material>::Write(const Material& material) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    if (!material.name.empty()) {
        out["name"] = material.name;
    }
    out["color"] = WriteFieldValue(material.color);
    if (!material.texture.empty()) {
        out["texture"] = material.texture;
    }
    out["mode"] = WriteFieldValue(material.renderMode);
    return out;
}

void FieldCodec<Rect>::Read(const nlohmann::json& value, Rect& out, FieldReadContext& context, const DataPlace& place) {
    static const char* const names[] = {"x", "y", "width", "height"};
    // Not initialised, so it may be read just after ReadFloats has succeeded.
    float f[4];
    if (!detail::ReadFloats(value, f, 4, names)) {
        context.errors.Add(place, "expected Rect, not " + DescribeJsonValue(value));
        return;
    }
    out = Rect(f[0], f[1], f[2], f[3]);
}

} // namespace kindling

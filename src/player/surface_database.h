#pragma once

#include "events/scriptable_singleton.h"
#include "platform/data/data_errors.h"
#include "platform/engine/layers.h"
#include "platform/math/vector3.h"
#include "player/surface_data.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <vector>

namespace kindling {

class Collider;
class DataFolder;
class Engine;
class TemplateLibrary;
struct Ray;
struct RaycastHit;

/// The surfaces of the world: which record a touched collider sounds and looks like. One designer asset for the
/// whole game (data/surfaces/surfaces.json), reached as GameController::SurfaceDatabase(); it has no run-time state.
class SurfaceDatabase : public ScriptableSingleton<SurfaceDatabase> {
public:
    static constexpr const char* kSurfacesFile = "surfaces/surfaces.json";

    /// Given when no entry of m_Surfaces has the collider's type; may be none.
    std::shared_ptr<SurfaceData> m_DefaultSurface;
    std::vector<std::shared_ptr<SurfaceData>> m_Surfaces;

    /// The surface of the hit's collider.
    SurfaceData* GetSurfaceData(const RaycastHit& hitInfo) const;
    /// The first entry, in order, of the type of the collider's SurfaceIdentity (Default without one), else the
    /// default surface. The position and triangle take no part; a missing collider gives none.
    SurfaceData* GetSurfaceData(const Collider* collider, Vector3 position, int triangleIndex) const;
    /// Casts the ray (triggers ignored) and gives the surface of its hit; none when nothing is hit.
    SurfaceData* GetSurfaceData(const Ray& ray, float maxDistance, LayerMask mask) const;

    /// Reads {"m_DefaultSurface": <surface> or null, "m_Surfaces": [<surface>, ...]}; none after an error.
    static std::shared_ptr<SurfaceDatabase> Read(const nlohmann::json& document, const DataPlace& file,
                                                 DataErrors& errors);
    /// The shipped table's loader (one of GameTables()): reads it, puts it in the resource folder and makes it the
    /// game's surface database.
    static void LoadTable(Engine& engine, const DataFolder& folder, DataErrors& errors);
    /// Every effect the loaded database names must be a template; call once the templates are loaded.
    static void CheckTemplates(Engine& engine, DataErrors& errors);
};

} // namespace kindling

/*
 * Loads the surface table and answers which surface a collider belongs to. LoadTable parses the
 * file through Read and stores the result in the GameRegistry, where CheckTemplates later finds
 * it; effect names are checked in that separate step because it needs the template library filled.
 * The ray and hit forms of GetSurfaceData both end in the collider form, which does the matching.
 * The pointers they return stay owned by the database, so callers must not delete them.
 */
#include "player/surface_database.h"

#include "events/game_controller.h"
#include "events/game_registry.h"
#include "platform/data/data_folder.h"
#include "platform/data/field_codec.h"
#include "platform/data/template_library.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/ray.h"
#include "platform/physics/raycast_hit.h"
#include "player/surface_identity.h"

#include <nlohmann/json.hpp>

namespace kindling {

SurfaceData* SurfaceDatabase::GetSurfaceData(const RaycastHit& hitInfo) const {
    return GetSurfaceData(hitInfo.collider.get(), hitInfo.point, hitInfo.triangleIndex);
}

SurfaceData* SurfaceDatabase::GetSurfaceData(const Collider* collider, Vector3, int) const {
    if (!collider) {
        return nullptr;
    }
    // An object without an identity is looked up as Default among the entries first, and gets
    // m_DefaultSurface only if no entry has that type.
    SurfaceType type = SurfaceType::Default;
    if (const auto* identity = collider->gameObject().GetComponent<SurfaceIdentity>()) {
        type = identity->surfaceType();
    }
    // With two entries of the same type the later one is never returned, so the order of the list
    // matters.
    for (const auto& surface : m_Surfaces) {
        if (surface && surface->m_SurfaceType == type) {
            return surface.get();
        }
    }
    return m_DefaultSurface.get();
}

SurfaceData* SurfaceDatabase::GetSurfaceData(const Ray& ray, float maxDistance, LayerMask mask) const {
    RaycastHit hit;
    if (!Physics::Raycast(ray, hit, maxDistance, mask, QueryTriggerInteraction::Ignore)) {
        // A miss gives none and not the default surface, which stands for a collider of an
        // unlisted type.
        return nullptr;
    }
    return GetSurfaceData(hit);
}

std::shared_ptr<SurfaceDatabase> SurfaceDatabase::Read(const nlohmann::json& document, const DataPlace& file,
                                                       DataErrors& errors) {
    // The error list may already hold entries from other files, so success is judged by whether
    // the count grew: 2 before and 2 after is a good read, 3 after gives none.
    const size_t before = errors.count();
    if (!document.is_object()) {
        errors.Add(file, "expected an object with \"m_DefaultSurface\" and \"m_Surfaces\"");
        return nullptr;
    }
    auto database = std::make_shared<SurfaceDatabase>();
    FieldReadContext context{errors};
    for (const auto& [key, value] : document.items()) {
        const DataPlace place = file.Field(key);
        if (key == "m_DefaultSurface") {
            // An explicit null is valid and leaves the database without a default surface, just as
            // a missing key does.
            if (!value.is_null()) {
                database->m_DefaultSurface = std::make_shared<SurfaceData>();
                ReadFieldValue(value, *database->m_DefaultSurface, context, place);
            }
        } else if (key == "m_Surfaces") {
            if (!value.is_array()) {
                errors.Add(place, "expected a list of surfaces");
                // Reading goes on with the next key, so one pass reports the errors of the whole
                // document.
                continue;
            }
            for (size_t i = 0; i < value.size(); ++i) {
                auto surface = std::make_shared<SurfaceData>();
                ReadFieldValue(value[i], *surface, context, place.Index(i));
                // An entry that failed to read is added as well; the error it recorded makes the
                // whole result none at the end.
                database->m_Surfaces.push_back(std::move(surface));
            }
        } else {
            errors.Add(place, "unknown key");
        }
    }
    return errors.count() == before ? database : nullptr;
}

void SurfaceDatabase::LoadTable(Engine& engine, const DataFolder& folder, DataErrors& errors) {
    // A folder without the table is not an error; the registry then keeps what it had.
    if (!folder.Contains(kSurfacesFile)) {
        return;
    }
    const auto document = folder.ReadJson(kSurfacesFile, errors);
    if (!document) {
        return;
    }
    if (auto database = Read(*document, DataPlace(DataFolder::DisplayName(kSurfacesFile)), errors)) {
        GameRegistry& registry = engine.Extension<GameRegistry>();
        // Must come before the next line, which moves the pointer out of the local variable.
        registry.AddResource(database);
        registry.surfaceDatabase = std::move(database);
    }
}

// Checks only that the names exist and builds nothing. Without a loaded database there is nothing
// to check.
void SurfaceDatabase::CheckTemplates(Engine& engine, DataErrors& errors) {
    const auto& database = engine.Extension<GameRegistry>().surfaceDatabase;
    if (!database) {
        return;
    }
    const TemplateLibrary& templates = engine.System<TemplateLibrary>();
    const DataPlace file(DataFolder::DisplayName(kSurfacesFile));
    // Checks the four effect lists of one surface. The place is extended by field and index, so an
    // error points at the exact name, such as the first m_HitFX of entry 2.
    auto check = [&](const SurfaceData& surface, const DataPlace& place) {
        const std::pair<const char*, const std::vector<std::string>*> lists[] = {
            {"m_BulletDecals", &surface.m_BulletDecals},
            {"m_BulletImpactFX", &surface.m_BulletImpactFX},
            {"m_ChopFX", &surface.m_ChopFX},
            {"m_HitFX", &surface.m_HitFX}};
        for (const auto& [field, names] : lists) {
            for (size_t i = 0; i < names->size(); ++i) {
                const std::string& name = (*names)[i];
                // Empty names are allowed in the table, so they are passed over here and lead to a
                // warning only when CreateEffect draws one.
                if (!name.empty() && !templates.Has(name)) {
                    errors.Add(place.Field(field).Index(i), "no template is named \"" + name + "\"");
                }
            }
        }
    };
    if (database->m_DefaultSurface) {
        check(*database->m_DefaultSurface, file.Field("m_DefaultSurface"));
    }
    for (size_t i = 0; i < database->m_Surfaces.size(); ++i) {
        // Read adds only entries it has just created, so they are dereferenced without a null
        // test.
        check(*database->m_Surfaces[i], file.Field("m_Surfaces").Index(i));
    }
}

} // namespace kindling

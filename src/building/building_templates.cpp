/*
 * Keeps one sleeping piece per template name in an engine extension and makes live copies on
 * request. Reference looks the name up and, when there is no live entry, has Park instantiate the
 * template under the inactive holder, then stores its BuildingPiece; Copy goes around this store.
 */
#include "building/building_templates.h"

#include "building/building_piece.h"
#include "platform/data/template_library.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_system.h"
#include "platform/engine/log.h"

namespace kindling {

namespace {

struct SleepingCopies : EngineExtension {
    explicit SleepingCopies(Engine&) {}
    Ref<GameObject> holder;
    std::unordered_map<std::string, Ref<BuildingPiece>> byName;
};

GameObject& Holder(SleepingCopies& copies) {
    if (GameObject* live = copies.holder.get()) {
        return *live;
    }
    GameObject& holder = GameObject::Create("Building Templates");
    holder.transform().SetPosition(kParkingPosition);
    // Switched off before anything is parented to it, so the copies are asleep from the start.
    holder.SetActive(false);
    copies.holder = &holder;
    // The copies were children of the lost holder, so their entries are stale.
    copies.byName.clear();
    return holder;
}

} // namespace

GameObject* BuildingTemplates::Park(std::string_view templateName) {
    SleepingCopies& copies = Engine::Current().Extension<SleepingCopies>();
    GameObject& holder = Holder(copies);
    return Templates::Instantiate(templateName, kParkingPosition, Quaternion::identity(), &holder.transform());
}

BuildingPiece* BuildingTemplates::Reference(std::string_view templateName) {
    if (templateName.empty()) {
        return nullptr;
    }
    SleepingCopies& copies = Engine::Current().Extension<SleepingCopies>();
    // Called before the lookup for its side effect: a lost holder empties byName first.
    Holder(copies);
    auto found = copies.byName.find(std::string(templateName));
    if (found != copies.byName.end() && found->second) {
        return found->second.get();
    }
    GameObject* copy = Park(templateName);
    if (!copy) {
        return nullptr;
    }
    BuildingPiece* piece = copy->GetComponent<BuildingPiece>();
    if (!piece) {
        Log::Error("Template \"" + std::string(templateName) + "\" has no BuildingPiece on its root object.");
        Objects::Destroy(*copy);
        return nullptr;
    }
    // Only a usable piece is stored; a failed name is tried again on the next call.
    copies.byName[std::string(templateName)] = piece;
    return piece;
}

} // namespace kindling

namespace kindling {

GameObject& BuildingTemplates::Copy(const BuildingPiece& piece, Vector3 position, Quaternion rotation) {
    if (Engine::Current().System<TemplateLibrary>().Has(piece.Name())) {
        if (GameObject* copy = Templates::Instantiate(piece.Name(), position, rotation)) {
            return *copy;
        }
    }
    return Objects::Instantiate(piece.gameObject(), position, rotation);
}

} // namespace kindling

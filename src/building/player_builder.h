#pragma once

#include "building/building_helpers.h"
#include "events/mono_singleton.h"
#include "events/player_event_handler.h"
#include "items/item_data.h"
#include "platform/audio/audio_source.h"
#include "platform/data/designer_fields.h"
#include "platform/engine/ref.h"

namespace kindling {

class BuildingPiece;

/// The missing-materials message: the heading, then "<color=yellow>name</color> x amount, " per listed item.
std::string MissingMaterialsText(const std::vector<RequiredItem>& items);

/// The player's builder: follows the equipped item (the building tool or a placeable), keeps the preview in front
/// of the player, turns it and places copies, paying each copy's ingredients or one unit of the placeable.
///
/// Every accepted PlaceObject places exactly one object, and each is counted in the statistics. Turning runs at
/// m_RotationSpeed degrees per second of frame time while the rotate bar is held.
///
/// Lifecycle: Start registers the PlaceObject and RotateObject tryers, the PlaceObject listener and the
/// EquippedItem and SelectedBuildable listeners; Update positions and judges the preview.
class PlayerBuilder : public MonoSingleton<PlayerBuilder> {
public:
    static constexpr const char* kNoBuildZoneMessage = "Too close to other structure";
    static constexpr const char* kMissingMaterialsMessage = "You don't have all the required materials: \n";
    static constexpr const char* kMissingItemFormat = "<color=yellow>{0}</color> x {1}, ";
    static constexpr float kMessageLineHeight = 48.0f;

    BuildingHelpers m_BuildingHelpers;
    float m_RotationSpeed = 120.0f;
    Ref<AudioSource> m_AudioSource;
    /// The effect shown where a paid-for piece's template stands.
    TemplateRef m_PlaceFXPrefab;

    BuildingHelpers& GetBuildingHelpers() { return m_BuildingHelpers; }
    BuildingPiece* SelectedPiece() const { return m_Run.selectedPiece.get(); }
    GameObject* Placeable() const { return m_Run.placeable.get(); }

    void Start() override;
    void Update() override;

    bool Try_Place();
    bool Try_RotateObject(float rotationSign);
    bool HasRequiredItems();
    bool CanPlace() const { return m_BuildingHelpers.PlacementAllowed(); }

    template <typename Fields>
    static void DescribeFields(Fields& fields) {
        fields.Field("m_BuildingHelpers", &PlayerBuilder::m_BuildingHelpers)
            .Field("m_RotationSpeed", &PlayerBuilder::m_RotationSpeed)
            .Field("m_AudioSource", &PlayerBuilder::m_AudioSource)
            .Field("m_PlaceFXPrefab", &PlayerBuilder::m_PlaceFXPrefab);
    }

private:
    void OnPlaced();
    void OnChanged_EquippedItem();
    void OnChanged_SelectedBuildable();
    void UpdatePreview();
    bool EquippedHas(std::string_view property) const;
    bool BuildingToolEquipped() const;
    bool PlaceableEquipped() const;

    struct RunState {
        Ref<PlayerEventHandler> player;
        Ref<BuildingPiece> selectedPiece;
        Ref<GameObject> placeable;
        bool registered = false;
        /// The placeable branch places inside the tryer (its item may be gone before the listeners run).
        bool placedInTryer = false;
    } m_Run;
};

} // namespace kindling

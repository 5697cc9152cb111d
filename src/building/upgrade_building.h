#pragma once

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "world/sound_player.h"

#include <vector>

namespace kindling {

class BuildingPiece;
class PlayerEventHandler;

/// The upgrade panel: with an upgrade tool equipped and an undamaged piece with an upgrade under the crosshair, it
/// lists the upgrade template's ingredients; its button pays them (with the structural research the material
/// needs) and swaps the piece for its upgrade. A piece in its death window is never offered.
///
/// Lifecycle: Start registers the UpgradeBuildable tryers, the UpgradeObject tryer and listener and the inventory
/// state listener; Update chooses the piece every frame.
class UpgradeBuilding : public Component {
public:
    static constexpr float kTechnologyLineHeight = 16.0f;

    Ref<GameObject> m_Window;
    std::vector<Ref<Image>> m_IngredientImages;
    std::vector<Ref<Text>> m_IngredientCount;
    SoundPlayer m_SelectPieceAudio;
    /// The effect shown where the upgraded piece stands.
    TemplateRef m_UpgradeBuildingFX;

    BuildingPiece* SelectedPiece() const { return m_Run.selectedPiece.get(); }

    void Start() override;
    void Update() override;
    void UpgradeButtonClicked();

    bool Try_Upgrade();
    void Upgrade();

    template <typename Fields>
    static void DescribeFields(Fields& fields) {
        fields.Field("m_Window", &UpgradeBuilding::m_Window)
            .Field("m_IngredientImages", &UpgradeBuilding::m_IngredientImages)
            .Field("m_IngredientCount", &UpgradeBuilding::m_IngredientCount)
            .Field("m_SelectPieceAudio", &UpgradeBuilding::m_SelectPieceAudio)
            .Field("m_UpgradeBuildingFX", &UpgradeBuilding::m_UpgradeBuildingFX);
    }

private:
    bool TryStart_Upgrade();
    bool TryStop_Upgrade();
    void OnChanged_InventoryState();
    /// The piece under the crosshair that may be upgraded, or null.
    BuildingPiece* QualifyingPiece(PlayerEventHandler& player) const;

    struct RunState {
        Ref<PlayerEventHandler> player;
        Ref<BuildingPiece> selectedPiece;
        bool registered = false;
    } m_Run;
};

/// The repair panel: with an upgrade tool equipped and a damaged (but living) piece under the crosshair, it lists
/// the share of the piece's ingredients its missing health stands for; its button pays them and sets the piece
/// whole.
///
/// Lifecycle: as the upgrade panel's, with RepairBuildable and RepairObject.
class RepairBuilding : public Component {
public:
    Ref<GameObject> m_Window;
    std::vector<Ref<Image>> m_IngredientImages;
    std::vector<Ref<Text>> m_IngredientCount;
    Ref<Image> m_BuildingHealthFill;
    Ref<Text> m_BuildingNameText;
    SoundPlayer m_SelectPieceAudio;

    BuildingPiece* SelectedPiece() const { return m_Run.selectedPiece.get(); }

    void Start() override;
    void Update() override;
    void RepairButtonClicked();

    bool Try_Repair();
    void Repair();

    template <typename Fields>
    static void DescribeFields(Fields& fields) {
        fields.Field("m_Window", &RepairBuilding::m_Window)
            .Field("m_IngredientImages", &RepairBuilding::m_IngredientImages)
            .Field("m_IngredientCount", &RepairBuilding::m_IngredientCount)
            .Field("m_BuildingHealthFill", &RepairBuilding::m_BuildingHealthFill)
            .Field("m_BuildingNameText", &RepairBuilding::m_BuildingNameText)
            .Field("m_SelectPieceAudio", &RepairBuilding::m_SelectPieceAudio);
    }

private:
    bool TryStart_Repair();
    bool TryStop_Repair();
    void OnChanged_InventoryState();
    BuildingPiece* QualifyingPiece(PlayerEventHandler& player) const;

    struct RunState {
        Ref<PlayerEventHandler> player;
        Ref<BuildingPiece> selectedPiece;
        bool registered = false;
    } m_Run;
};

} // namespace kindling

/*
 * Drives two crosshair panels, one that swaps a building piece for its upgrade and one that mends
 * a damaged piece. In both, Update picks a piece, stores it in m_Run.selectedPiece and tries to
 * start the player's activity, whose tryer opens the window and fills it from that stored piece. A
 * button click goes through the player's attempt: the Try_ method checks the price and reports
 * missing materials, and the listener takes the items and changes the piece. An open inventory
 * stops both panels. Nothing works until Start has found the local player and registered the
 * handlers.
 */
#include "building/upgrade_building.h"

#include "building/building_piece.h"
#include "building/building_templates.h"
#include "building/building_upgrade_helpers.h"
#include "building/door.h"
#include "building/player_builder.h"
#include "events/game_controller.h"
#include "events/player_event_handler.h"
#include "frontend/message_displayer.h"
#include "items/inventory_controller.h"
#include "items/savable_item.h"
#include "platform/data/template_library.h"
#include "platform/engine/engine.h"
#include "player/raycast_data.h"
#include "research/research_controller.h"
#include "rules/static_values.h"

namespace kindling {

namespace {

// The test is on a property of the item, not on its name, so more than one tool can qualify. An
// empty hand gives false.
bool UpgradeToolEquipped(const PlayerEventHandler& player) {
    const std::shared_ptr<SavableItem>& item = player.EquippedItem.Get();
    return item && item->HasProperty(StaticValues::Strings::ALLOWS_UPGRADE_BUILDING_PROPERTY);
}

// Null stands both for no raycast data and for a ray without an object, so callers need one check.
GameObject* LookedAt(const PlayerEventHandler& player) {
    const std::shared_ptr<RaycastData>& data = player.RaycastData.Get();
    return data ? data->HitObject() : nullptr;
}

// A piece without an entity counts as health 0, which fails both panels: it is below the 100 an
// upgrade needs and not above the 0 a repair needs.
float HealthOf(const BuildingPiece& piece) {
    const EntityEventHandler* entity = piece.BuildingEntity();
    return entity ? entity->Health.Get() : 0.0f;
}

// Without a displayer the text is dropped; the caller's refusal stands all the same.
void Push(const std::string& text, float lineHeight) {
    if (MessageDisplayer* displayer = MessageDisplayer::Instance()) {
        displayer->PushMessage(text, Color{0.0f, 0.0f, 0.0f, 0.0f}, lineHeight);
    }
}

// A window reference that resolves to null is skipped, so a panel without a window still runs its
// checks and payments.
void SetWindow(const Ref<GameObject>& window, bool open) {
    if (GameObject* live = window.get()) {
        live->SetActive(open);
    }
}

/// Registers a panel's activity, attempt and inventory-state listener.
template <typename Panel>
bool RegisterPanel(Panel& panel, Activity& activity, Attempt<>& attempt, bool (Panel::*start)(), bool (Panel::*stop)(),
                   bool (Panel::*tryer)(), void (Panel::*listener)(), void (Panel::*onState)()) {
    activity.AddStartTryer({&panel, start});
    activity.AddStopTryer({&panel, stop});
    attempt.SetTryer({&panel, tryer});
    attempt.AddListener({&panel, listener});
    // This listener stops the panel at the state change itself, while Update makes the same check
    // once a frame.
    if (InventoryController* inventory = InventoryController::Instance()) {
        inventory->State.AddChangeListener({&panel, onState});
    }
    return true;
}

} // namespace

// ---- upgrade ----

void UpgradeBuilding::Start() {
    PlayerEventHandler* player = GameController::LocalPlayer();
    m_Run.player = player;
    SetWindow(m_Window, false);
    // The flag keeps a repeated Start from adding the handlers again; with Upgrade listed twice,
    // one click could take the ingredients twice. Without a player it stays false.
    if (player && !m_Run.registered) {
        m_Run.registered =
            RegisterPanel(*this, player->UpgradeBuildable, player->UpgradeObject, &UpgradeBuilding::TryStart_Upgrade,
                          &UpgradeBuilding::TryStop_Upgrade, &UpgradeBuilding::Try_Upgrade, &UpgradeBuilding::Upgrade,
                          &UpgradeBuilding::OnChanged_InventoryState);
    }
}

BuildingPiece* UpgradeBuilding::QualifyingPiece(PlayerEventHandler& player) const {
    GameObject* object = LookedAt(player);
    if (!object) {
        return nullptr;
    }
    // A door is an object of its own inside a larger piece, so looking at the door selects the
    // piece found through its parents.
    BuildingPiece* piece = object->GetComponent<Door>() ? object->GetComponentInParent<BuildingPiece>()
                                                        : object->GetComponent<BuildingPiece>();
    // Only a piece at full health with a named upgrade passes: 100 qualifies, 99.5 does not and is
    // left to the repair panel.
    if (!piece || piece->UpgradePiece().empty() || HealthOf(*piece) < 100.0f) {
        return nullptr;
    }
    return piece;
}

void UpgradeBuilding::Update() {
    PlayerEventHandler* player = m_Run.player.get();
    if (!player) {
        return;
    }
    const InventoryController* inventory = InventoryController::Instance();
    // While the inventory is open no new piece is chosen, and the stored selection stays as it
    // was.
    if (inventory && !inventory->IsClosed()) {
        if (player->UpgradeBuildable.Active) {
            player->UpgradeBuildable.TryStop();
        }
        return;
    }
    BuildingPiece* piece = UpgradeToolEquipped(*player) ? QualifyingPiece(*player) : nullptr;
    if (!piece) {
        player->UpgradeBuildable.TryStop();
        return;
    }
    // The selection must be stored before TryStart, because TryStart_Upgrade reads it to fill the
    // ingredient slots.
    m_Run.selectedPiece = piece;
    player->UpgradeBuildable.TryStart();
}

// Never refuses: the conditions were already tested in Update, so this tryer only serves to open
// and fill the window.
bool UpgradeBuilding::TryStart_Upgrade() {
    SetWindow(m_Window, true);
    const BuildingPiece* piece = m_Run.selectedPiece.get();
    // The ingredients come from the template of the next piece, not from the piece that stands
    // there. With no piece or no template the slots get an empty list.
    const BuildingPiece* upgrade = piece ? BuildingTemplates::Reference(piece->UpgradePiece()) : nullptr;
    ShowIngredientSlots(m_IngredientImages, m_IngredientCount,
                        upgrade ? upgrade->RequiredItems() : std::vector<RequiredItem>{});
    return true;
}

bool UpgradeBuilding::TryStop_Upgrade() {
    SetWindow(m_Window, false);
    return true;
}

void UpgradeBuilding::OnChanged_InventoryState() {
    const InventoryController* inventory = InventoryController::Instance();
    PlayerEventHandler* player = m_Run.player.get();
    if (player && inventory && !inventory->IsClosed()) {
        player->UpgradeBuildable.TryStop();
    }
}

void UpgradeBuilding::UpgradeButtonClicked() {
    if (PlayerEventHandler* player = m_Run.player.get()) {
        player->UpgradeObject.Try();
    }
}

// Checks the selection again, since the piece may have been damaged or removed between Update
// choosing it and the click. The checks run in the order piece, template, materials, technology,
// and the first failure ends the attempt, so at most one message is shown.
bool UpgradeBuilding::Try_Upgrade() {
    const BuildingPiece* piece = m_Run.selectedPiece.get();
    // A piece in its death window (health 0) is being removed: nothing to upgrade.
    if (!piece || !piece->gameObject().alive() || HealthOf(*piece) < 100.0f) {
        return false;
    }
    const BuildingPiece* upgrade = BuildingTemplates::Reference(piece->UpgradePiece());
    if (!upgrade) {
        return false;
    }
    const std::vector<RequiredItem> shortItems = ShortItems(upgrade->RequiredItems());
    if (!shortItems.empty()) {
        Push(MissingMaterialsText(shortItems), PlayerBuilder::kMessageLineHeight);
        return false;
    }
    const std::string tech = RequiredTechnologyFor(*upgrade);
    const ResearchController* research = ResearchController::Instance();
    // An empty technology name means none is needed. If one is needed and there is no research
    // controller, it counts as not researched.
    if (!tech.empty() && !(research && research->IsTechResearched(tech))) {
        Push("Technology required : " + tech, kTechnologyLineHeight);
        return false;
    }
    return true;
}

// Relies on Try_Upgrade for stock, health and research, and repeats only the null checks. Calling
// it directly would skip those conditions.
void UpgradeBuilding::Upgrade() {
    BuildingPiece* piece = m_Run.selectedPiece.get();
    const BuildingPiece* upgrade = piece ? BuildingTemplates::Reference(piece->UpgradePiece()) : nullptr;
    if (!piece || !upgrade) {
        return;
    }
    if (InventoryController* inventory = InventoryController::Instance()) {
        // Charges the same template list that Try_Upgrade compared with the inventory, so the
        // price checked is the price paid.
        for (const RequiredItem& item : upgrade->RequiredItems()) {
            inventory->RemoveItem(item.Name(), item.Amount());
        }
    }
    // The effect takes its place and rotation from the old piece, so it has to be made before the
    // swap below.
    if (!m_UpgradeBuildingFX.empty()) {
        if (GameObject* effect = Templates::Instantiate(m_UpgradeBuildingFX, piece->transform().position(),
                                                        piece->transform().rotation())) {
            Objects::Destroy(*effect, 5.0f);
        }
    }
    m_SelectPieceAudio.Play2D(ItemSelectionMethod::RandomlyButExcludeLast);
    // The selection moves on to whatever the swap returns, so it does not keep pointing at the
    // replaced piece.
    m_Run.selectedPiece = BuildingUpgradeHelpers::UpgradeBuilding(*piece);
}

// ---- repair ----

void RepairBuilding::Start() {
    PlayerEventHandler* player = GameController::LocalPlayer();
    m_Run.player = player;
    SetWindow(m_Window, false);
    if (player && !m_Run.registered) {
        m_Run.registered =
            RegisterPanel(*this, player->RepairBuildable, player->RepairObject, &RepairBuilding::TryStart_Repair,
                          &RepairBuilding::TryStop_Repair, &RepairBuilding::Try_Repair, &RepairBuilding::Repair,
                          &RepairBuilding::OnChanged_InventoryState);
    }
}

// Looks only at the object under the crosshair itself, without the search through parents that the
// upgrade panel does for doors.
BuildingPiece* RepairBuilding::QualifyingPiece(PlayerEventHandler& player) const {
    GameObject* object = LookedAt(player);
    BuildingPiece* piece = object ? object->GetComponent<BuildingPiece>() : nullptr;
    if (!piece) {
        return nullptr;
    }
    // For one and the same piece this range and the upgrade panel's test exclude each other: 40
    // can be repaired, 100 can only be upgraded, 0 neither.
    const float health = HealthOf(*piece);
    // At 0 the piece is dying; it is never mended back.
    return health < 100.0f && health > 0.0f ? piece : nullptr;
}

void RepairBuilding::Update() {
    PlayerEventHandler* player = m_Run.player.get();
    if (!player) {
        return;
    }
    const InventoryController* inventory = InventoryController::Instance();
    if (inventory && !inventory->IsClosed()) {
        if (player->RepairBuildable.Active) {
            player->RepairBuildable.TryStop();
        }
        return;
    }
    BuildingPiece* piece = UpgradeToolEquipped(*player) ? QualifyingPiece(*player) : nullptr;
    if (!piece) {
        player->RepairBuildable.TryStop();
        return;
    }
    // Stored first, as TryStart_Repair takes the health, name and cost from it.
    m_Run.selectedPiece = piece;
    player->RepairBuildable.TryStart();
}

bool RepairBuilding::TryStart_Repair() {
    SetWindow(m_Window, true);
    const BuildingPiece* piece = m_Run.selectedPiece.get();
    // The fill is a fraction of 100, so a piece at health 40 shows 0.4. The image and the name
    // text are both optional.
    if (Image* fill = m_BuildingHealthFill.get()) {
        fill->SetFillAmount(piece ? HealthOf(*piece) / 100.0f : 0.0f);
    }
    if (Text* name = m_BuildingNameText.get()) {
        name->SetText(piece ? piece->Name() : std::string());
    }
    ShowIngredientSlots(m_IngredientImages, m_IngredientCount,
                        piece ? piece->GetRequiredItemForRepair() : std::vector<RequiredItem>{});
    return true;
}

bool RepairBuilding::TryStop_Repair() {
    SetWindow(m_Window, false);
    return true;
}

void RepairBuilding::OnChanged_InventoryState() {
    const InventoryController* inventory = InventoryController::Instance();
    PlayerEventHandler* player = m_Run.player.get();
    if (player && inventory && !inventory->IsClosed()) {
        player->RepairBuildable.TryStop();
    }
}

void RepairBuilding::RepairButtonClicked() {
    if (PlayerEventHandler* player = m_Run.player.get()) {
        player->RepairObject.Try();
    }
}

// Asks only for health above 0, not below 100, because choosing a damaged piece is the work of
// QualifyingPiece.
bool RepairBuilding::Try_Repair() {
    const BuildingPiece* piece = m_Run.selectedPiece.get();
    if (!piece || !piece->gameObject().alive() || !(HealthOf(*piece) > 0.0f)) {
        return false;
    }
    // The cost is worked out anew at the click, so damage taken since the panel opened is
    // included.
    const std::vector<RequiredItem> cost = piece->GetRequiredItemForRepair();
    const std::vector<RequiredItem> shortItems = ShortItems(cost);
    if (!shortItems.empty()) {
        Push(MissingMaterialsText(shortItems), PlayerBuilder::kMessageLineHeight);
        return false;
    }
    return true;
}

void RepairBuilding::Repair() {
    BuildingPiece* piece = m_Run.selectedPiece.get();
    if (!piece) {
        return;
    }
    // Payment must come before the health is set: the cost follows from the missing health, and at
    // 100 there would be none left to charge for.
    if (InventoryController* inventory = InventoryController::Instance()) {
        for (const RequiredItem& item : piece->GetRequiredItemForRepair()) {
            // An ingredient whose share comes to 0 is left out of the payment.
            if (item.Amount() > 0) {
                inventory->RemoveItem(item.Name(), item.Amount());
            }
        }
    }
    m_SelectPieceAudio.Play2D(ItemSelectionMethod::RandomlyButExcludeLast);
    if (EntityEventHandler* entity = piece->BuildingEntity()) {
        entity->Health.Set(100.0f);
    }
}

} // namespace kindling

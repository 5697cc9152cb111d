/*
 * Turns what the player holds into a preview and, on request, into a placed object. Start hooks
 * the builder to the player's events; a change of item or selection then leads to UpdatePreview,
 * which drops the old preview and spawns a new one if the choice still allows it. Update snaps and
 * positions that preview each frame. Placing has two paths: a placeable is put down inside
 * Try_Place, whereas a paid-for piece is charged there and put down by OnPlaced, with
 * placedInTryer telling the listener which path ran.
 */
#include "building/player_builder.h"

#include "building/building_piece.h"
#include "building/building_templates.h"
#include "building/no_build_zone.h"
#include "events/game_controller.h"
#include "frontend/analytic_manager.h"
#include "frontend/message_displayer.h"
#include "items/inventory_controller.h"
#include "items/item_data.h"
#include "items/savable_item.h"
#include "platform/data/template_library.h"
#include "platform/engine/engine.h"
#include "platform/render/renderer.h"
#include "rules/static_values.h"

namespace kindling {

namespace {

void PushMessage(const std::string& text, Color color) {
    if (MessageDisplayer* displayer = MessageDisplayer::Instance()) {
        displayer->PushMessage(text, color, PlayerBuilder::kMessageLineHeight);
    }
}

/// The parked copy of a placeable's piece: its world object when that is a piece, else the piece template named
/// as the item (an item whose world object is its dropped pickup).
GameObject* ParkPlaceable(const SavableItem& item) {
    const std::shared_ptr<ItemData>& data = item.ItemData();
    if (!data) {
        return nullptr;
    }
    TemplateLibrary& library = Engine::Current().System<TemplateLibrary>();
    for (const std::string& name : {data->WorldObject().name, data->Name()}) {
        if (name.empty() || !library.Has(name)) {
            continue;
        }
        GameObject* copy = BuildingTemplates::Park(name);
        if (copy && copy->GetComponent<BuildingPiece>()) {
            return copy;
        }
        // A template that is no building piece, such as a pickup, is destroyed again so no stray
        // copy stays behind, and the next name gets its turn.
        if (copy) {
            Objects::Destroy(*copy);
        }
    }
    return nullptr;
}

} // namespace

/// The missing-materials message: the heading, then one entry per listed item.
std::string MissingMaterialsText(const std::vector<RequiredItem>& items) {
    // Amounts are the full price, not the shortfall: with 3 of 10 in the inventory, the entry
    // still says x 10.
    std::string text = PlayerBuilder::kMissingMaterialsMessage;
    for (const RequiredItem& item : items) {
        text += "<color=yellow>" + item.DisplayName() + "</color> x " + std::to_string(item.Amount()) + ", ";
    }
    return text;
}

void PlayerBuilder::Start() {
    PlayerEventHandler* player = GameController::LocalPlayer();
    if (!player) {
        player = GetComponentInParent<PlayerEventHandler>(true);
    }
    m_Run.player = player;
    m_BuildingHelpers.Initialize(transform(), player, m_AudioSource.get());
    // A repeated Start initialises the helpers again but adds no second set of listeners, which
    // would make one placement run OnPlaced twice.
    if (!player || m_Run.registered) {
        return;
    }
    player->PlaceObject.SetTryer({this, &PlayerBuilder::Try_Place});
    player->PlaceObject.AddListener({this, &PlayerBuilder::OnPlaced});
    player->RotateObject.SetTryer({this, &PlayerBuilder::Try_RotateObject});
    player->EquippedItem.AddChangeListener({this, &PlayerBuilder::OnChanged_EquippedItem});
    player->SelectedBuildable.AddChangeListener({this, &PlayerBuilder::OnChanged_SelectedBuildable});
    m_Run.registered = true;
}

void PlayerBuilder::Update() {
    m_BuildingHelpers.m_HasSocket = false;
    if (m_BuildingHelpers.PreviewExists()) {
        m_BuildingHelpers.LookForSnaps();
    }
    if (m_BuildingHelpers.PreviewExists()) {
        m_BuildingHelpers.ManagePreview();
    }
}

bool PlayerBuilder::EquippedHas(std::string_view property) const {
    const PlayerEventHandler* player = m_Run.player.get();
    // The conditional yields a temporary shared_ptr; binding it to a const reference keeps it
    // alive until the function returns.
    const std::shared_ptr<SavableItem>& item = player ? player->EquippedItem.Get() : nullptr;
    return item && item->HasProperty(property);
}

bool PlayerBuilder::BuildingToolEquipped() const {
    return EquippedHas(StaticValues::Strings::ALLOWS_BUILDING_PROPERTY);
}

bool PlayerBuilder::PlaceableEquipped() const {
    return EquippedHas(StaticValues::Strings::IS_PLACEABLE_PROPERTY);
}

void PlayerBuilder::OnChanged_EquippedItem() {
    PlayerEventHandler* player = m_Run.player.get();
    if (!player) {
        return;
    }
    const std::shared_ptr<SavableItem> item = player->EquippedItem.Get();
    if (!item) {
        player->RotateBuildable.TryStop();
        UpdatePreview();
        return;
    }
    const bool placeable = PlaceableEquipped();
    const bool tool = BuildingToolEquipped();
    // The previous placeable's copy is destroyed before a new one is parked, so at most one is
    // held here. When nothing suitable can be parked, the selection becomes null and no preview
    // follows.
    if (placeable) {
        if (GameObject* parked = m_Run.placeable.get()) {
            Objects::Destroy(*parked);
        }
        m_Run.placeable = nullptr;
        GameObject* copy = ParkPlaceable(*item);
        m_Run.placeable = copy;
        player->SelectedBuildable.Set(copy ? copy->GetComponent<BuildingPiece>() : nullptr);
    } else if (tool) {
        // Brings back the piece last chosen with the tool, since a placeable may have replaced the
        // selection in between.
        player->SelectedBuildable.Set(m_Run.selectedPiece);
    }
    if (placeable || tool) {
        player->RotateBuildable.TryStart();
    } else {
        player->RotateBuildable.TryStop();
    }
    // Needed even after the setters: an item that is neither tool nor placeable leaves the
    // selection alone, and this call is what removes the old preview.
    UpdatePreview();
}

void PlayerBuilder::OnChanged_SelectedBuildable() {
    PlayerEventHandler* player = m_Run.player.get();
    // Remembered just for the building tool; otherwise a placeable's parked copy would overwrite
    // the piece the player picked.
    if (player && BuildingToolEquipped()) {
        m_Run.selectedPiece = player->SelectedBuildable.Get();
    }
    UpdatePreview();
}

void PlayerBuilder::UpdatePreview() {
    if (m_BuildingHelpers.PreviewExists()) {
        m_BuildingHelpers.ClearPreview();
    }
    PlayerEventHandler* player = m_Run.player.get();
    BuildingPiece* selected = player ? player->SelectedBuildable.Get().get() : nullptr;
    if (!selected || !(BuildingToolEquipped() || PlaceableEquipped())) {
        return;
    }
    m_BuildingHelpers.SpawnPreview(*selected);
    if (BuildingPiece* preview = m_BuildingHelpers.CurrentPreviewPiece()) {
        // The first live renderer with a material supplies both the preview colour and the pulse
        // target; if none has one, neither is set here.
        for (const Ref<Renderer>& renderer : preview->Renderers()) {
            if (const Renderer* live = renderer.get(); live && live->material()) {
                m_BuildingHelpers.m_PreviewColor = live->material()->color;
                m_BuildingHelpers.m_Pulse.m_ToPulse = m_BuildingHelpers.m_PreviewColor;
                break;
            }
        }
    }
}

bool PlayerBuilder::HasRequiredItems() {
    const BuildingPiece* preview = m_BuildingHelpers.CurrentPreviewPiece();
    InventoryController* inventory = InventoryController::Instance();
    if (!preview || !inventory) {
        return false;
    }
    for (const RequiredItem& item : preview->RequiredItems()) {
        if (inventory->GetItemCount(item.Name()) < item.Amount()) {
            return false;
        }
    }
    return true;
}

bool PlayerBuilder::Try_Place() {
    BuildingPiece* preview = m_BuildingHelpers.CurrentPreviewPiece();
    PlayerEventHandler* player = m_Run.player.get();
    if (!preview || !player) {
        return false;
    }
    // Checked before PlacementAllowed, so a spot that fails both still gets the zone message; the
    // check below refuses silently.
    if (NoBuildZoneManager::IsInside(preview->transform().position())) {
        PushMessage(kNoBuildZoneMessage, Color::red());
        return false;
    }
    if (!m_BuildingHelpers.PlacementAllowed()) {
        return false;
    }
    if (PlaceableEquipped()) {
        AnalyticManager::AddObjectPlaced();
        m_BuildingHelpers.PlacePiece();
        // Set before the return so OnPlaced does not place a second object for the same request.
        m_Run.placedInTryer = true;
        preview->m_BuildAudio.Play(ItemSelectionMethod::RandomlyButExcludeLast, m_AudioSource.get(), 1.0f);
        const std::shared_ptr<SavableItem> item = player->EquippedItem.Get();
        // One unit pays for the object: a stack of 3 becomes 2, while a last unit is removed
        // through DestroyEquippedItem.
        if (item && item->CurrentInStack() >= 2) {
            item->SetCurrentInStack(item->CurrentInStack() - 1);
        } else {
            player->DestroyEquippedItem.Try();
        }
        return true;
    }
    InventoryController* inventory = InventoryController::Instance();
    if (!HasRequiredItems() || !inventory) {
        PushMessage(MissingMaterialsText(preview->RequiredItems()), Color{0.0f, 0.0f, 0.0f, 0.0f});
        return false;
    }
    AnalyticManager::AddObjectPlaced();
    preview->m_BuildAudio.Play(ItemSelectionMethod::RandomlyButExcludeLast, m_AudioSource.get(), 1.0f);
    if (!m_PlaceFXPrefab.empty()) {
        if (const BuildingPiece* selected = m_Run.selectedPiece.get()) {
            if (GameObject* effect = Templates::Instantiate(m_PlaceFXPrefab, selected->transform().position(),
                                                            selected->transform().rotation())) {
                Objects::Destroy(*effect, 5.0f);
            }
        }
    }
    // Payment comes after the last refusal, so a failed attempt costs nothing; OnPlaced then puts
    // the piece down.
    for (const RequiredItem& item : preview->RequiredItems()) {
        inventory->RemoveItem(item.Name(), item.Amount());
    }
    return true;
}

void PlayerBuilder::OnPlaced() {
    // Consumed at once, so the flag covers one placement and the next paid-for piece is placed
    // normally.
    if (m_Run.placedInTryer) {
        m_Run.placedInTryer = false;
        return;
    }
    m_BuildingHelpers.PlacePiece();
}

bool PlayerBuilder::Try_RotateObject(float rotationSign) {
    const PlayerEventHandler* player = m_Run.player.get();
    if ((player && player->ViewLocked.Get()) || !m_BuildingHelpers.PreviewExists()) {
        return false;
    }
    // Scaled by frame time: at speed 120, sign 1 and a 0.02 second frame, the offset grows by 2.4
    // degrees.
    m_BuildingHelpers.m_RotationOffset += m_RotationSpeed * rotationSign * Time::deltaTime();
    return true;
}

} // namespace kindling

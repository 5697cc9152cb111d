/*
 * Replaces a built piece with its upgrade, and works out the technology, slot contents and missing
 * ingredients that go with a price list. UpgradeBuilding takes no items and consults neither
 * ShortItems nor RequiredTechnologyFor, so a caller that wants a price enforced must do so
 * beforehand.
 */
#include "building/building_upgrade_helpers.h"

#include "building/building_piece.h"
#include "building/building_templates.h"
#include "building/obstacle_vitals.h"
#include "items/inventory_controller.h"
#include "items/item_database.h"
#include "items/item_tables.h"
#include "platform/data/template_library.h"
#include "platform/engine/engine.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "rules/static_values.h"

#include <algorithm>

namespace kindling {

BuildingPiece* BuildingUpgradeHelpers::UpgradeBuilding(BuildingPiece& buildingPiece) {
    if (buildingPiece.UpgradePiece().empty()) {
        return nullptr;
    }
    GameObject* copy = Templates::Instantiate(buildingPiece.UpgradePiece(), buildingPiece.transform().position(),
                                              buildingPiece.transform().rotation());
    BuildingPiece* upgraded = copy ? copy->GetComponent<BuildingPiece>() : nullptr;
    if (!upgraded) {
        // The template exists but has no piece on its root, so the copy is removed and the old
        // piece stays untouched.
        if (copy) {
            Objects::Destroy(*copy);
        }
        return nullptr;
    }
    // SetState initialises the new piece, which fills the socket list that TakeOverOccupancy pairs
    // up. The old piece is destroyed last, because its sockets are still read during the takeover.
    upgraded->SetState(PieceState::Placed);
    upgraded->TakeOverOccupancy(buildingPiece);
    Objects::Destroy(buildingPiece.gameObject());
    return upgraded;
}

std::string RequiredTechnologyFor(const BuildingPiece& upgrade) {
    const ObstacleVitals* vitals = upgrade.gameObject().GetComponent<ObstacleVitals>();
    if (!vitals) {
        return {};
    }
    switch (vitals->GetStructureType()) {
    case StructureType::Stone:
        return std::string(StaticValues::Technology::CAT04_SUB02_TECH02);
    case StructureType::Metal:
        return std::string(StaticValues::Technology::CAT04_SUB02_TECH04);
    default:
        return {};
    }
}

void ShowIngredientSlots(const std::vector<Ref<Image>>& images, const std::vector<Ref<Text>>& counts,
                         const std::vector<RequiredItem>& items) {
    for (const Ref<Image>& image : images) {
        if (Image* live = image.get()) {
            live->gameObject().SetActive(false);
        }
    }
    const std::shared_ptr<ItemDatabase> database = Engine::Current().Extension<ItemTables>().Database();
    // The shortest list decides: 5 items with 4 images and 3 counts fill 3 slots.
    const size_t shown = std::min({items.size(), images.size(), counts.size()});
    for (size_t i = 0; i < shown; ++i) {
        Image* image = images[i].get();
        if (!image) {
            continue;
        }
        image->gameObject().SetActive(true);
        std::shared_ptr<ItemData> data;
        // An unknown item or a missing database leaves the sprite the slot had before; the amount
        // is still written.
        if (database && database->FindItemByName(items[i].Name(), data)) {
            image->SetSprite(data->Icon());
        }
        if (Text* count = counts[i].get()) {
            count->SetText(std::to_string(items[i].Amount()));
        }
    }
}

std::vector<RequiredItem> ShortItems(const std::vector<RequiredItem>& items) {
    InventoryController* inventory = InventoryController::Instance();
    std::vector<RequiredItem> shortItems;
    for (const RequiredItem& item : items) {
        // Holding exactly the amount is enough, and without an inventory every item counts as
        // short.
        if (!inventory || inventory->GetItemCount(item.Name()) < item.Amount()) {
            shortItems.push_back(item);
        }
    }
    return shortItems;
}

} // namespace kindling

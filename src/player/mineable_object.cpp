/*
 * Turns tool hits on a mineable object into loot and lost health. OnToolHit tests the tool's
 * purpose, GiveLootToPlayer pays out through the inventory, and ReceiveDamage lowers
 * m_CurrentHealth and calls DestroyObject when none is left. Once m_State.destroyed is set,
 * further hits, damage and destruction are ignored.
 */
#include "player/mineable_object.h"

#include "creatures/entity_manager.h"
#include "frontend/analytic_manager.h"
#include "items/inventory_controller.h"
#include "items/item_database.h"
#include "items/savable_item.h"
#include "platform/data/enum_name.h"
#include "platform/data/template_library.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "rules/mineable_type_to_value.h"

#include <cmath>
#include <limits>

namespace kindling {

std::span<const EnumName> EnumNamesOf(ToolPurpose) {
    static constexpr EnumName kNames[] = {{"CutWood", 0}, {"BreakRocks", 1}, {"Forage", 2}};
    return kNames;
}

std::span<const EnumName> EnumNamesOf(MineableType) {
    static constexpr EnumName kNames[] = {{"Tree", 0}, {"Metal", 1}, {"Sulfur", 2}, {"Mushroom", 3}, {"Tomato", 4}};
    return kNames;
}

void MineableObject::Start() {
    if (EntityManager* registry = EntityManager::Instance()) {
        registry->RegisterSelf(gameObject(), EntityManager::EntityType::MINEABLE);
    }
}

void MineableObject::OnToolHit(const std::vector<ToolPurpose>& toolPurposes, float damage, float) {
    if (m_State.destroyed) {
        return;
    }
    bool matches = false;
    // One matching purpose is enough; an empty list never matches.
    for (ToolPurpose purpose : toolPurposes) {
        matches = matches || purpose == m_RequiredToolPurpose;
    }
    if (!matches) {
        return;
    }
    // Loot comes first because LootCount needs the health from before this hit. ReceiveDamage adds
    // its argument, hence the minus sign.
    GiveLootToPlayer(damage);
    ReceiveDamage(-damage);
}

int MineableObject::LootCount(float health, float damage, int yields) {
    const double share = health >= damage ? damage : static_cast<double>(damage) - health;
    // Written as a negation so that a share that is not a number also gives 0.
    if (!(share > 0.0) || yields <= 0) {
        return 0;
    }
    const double wholeShare = std::floor(share);
    double count = 0.0;
    // Below 1e9 the product with any int fits a long long.
    if (wholeShare == share && share < 1e9) {
        // Whole shares in whole numbers, so 30 % of 200 is exactly 60 and never 61 by rounding.
        const long long units = static_cast<long long>(share) * yields;
        // Adding 99 rounds the division up: a share of 25 at 50 yields is 1250, and 1349 / 100
        // gives 13.
        count = static_cast<double>((units + 99) / 100);
    } else {
        count = std::ceil(share * yields / 100.0);
    }
    // Converting a double beyond the int range would be undefined, so the count stops at the
    // largest int.
    return count >= static_cast<double>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                         : static_cast<int>(count);
}

void MineableObject::GiveLootToPlayer(float damage) {
    const int count = LootCount(m_CurrentHealth, damage, MineableTypeToValue::GetYields(m_MineableType));
    const auto names = MineableTypeToValue::GetResourceName(m_MineableType);
    // A kind without resources gives nothing.
    if (!names || names->empty()) {
        return;
    }
    // One draw a hit, so each hit gives a single kind.
    const std::string& name = (*names)[static_cast<size_t>(Random::Range(0, static_cast<int>(names->size())))];
    if (count < 1) {
        return;
    }
    std::shared_ptr<ItemData> data;
    const auto database = LiveItemDatabase();
    if (!database || !database->FindItemByName(name, data)) {
        return;
    }
    InventoryController* inventory = InventoryController::Instance();
    if (!inventory) {
        return;
    }
    // An instance holds one stack at most, so a yield above the stack size is given stack by stack and no unit is
    // lost.
    const int stack = data->StackSize() > 0 ? data->StackSize() : 1;
    // A count of 120 with stacks of 50 is given as 50, 50 and 20.
    for (int left = count; left > 0; left -= stack) {
        inventory->AddSavableItemToPlayer(MakeItem(data, left < stack ? left : stack));
    }
    Log::Info("gathered " + std::to_string(count) + " \"" + name + "\" from \"" + gameObject().name() + "\"");
}

void MineableObject::ReceiveDamage(float delta) {
    if (m_State.destroyed) {
        return;
    }
    m_CurrentHealth += delta;
    // The limit is the smallest positive normal float, so 0, anything negative and a value that is
    // not a number all destroy the object.
    if (!(m_CurrentHealth >= std::numeric_limits<float>::min())) {
        DestroyObject();
    }
}

void MineableObject::DestroyObject() {
    if (m_State.destroyed) {
        return;
    }
    // Set before the calls below, so damage arriving from a Destroyed listener cannot run this
    // twice.
    m_State.destroyed = true;
    AnalyticManager::AddMineableObject(gameObject().name());
    if (!m_DestroyedObject.empty()) {
        const Transform& at = transform();
        // The offset is in the object's own space: an offset of 1 up at scale 2 becomes 2 along
        // its rotated up axis. The replacement itself spawns unrotated.
        const Vector3 position =
            at.position() + at.rotation() * Vector3::Scale(m_DestroyedObjectOffset, at.lossyScale());
        Engine::Current().System<TemplateLibrary>().Instantiate(m_DestroyedObject, position, Quaternion::identity());
    }
    Engine::Current().Destroy(gameObject());
    Destroyed.Send();
}

} // namespace kindling

/*
 * Fills a container's item holders, adds and removes items in them, and throws what does not fit
 * into the world. The holders are made once, on first access or at Start, from a loot table or as
 * empty slots, and a flag records that this has happened. Adding runs from TryAddItem through
 * AddWithOverflow, which hands the rest to RemoveExcessItem; that splits it into stacks for
 * Try_DropItem to spawn. Counting, searching and removing walk the holders through ItemHolders, so
 * they can also trigger the first fill.
 */
#include "items/loot_object.h"

#include "frontend/message_displayer.h"
#include "items/inventory_controller.h"
#include "items/spawner_master_setting.h"
#include "platform/data/enum_name.h"
#include "platform/data/template_library.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/transform.h"
#include "platform/physics/rigidbody.h"
#include "player/item_pickup.h"

#include <algorithm>

namespace kindling {

std::span<const EnumName> EnumNamesOf(DropDirection) {
    static constexpr EnumName kNames[] = {{"Forward", 0}, {"Up", 1}};
    return kNames;
}

namespace {

/// The rotation a template's root object is authored with.
Quaternion TemplateRotation(const std::string& name) {
    Engine* engine = Engine::TryCurrent();
    const ObjectTemplate* found = engine ? engine->System<TemplateLibrary>().Find(name) : nullptr;
    if (!found || !found->root.is_object() || !found->root.contains("rotation")) {
        return Quaternion::identity();
    }
    const auto& r = found->root["rotation"];
    // Three numbers are taken as Euler angles, four as quaternion components; any other shape
    // falls back to identity.
    if (!r.is_array() || (r.size() != 3 && r.size() != 4)) {
        return Quaternion::identity();
    }
    for (const auto& v : r) {
        if (!v.is_number()) {
            return Quaternion::identity();
        }
    }
    if (r.size() == 3) {
        return Quaternion::Euler(r[0].get<float>(), r[1].get<float>(), r[2].get<float>());
    }
    return Quaternion(r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>());
}

void Push(const std::string& message) {
    if (MessageDisplayer* displayer = MessageDisplayer::Instance()) {
        displayer->PushMessage(message, Color::clear(), 16.0f);
    }
}

} // namespace

const HolderList& LootObject::ItemHolders() {
    if (!m_State.hasHolders) {
        SetLootObject();
    }
    return m_State.holders;
}

std::shared_ptr<const SpawnerMasterSetting> LootObject::LootTable() const {
    return ItemTables::LootTable(itemSpawnSetting.name);
}

void LootObject::Start() {
    // A new game fills every container through the game flow; without it a container fills itself now.
    SetLootObject();
}

void LootObject::SetLootObject() {
    if (m_State.hasHolders) {
        return;
    }
    m_State.hasHolders = true;
    m_State.holders.clear();
    const int capacity = std::max(m_Capacity, 0);
    const auto table = LootTable();
    if (!table) {
        for (int i = 0; i < capacity; ++i) {
            m_State.holders.push_back(std::make_shared<ItemHolder>());
        }
        return;
    }
    // With category chances each slot rolls separately, and a failed roll leaves its holder empty.
    // A capacity of 8 gives 8 holders whatever the rolls.
    if (!table->itemCategoryChances.empty()) {
        for (int i = 0; i < capacity; ++i) {
            auto holder = std::make_shared<ItemHolder>();
            m_State.holders.push_back(holder);
            std::shared_ptr<SavableItem> item;
            if (table->GetTheSavableItem(item)) {
                holder->SetItem(item);
            }
        }
        return;
    }
    const auto rolled = table->GetSavableItemList();
    // The list form creates holders only for rolled items: capacity 10 with 3 items gives 3
    // holders, and with 12 items the last 2 are discarded.
    for (size_t i = 0; i < rolled.size() && static_cast<int>(i) < capacity; ++i) {
        auto holder = std::make_shared<ItemHolder>();
        m_State.holders.push_back(holder);
        holder->SetItem(rolled[i]);
    }
}

void LootObject::ResetLootObject() {
    // SetLootObject returns at once while the flag is set, so it must be cleared first. The loot
    // is rolled again and the earlier holders are let go.
    m_State.hasHolders = false;
    m_State.holders.clear();
    SetLootObject();
}

void LootObject::RestoreHolders(HolderList holders) {
    // Marks the container as filled, even for an empty list, so that a later Start or access does
    // not roll new loot over the restored contents.
    m_State.hasHolders = true;
    m_State.holders = std::move(holders);
}

AddOutcome LootObject::AddWithOverflow(const std::shared_ptr<ItemData>& itemData, int amount,
                                       const ItemData::PropertyList* customPropertyValues) {
    AddOutcome outcome;
    if (!itemData || amount <= 0) {
        return outcome;
    }
    CollectionUtils::AddItem(ItemHolders(), itemData, amount, outcome.added, customPropertyValues);
    if (PlayersLootObject && outcome.added > 0) {
        Push("<color=yellow>" + itemData->m_Name + "</color> x " + std::to_string(outcome.added));
    }
    // Asking for 30 with room for 18 leaves a rest of 12, which is recorded in either `dropped` or
    // `kept`.
    const int rest = amount - outcome.added;
    if (rest <= 0) {
        return outcome;
    }
    auto excess = MakeItem(itemData, 1);
    excess->SetCurrentInStack(rest);
    if (RemoveExcessItem(excess)) {
        outcome.dropped = rest;
    } else {
        outcome.kept = rest;
        Log::Warning("[LootObject] - " + std::to_string(rest) + " units of \"" + itemData->m_Name +
                     "\" did not fit into \"" + gameObject().name() +
                     "\" and cannot be dropped (the item has no world object); they stay where they were.");
    }
    return outcome;
}

bool LootObject::TryAddItem(const std::shared_ptr<ItemData>& itemData, int amount, int& added,
                            const ItemData::PropertyList* customPropertyValues) {
    const AddOutcome outcome = AddWithOverflow(itemData, amount, customPropertyValues);
    added = outcome.added;
    // With nothing left over, a positive amount counts as success. Otherwise one added unit is
    // enough: 2 of 5 added gives true, 0 of 5 gives false, and `added` tells the caller how many.
    return outcome.kept == 0 && outcome.dropped == 0 ? amount > 0 : outcome.added > 0;
}

void LootObject::TryAddItem(const std::shared_ptr<ItemData>& itemData, int amount,
                            const ItemData::PropertyList* customPropertyValues) {
    int added = 0;
    TryAddItem(itemData, amount, added, customPropertyValues);
}

bool LootObject::TryAddItem(const std::shared_ptr<SavableItem>& theItem, AddOutcome* outcome) {
    if (!theItem || !theItem->ItemData()) {
        return false;
    }
    const int amount = theItem->CurrentInStack();
    // Only the definition, count and property values are passed on; theItem keeps its own stack,
    // so taking it from its source is left to the caller.
    const AddOutcome result = AddWithOverflow(theItem->ItemData(), amount, &theItem->CurrentPropertyValues());
    if (outcome) {
        *outcome = result;
    }
    return result.kept == 0 && result.dropped == 0 ? amount > 0 : result.added > 0;
}

void LootObject::RemoveItems(std::string_view itemName, int amount) {
    int removed = 0;
    for (const auto& holder : ItemHolders()) {
        if (removed >= amount) {
            return;
        }
        if (holder->HasItem() && holder->CurrentItem()->Name() == itemName) {
            int r = 0;
            // Each holder is asked only for what is still missing: removing 7 from stacks of 5 and
            // 4 takes 5, then 2. If the container holds fewer, the shortfall is not reported.
            holder->RemoveFromStack(amount - removed, r);
            removed += r;
        }
    }
}

int LootObject::GetItemCount(std::string_view itemName) {
    int count = 0;
    for (const auto& holder : ItemHolders()) {
        if (holder->HasItem() && holder->CurrentItem()->Name() == itemName) {
            count += holder->CurrentItem()->CurrentInStack();
        }
    }
    return count;
}

bool LootObject::HasItem(const std::shared_ptr<SavableItem>& item) {
    // Null is refused first so that it cannot match a holder without an item.
    if (!item) {
        return false;
    }
    for (const auto& holder : ItemHolders()) {
        // Compares identity, not name: another stack of the same item does not count.
        if (holder->CurrentItem() == item) {
            return true;
        }
    }
    return false;
}

bool LootObject::RemoveExcessItem(const std::shared_ptr<SavableItem>& theSavableItem) {
    if (!theSavableItem || !theSavableItem->ItemData()) {
        return false;
    }
    const auto& data = theSavableItem->ItemData();
    const bool droppable =
        data->m_IsBuildable ? InventoryController::DropPrefabFor(*data) != nullptr : !data->m_WorldObject.empty();
    // Refusing here, before the message, means nothing is announced for an item that has no object
    // to drop.
    if (!droppable) {
        return false;
    }
    if (PlayersLootObject) {
        Push("<color=#FF0000>Inventory is full</color>");
    }
    // An instance holds at most one stack, so a larger rest leaves as several pickups.
    const int stack = std::max(data->m_StackSize, 1);
    int rest = theSavableItem->CurrentInStack();
    if (rest <= stack) {
        return Try_DropItem(theSavableItem);
    }
    bool dropped = true;
    // The stack size was raised to at least 1, so the loop always advances. A rest of 70 with
    // stacks of 30 leaves as 30, 30 and 10.
    while (rest > 0) {
        const int units = std::min(rest, stack);
        // The call stands left of && so that one failed drop does not skip the remaining stacks;
        // the result is true only if all succeeded.
        dropped = Try_DropItem(MakeItem(data, units, &theSavableItem->CurrentPropertyValues())) && dropped;
        rest -= units;
    }
    return dropped;
}

bool LootObject::Try_DropItem(const std::shared_ptr<SavableItem>& item) {
    if (!item || !item->ItemData()) {
        return false;
    }
    const ItemData& data = *item->ItemData();
    const TemplateRef* prefab = data.m_IsBuildable ? InventoryController::DropPrefabFor(data) : &data.m_WorldObject;
    if (!prefab || prefab->empty()) {
        return false;
    }
    const Vector3 direction = m_DropDirection == DropDirection::Up ? transform().up() : transform().forward();
    Vector3 position = transform().position();
    // An assigned drop point replaces the container's own position, but the direction still comes
    // from the container.
    if (GameObject* point = m_DropPoint.get()) {
        position = point->transform().position();
    }
    GameObject* dropped = Templates::Instantiate(*prefab, position, TemplateRotation(prefab->name));
    if (!dropped) {
        return false;
    }
    if (Rigidbody* body = dropped->GetComponent<Rigidbody>()) {
        body->SetAngularVelocity(Random::rotation().eulerAngles() * m_DropAngularFactor);
        // Applied as a velocity change, so m_DropSpeed is a speed and not a force.
        body->AddForce(direction * m_DropSpeed, ForceMode::VelocityChange);
    }
    if (ItemPickup* pickup = dropped->GetComponent<ItemPickup>()) {
        // The pickup shares this very instance, so its stack and property values travel with it.
        pickup->ItemToAdd = item;
    }
    return true;
}

void LootObject::OnInteract() {
    if (InventoryController* inventory = InventoryController::Instance()) {
        // The inventory's registered tryer decides whether the container opens; a refusal is
        // ignored here.
        inventory->OpenLootContainer.Try(Ref<LootObject>(this));
    }
}

} // namespace kindling

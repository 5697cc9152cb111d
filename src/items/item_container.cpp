/*
 * Keeps a pool of slots under one parent and binds them, in order, to the holders of a loot
 * object. Setup does the binding and may be called again with another object: existing slots are
 * reused, missing ones are copied from the template and surplus ones are unlinked and hidden.
 * Adding and counting go to the loot object, while removing a particular instance goes through the
 * active slots. Update undoes the binding once the loot object has been destroyed.
 */
#include "items/item_container.h"

#include "items/loot_object.h"
#include "items/slot.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/ui/rect_transform.h"

namespace kindling {

// A view without a window counts as open as soon as it is set up.
bool ItemContainer::IsOpen() const {
    if (!m_Runtime.setUp) {
        return false;
    }
    const GameObject* window = m_Window.get();
    return !window || window->activeInHierarchy();
}

void ItemContainer::Setup(LootObject* lootObject) {
    GameObject* slotTemplate = m_SlotTemplate.get();
    if (!slotTemplate) {
        Log::Error("You tried to create slots for this container, but the slot template is null / not assigned in "
                   "the inspector!");
        return;
    }
    GameObject* parent = m_SlotsParent.get();
    if (!parent) {
        return;
    }
    // Slots already in the scene are gathered once only; a second pass would also find the copies
    // made below and list them twice. The template may sit under the same parent and must not
    // become a slot itself.
    if (!m_Runtime.collected) {
        m_Runtime.collected = true;
        for (Slot* slot : parent->GetComponentsInChildren<Slot>(true)) {
            if (&slot->gameObject() != slotTemplate) {
                m_Runtime.allSlots.emplace_back(slot);
            }
        }
    }
    m_Runtime.lootObject = Ref<LootObject>(lootObject);
    // Remembers that a real object was given, so that Update can tell one destroyed later from a
    // view set up with null on purpose.
    m_Runtime.bound = lootObject != nullptr;
    static const HolderList kNone;
    const HolderList& holders = lootObject ? lootObject->ItemHolders() : kNone;
    // Slots of destroyed objects are dropped before counting.
    std::erase_if(m_Runtime.allSlots, [](const Ref<Slot>& slot) { return !slot; });
    // With 8 holders and 5 slots this makes 3 copies. A template without a Slot ends the loop, and
    // the holders left over then get no slot.
    while (m_Runtime.allSlots.size() < holders.size()) {
        GameObject& copy = Engine::Current().Instantiate(*slotTemplate, &parent->transform());
        copy.transform().SetLocalPosition(Vector3::zero());
        copy.transform().SetLocalScale(Vector3::one());
        Slot* slot = copy.GetComponent<Slot>();
        if (!slot) {
            Log::Error("The slot template of the container \"" + _Name + "\" has no Slot component.");
            Engine::Current().Destroy(copy);
            break;
        }
        m_Runtime.allSlots.emplace_back(slot);
    }
    m_Runtime.slots.clear();
    for (size_t i = 0; i < m_Runtime.allSlots.size(); ++i) {
        Slot* slot = m_Runtime.allSlots[i].get();
        if (i < holders.size()) {
            slot->gameObject().SetActive(true);
            slot->SetFilter(m_RequiredCategories, m_RequiredProperties);
            slot->Link(this, holders[i]);
            m_Runtime.slots.emplace_back(slot);
            if (RectTransform* rect = slot->GetComponent<RectTransform>(); rect && m_Columns > 0) {
                // With 4 columns and the default spacing of 70, slot 6 lands in column 2 of row 1,
                // at (140, -70). Y is negated so that rows go down.
                const int column = static_cast<int>(i) % m_Columns;
                const int row = static_cast<int>(i) / m_Columns;
                rect->SetAnchoredPosition(
                    Vector2(static_cast<float>(column) * m_SlotSpacing.x, -static_cast<float>(row) * m_SlotSpacing.y));
            }
        } else {
            // Hidden slots let go of their holders, so nothing reaches a holder through a slot nobody sees.
            slot->Link(this, nullptr);
            slot->gameObject().SetActive(false);
        }
    }
    m_Runtime.setUp = true;
}

// Walks all slots rather than just the active ones, so no slot keeps a holder of the old loot
// object.
void ItemContainer::UnlinkAll() {
    for (const Ref<Slot>& slot : m_Runtime.allSlots) {
        if (Slot* s = slot.get()) {
            s->Link(this, nullptr);
        }
    }
}

void ItemContainer::Update() {
    if (m_Runtime.setUp && m_Runtime.bound && !m_Runtime.lootObject) {
        UnlinkAll();
        m_Runtime.lootObject = Ref<LootObject>();
        m_Runtime.slots.clear();
        // IsOpen reports false from here until the next Setup.
        m_Runtime.setUp = false;
        m_Runtime.bound = false;
    }
}

bool ItemContainer::TryAddItem(const std::shared_ptr<ItemData>& itemData, int amount, int& added) {
    // Zeroed so the count is defined even when no loot object is bound.
    added = 0;
    LootObject* loot = m_Runtime.lootObject.get();
    return loot && loot->TryAddItem(itemData, amount, added);
}

bool ItemContainer::TryAddItem(const std::shared_ptr<ItemData>& itemData, int amount) {
    int added = 0;
    return TryAddItem(itemData, amount, added);
}

bool ItemContainer::TryAddItem(const std::shared_ptr<SavableItem>& item) {
    LootObject* loot = m_Runtime.lootObject.get();
    return loot && loot->TryAddItem(item);
}

bool ItemContainer::TryRemoveItem(const std::shared_ptr<SavableItem>& item) {
    if (!item) {
        return false;
    }
    // Compares pointers, so an equal item in another stack does not match.
    for (const Ref<Slot>& slot : m_Runtime.slots) {
        Slot* s = slot.get();
        if (s && s->ItemHolder() && s->ItemHolder()->CurrentItem() == item) {
            s->ItemHolder()->SetItem(nullptr);
            return true;
        }
    }
    return false;
}

void ItemContainer::RemoveItems(std::string_view itemName, int amount) {
    if (LootObject* loot = m_Runtime.lootObject.get()) {
        loot->RemoveItems(itemName, amount);
    }
}

int ItemContainer::GetItemCount(std::string_view itemName) {
    LootObject* loot = m_Runtime.lootObject.get();
    return loot ? loot->GetItemCount(itemName) : 0;
}

bool ItemContainer::HasItem(const std::shared_ptr<SavableItem>& item) {
    LootObject* loot = m_Runtime.lootObject.get();
    return loot && loot->HasItem(item);
}

} // namespace kindling

/*
 * Records the item an object shows and clears it on holstering, writing the state before the
 * message goes out so that listeners already see it.
 */
#include "player/fp_object.h"

#include "items/savable_item.h"
#include "platform/engine/time.h"
#include "rules/static_values.h"

namespace kindling {

void FPObject::On_Draw(const std::shared_ptr<SavableItem>& item) {
    m_Shown.isEnabled = true;
    m_Shown.correspondingItem = item;
    m_Shown.lastDrawTime = Time::time();
    m_Shown.durability = item ? item->GetPropertyValue(StaticValues::Strings::DURABILITY_PROPERTY) : nullptr;
    Draw.Send();
}

void FPObject::On_Holster() {
    // The last draw time is left as it was.
    m_Shown.isEnabled = false;
    m_Shown.correspondingItem = nullptr;
    m_Shown.durability = nullptr;
    Holster.Send();
}

} // namespace kindling

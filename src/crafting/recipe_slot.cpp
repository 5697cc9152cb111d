/*
 * Drives the entries of a recipe list. An entry is given an item, shows itself only where that
 * item can be crafted, and derives its lock and warning from the item's research state. A list
 * passes a tab change on to its entries, and a press leaves through PointerUp with the entry
 * itself as the argument.
 */
#include "crafting/recipe_slot.h"

#include "items/item_property.h"
#include "platform/data/field_codec.h"
#include "platform/ui/button.h"

namespace kindling {

std::string ShownName(const ItemData& item) {
    std::string name = item.DisplayName();
    return name.empty() ? item.m_Name : name;
}

void RecipeSlot::Start() {
    if (Button* button = GetComponent<Button>()) {
        button->onClick.AddListener(*this, [this] { Released(); });
    }
}

void RecipeSlot::ShowRecipeForItem(const std::shared_ptr<ItemData>& item) {
    m_Runtime.result = item;
    // Without an item the old label and icon stay; the next CheckIfEligible hides the entry, since
    // a missing result is not eligible.
    if (!item) {
        return;
    }
    if (Text* label = m_RecipeName.get()) {
        label->SetText(ShownName(*item));
    }
    if (Image* icon = m_Icon.get()) {
        icon->SetSprite(item->Icon());
    }
}

void RecipeSlot::CheckIfEligible(CraftingLocation craftingLocation) {
    const bool eligible = m_Runtime.result && m_Runtime.result->IsCraftableOnBench(craftingLocation);
    if (gameObject().activeSelf() != eligible) {
        gameObject().SetActive(eligible);
    }
    if (eligible) {
        Show();
    }
}

void RecipeSlot::Show() {
    std::shared_ptr<ItemProperty::Value> tech;
    // An entry without an item counts as researched, so it gets neither lock nor warning.
    const bool researched = !m_Runtime.result || m_Runtime.result->IsResearched(&tech);
    if (GameObject* lock = m_LockGameObject.get(); lock && lock->activeSelf() == researched) {
        lock->SetActive(!researched);
    }
    // The closing tag ends the color opened in kResearchWarning, so only the text of the research
    // value is red.
    m_Runtime.warning = researched
                            ? std::string()
                            : std::string(kResearchWarning) + (tech ? tech->String() : std::string()) + "</color>";
}

void RecipeSlot::Released() {
    PointerUp.Send(Ref<RecipeSlot>(this));
}

void RecipeListHolder::ActivateObjects(bool active, CraftingLocation craftingLocation) {
    for (const Ref<RecipeSlot>& slot : m_Recipes) {
        // Shown or hidden once, by tab and place together, so an entry of the tab that the place cannot craft
        // does not flicker through the engine's activation.
        if (RecipeSlot* s = slot.get()) {
            if (active) {
                s->CheckIfEligible(craftingLocation);
            } else if (s->gameObject().activeSelf()) {
                s->gameObject().SetActive(false);
            }
        }
    }
}

} // namespace kindling

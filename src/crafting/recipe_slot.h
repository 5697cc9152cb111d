#pragma once

#include "events/message.h"
#include "items/item_data.h"
#include "platform/data/designer_fields.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

#include <memory>
#include <string>
#include <vector>

namespace kindling {

/// One recipe entry of the crafting menu's list.
class RecipeSlot : public Component {
public:
    static constexpr std::string_view kResearchWarning =
        "The current research is needed to craft this item : <color=red>";

    /// Sent with the entry when the pointer is released on it (or it is pressed as a button).
    Message<Ref<RecipeSlot>> PointerUp;
    Message<Ref<RecipeSlot>> E_Deselect;

    Ref<Text> m_RecipeName;
    Ref<Image> m_Icon;
    Ref<GameObject> m_LockGameObject;

    template <typename Fields>
    static void DescribeFields(Fields& f) {
        f.Field("m_RecipeName", &RecipeSlot::m_RecipeName)
            .Field("m_Icon", &RecipeSlot::m_Icon)
            .Field("m_LockGameObject", &RecipeSlot::m_LockGameObject);
    }

    const std::shared_ptr<ItemData>& Result() const { return m_Runtime.result; }
    /// Empty when the recipe may be crafted.
    const std::string& Warning() const { return m_Runtime.warning; }

    /// Binds a button on this object to Released.
    void Start() override;

    void ShowRecipeForItem(const std::shared_ptr<ItemData>& item);
    /// Stays visible only when the item is craftable at the place, then refreshes its lock.
    void CheckIfEligible(CraftingLocation craftingLocation);
    /// The lock and warning of missing research.
    void Show();
    void Released();

private:
    struct Runtime {
        std::shared_ptr<ItemData> result;
        std::string warning;
    } m_Runtime;
};

/// The recipes of one item category, in database order.
struct RecipeListHolder {
    std::string m_Name;
    std::vector<Ref<RecipeSlot>> m_Recipes;

    void ActivateObjects(bool active, CraftingLocation craftingLocation);
};

/// A label shown, or the name when its translation is empty.
std::string ShownName(const ItemData& item);

} // namespace kindling

#pragma once

#include "events/gui_behaviour.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

#include <memory>

namespace kindling {

class SavableItem;
class Slot;
class Text;

/// The panel beside the hotbar that shows the equipped firearm's name and its ammunition: the clip, "/", and the
/// matching cartridges the player carries.
class EquippedInfo : public GUIBehaviour<EquippedInfo> {
public:
    Ref<GameObject> m_EquippedInfoWindow;
    Ref<Text> m_EquippedItemName;
    Ref<Text> m_AmmoInfo;

    template <typename Fields>
    static void DescribeFields(Fields& f) {
        f.Field("m_EquippedInfoWindow", &EquippedInfo::m_EquippedInfoWindow)
            .Field("m_EquippedItemName", &EquippedInfo::m_EquippedItemName)
            .Field("m_AmmoInfo", &EquippedInfo::m_AmmoInfo);
    }

    const std::shared_ptr<SavableItem>& SelectedItem() const { return m_Runtime.selectedItem; }

    void Start() override;
    /// Catches up on a refresh asked while the panel was hidden.
    void OnEnable() override;
    void OnDestroy() override;

    void UpdateEquippedInfo(Slot* slot);
    void UpdateEquippedInfo();
    void UpdateEquippedInfo(const std::shared_ptr<SavableItem>& item, bool flag);
    void On_Slot_Refreshed(const Ref<Slot>& slot);
    void OnChange_InventoryState();

private:
    bool ShowsAmmo() const;
    void OnChangeEquippedItem(const std::shared_ptr<SavableItem>& item, const bool& instantly);
    void SetShown(bool shown);
    Routine C_Refresh();
    /// Starts C_Refresh, or, while the panel is hidden (a routine cannot run on an inactive object), keeps it for
    /// when it shows again.
    void Refresh();

    struct Runtime {
        std::shared_ptr<SavableItem> selectedItem;
        Ref<class ItemContainer> hotbar;
        Ref<class InventoryController> inventory;
        bool refreshWhenShown = false;
    } m_Runtime;
};

} // namespace kindling

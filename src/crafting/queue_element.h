#pragma once

#include "events/message.h"
#include "platform/data/designer_fields.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

#include <memory>
#include <string>

namespace kindling {

class CraftData;
class Image;
class ItemContainer;
class ItemData;
class Text;

/// One entry of the quick-craft queue, shown as a row with the result's icon, the time text and a progress bar.
/// Its units are timed in frame time of the game clock, so they stop while the game is paused.
class QueueElement : public Component {
public:
    Message<Ref<QueueElement>> Cancel;
    Message<> Complete;

    Ref<Image> m_Icon;
    Ref<Text> m_RemainedTime;
    Ref<Image> m_ProgressBar;

    template <typename Fields>
    static void DescribeFields(Fields& f) {
        f.Field("m_Icon", &QueueElement::m_Icon)
            .Field("m_RemainedTime", &QueueElement::m_RemainedTime)
            .Field("m_ProgressBar", &QueueElement::m_ProgressBar);
    }

    /// Takes the ingredients of every unit and shows the entry; only the first call counts. The caller has made
    /// sure that the player holds them.
    void Initialize(const std::shared_ptr<kindling::CraftData>& craftData, Ref<ItemContainer> inventory);
    /// Starts timing the units (only once initialized).
    void StartCrafting();
    /// Refunds the units remaining, sends Cancel and removes the row.
    void CancelCrafting();

    const std::shared_ptr<kindling::CraftData>& CraftData() const { return m_Runtime.craftData; }
    int AmountToCraftRemained() const { return m_Runtime.amountToCraftRemained; }
    bool Initialized() const { return m_Runtime.initialized; }
    float RemainingTime() const { return m_Runtime.remainingTime; }

private:
    Routine C_Craft();
    void ShowTime(float seconds);
    void Finish();

    struct Runtime {
        std::shared_ptr<kindling::CraftData> craftData;
        std::shared_ptr<ItemData> result;
        Ref<ItemContainer> inventory;
        int amountToCraftRemained = 0;
        bool initialized = false;
        bool started = false;
        bool finished = false;
        float remainingTime = 0.0f;
    } m_Runtime;
};

} // namespace kindling

#pragma once

#include "events/message.h"
#include "items/item_data.h"
#include "platform/data/designer_fields.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

#include <memory>
#include <vector>

namespace kindling {

class CraftingHolder;
class LootObject;

/// The queue of one crafting place: the player's own or a bench's. It works on the first order once a second of
/// game time (the tick stalls while the game is paused), pays each finished unit to the player (the player's
/// place) or into the bench's output, and refunds cancelled orders in full.
class CraftingProcessor : public Component {
public:
    using Queue = std::vector<std::shared_ptr<CraftingHolder>>;

    kindling::CraftingLocation CraftingLocation = kindling::CraftingLocation::Player;
    /// Sent with this processor after every change of the queue and after every tick that found work.
    Message<Ref<CraftingProcessor>> TickMessage;
    Ref<LootObject> m_CraftingLoot;

    template <typename Fields>
    static void DescribeFields(Fields& f) {
        f.Field("CraftingLocation", &CraftingProcessor::CraftingLocation)
            .Field("m_CraftingLoot", &CraftingProcessor::m_CraftingLoot);
    }

    /// Oldest first; the first order is the one in progress.
    const Queue& CraftingQueue() const { return m_Runtime.queue; }
    /// Replaces the whole queue (a restored game). Orders past MAX_CRAFT_QUEUE are cut with a warning.
    void SetCraftingQueue(Queue queue);

    /// Queues the order and takes its ingredients from the player. Refused (false, nothing taken) when the queue is
    /// full, the item is unknown or the player lacks an ingredient.
    bool AddCraftToQueue(const std::shared_ptr<CraftingHolder>& addedCraft);
    /// Cancels the order at `index` (0 = in progress) and refunds all of its units; false with an error for an
    /// index outside the queue.
    bool CancelCraftOnIndex(int index);
    /// Completes one unit of the first order.
    void CraftFinished();

    /// Starts the tick routine.
    void OnEnable() override;

private:
    Routine C_Tick();
    void Tick();
    void SendTick();

    struct Runtime {
        Queue queue;
    } m_Runtime;
};

} // namespace kindling

#pragma once

#include "platform/engine/ref.h"
#include "platform/engine/transform.h"
#include "player/interactable_object.h"

namespace kindling {

/// One end of a pair of entries: using it puts the local player at the other end's drop-off point.
class BuildingEntry : public InteractableObject {
public:
    Ref<Transform> m_DropOffPoint;
    Ref<BuildingEntry> m_EntryPair;

    void OnInteract() override;
    /// The local player takes the pose of this entry's drop-off point.
    void TransferPlayer();

    template <typename Fields>
    static void DescribeFields(Fields& fields) {
        fields.Field("m_DropOffPoint", &BuildingEntry::m_DropOffPoint)
            .Field("m_EntryPair", &BuildingEntry::m_EntryPair);
    }
};

} // namespace kindling

#pragma once

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/math/vector3.h"

#include <utility>
#include <vector>

namespace kindling {

/// Keeps the on-screen control buttons at their authored places: before the first frame it records each button's
/// local position, then inspects one button a second, in list order and round again, and puts a moved one back.
/// Entries that are missing or destroyed are skipped; a cycle that found nothing to inspect still waits a second,
/// so the routine never runs without waiting.
class CF2Fix : public Component {
public:
    /// The on-screen button objects, set by the designers.
    std::vector<Ref<GameObject>> AllButtonObject;

    void Start() override;

    /// The recorded local position of each button, in first-listed order (each object once).
    const std::vector<std::pair<Ref<GameObject>, Vector3>>& AllButtons() const { return m_AllButtons; }

    template <typename Fields>
    static void DescribeFields(Fields& fields) {
        fields.Field("AllButtonObject", &CF2Fix::AllButtonObject);
    }

private:
    Routine C_KeepInPlace();

    std::vector<std::pair<Ref<GameObject>, Vector3>> m_AllButtons;
};

} // namespace kindling

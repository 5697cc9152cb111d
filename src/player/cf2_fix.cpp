/*
 * Takes a snapshot of where each listed object sits under its parent, then lets an endless
 * coroutine restore them in turn. The snapshot is filled only in Start, so a button moved later
 * goes back when its turn comes: with five live buttons, within about five seconds.
 */
#include "player/cf2_fix.h"

#include "platform/engine/transform.h"

#include <algorithm>

namespace kindling {

void CF2Fix::Start() {
    m_AllButtons.clear();
    for (const Ref<GameObject>& button : AllButtonObject) {
        GameObject* object = button.get();
        if (!object) {
            continue;
        }
        const bool known = std::any_of(m_AllButtons.begin(), m_AllButtons.end(),
                                       [&](const auto& entry) { return entry.first.get() == object; });
        // A second entry for the same object would give it two turns in each round.
        if (!known) {
            m_AllButtons.emplace_back(button, object->transform().localPosition());
        }
    }
    StartCoroutine(C_KeepInPlace());
}

Routine CF2Fix::C_KeepInPlace() {
    for (;;) {
        bool waited = false;
        for (size_t i = 0; i < m_AllButtons.size(); ++i) {
            if (!m_AllButtons[i].first) {
                continue;
            }
            co_await WaitForSeconds{1.0f};
            waited = true;
            // The entry may have gone during the wait.
            if (i >= m_AllButtons.size()) {
                break;
            }
            // Fetched after the wait, since the object may have been destroyed during that second.
            if (GameObject* object = m_AllButtons[i].first.get()) {
                Transform& t = object->transform();
                if (t.localPosition() != m_AllButtons[i].second) {
                    t.SetLocalPosition(m_AllButtons[i].second);
                }
            }
        }
        if (!waited) {
            co_await WaitForSeconds{1.0f};
        }
    }
}

} // namespace kindling

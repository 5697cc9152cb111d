#include "player/mouse_look.h"

#include "events/game_registry.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/input/input_layer.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/prefs/preferences.h"
#include "platform/ui/gui.h"
#include "player/inventory_link.h"
#include "rules/static_values.h"

#include <algorithm>

namespace kindling {

namespace {

void LockCursor() {
    Cursor::SetVisible(false);
    Cursor::SetLockState(CursorLockMode::Locked);
}

void FreeCursor() {
    Cursor::SetVisible(true);
    Cursor::SetLockState(CursorLockMode::None);
}

} // namespace

void MouseLook::Start() {
    if (!LookRoot) {
        Log::Error("Assign the look root in the inspector!");
        SetEnabled(false);
    }
    InventoryLink::AddStateListener(Bind<&MouseLook::OnChanged_InventoryState>(this));
    LockCursor();
}

void MouseLook::OnChanged_InventoryState() {
    m_Run.m_InventoryIsOpen = !InventoryLink::IsClosed();
    m_Run.m_InventoryChangedFrame = Time::frameCount();
    if (m_Run.m_InventoryIsOpen) {
        FreeCursor();
    } else {
        LockCursor();
    }
    // Decided at once, so that whatever runs later in this frame sees the lock that goes with the new cursor.
    if (PlayerEventHandler* player = Player(); player && isActiveAndEnabled()) {
        DecideViewLock(*player);
    }
}

void MouseLook::DecideViewLock(PlayerEventHandler& player) {
    // A window that freezes the game holds the lock for as long as it is open.
    const bool frozen = GameRegistry::Current().viewFrozen;
    const bool cursorLocked = Cursor::lockState() == CursorLockMode::Locked;
    player.ViewLocked.Set(frozen || (cursorLocked ? player.SelectBuildable.Active : true));
}

void MouseLook::Update() {
    PlayerEventHandler* player = Player();
    if (!player) {
        return;
    }
    if (!player->ViewLocked.Get() && Cursor::lockState() == CursorLockMode::Locked && !player->Sleep.Active &&
        player->Health.Get() > 0.0f) {
        LookAround();
    }
    DecideViewLock(*player);
    LockButtonPass();
}

void MouseLook::LockButtonPass() {
    if (!m_ShowLockButton) {
        return;
    }
    // The Escape that just closed the inventory does not also free the cursor the closing locked.
    if (m_CanUnlock && Input::GetKeyDown(KeyCode::Escape) && m_Run.m_InventoryChangedFrame != Time::frameCount()) {
        FreeCursor();
    }
    if (Cursor::lockState() == CursorLockMode::None && !m_Run.m_InventoryIsOpen) {
        const Rect rect(static_cast<float>(Screen::width()) / 2.0f - 128.0f, 16.0f, 256.0f, 24.0f);
        if (GUI::Button(rect, kLockButtonText)) {
            LockCursor();
        }
    }
}

void MouseLook::LookAround() {
    if (Time::timeScale() == 0.0f) {
        return;
    }
    PlayerEventHandler* player = Player();
    Transform* lookRoot = LookRoot.get();
    if (!player || !lookRoot) {
        return;
    }
    CalculateMouseInput(Time::unscaledDeltaTime());
    // Read with the settings' default: a first run before the settings have stored it still turns.
    const float sensitivity =
        PlayerPrefs::GetFloat(StaticValues::PlayerPrefs::SENSITIVITY, StaticValues::GameSettings::DEFAULT_SENSITIVITY);
    LookAngles.x += m_Run.m_CurrentMouseLook.x * m_Sensitivity * sensitivity * (m_Invert ? 1.0f : -1.0f);
    LookAngles.y += m_Run.m_CurrentMouseLook.y * m_Sensitivity * sensitivity;
    LookAngles.x = ClampAngle(LookAngles.x, m_DefaultLookLimits.x, m_DefaultLookLimits.y);

    m_Run.m_CurrentRollAngle = Mathf::Lerp(m_Run.m_CurrentRollAngle, player->LookInput.Get().x * m_RollAngle,
                                           Time::unscaledDeltaTime() * m_RollSpeed);
    lookRoot->SetLocalRotation(Quaternion::Euler(LookAngles.x, 0.0f, m_Run.m_CurrentRollAngle));
    if (Transform* playerRoot = PlayerRoot.get()) {
        playerRoot->SetLocalRotation(Quaternion::Euler(0.0f, LookAngles.y, 0.0f));
    }
    player->LookDirection.Set(lookRoot->forward());
}

void MouseLook::CalculateMouseInput(float deltaTime) {
    const long long frame = Time::frameCount();
    if (m_Run.m_LastLookFrame == frame) {
        return;
    }
    m_Run.m_LastLookFrame = frame;
    m_Run.m_SmoothMove = Vector2(Input::GetAxisRaw("Mouse Y"), Input::GetAxisRaw("Mouse X"));
    m_SmoothSteps = std::clamp(m_SmoothSteps, 1, 20);
    m_SmoothWeight = std::clamp(m_SmoothWeight, 0.0f, 1.0f);

    auto& buffer = m_Run.m_SmoothBuffer;
    while (buffer.size() > static_cast<size_t>(m_SmoothSteps)) {
        buffer.erase(buffer.begin());
    }
    buffer.push_back(m_Run.m_SmoothMove);

    // The weight falls by m_SmoothWeight per frame at 60 frames a second and faster at lower rates; at higher rates
    // it may fall more slowly, but an older frame never weighs more than a newer one, and a frame without time
    // counts as one at 60.
    const float perFrame = deltaTime > 0.0f ? m_SmoothWeight / (deltaTime * 60.0f) : m_SmoothWeight;
    const float fade = std::min(perFrame, 1.0f);
    Vector2 sum;
    float total = 0.0f;
    float w = 1.0f;
    for (size_t i = buffer.size(); i-- > 1;) {
        sum += buffer[i] * w;
        total += w;
        w *= fade;
    }
    m_Run.m_CurrentMouseLook = sum / std::max(1.0f, total);
}

float MouseLook::ClampAngle(float angle, float min, float max) {
    if (angle > 360.0f) {
        angle -= 360.0f;
    } else if (angle < -360.0f) {
        angle += 360.0f;
    }
    return std::clamp(angle, min, max);
}

} // namespace kindling

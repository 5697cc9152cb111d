// The static calls (Time, Screen, Application, LayerMask) on the current engine, for code that holds no engine.
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/layers.h"
#include "platform/engine/time.h"

namespace kindling {

float Time::deltaTime() {
    return Engine::Current().time().deltaTime();
}
float Time::unscaledDeltaTime() {
    return Engine::Current().time().unscaledDeltaTime();
}
float Time::time() {
    return Engine::Current().time().time();
}
float Time::unscaledTime() {
    return Engine::Current().time().unscaledTime();
}
float Time::fixedDeltaTime() {
    return Engine::Current().time().fixedDeltaTime();
}
float Time::fixedTime() {
    return Engine::Current().time().fixedTime();
}
float Time::timeScale() {
    return Engine::Current().time().timeScale();
}
// Routines in WaitForSeconds follow this scale, since their deadlines are in game time;
// WaitForSecondsRealtime uses the unscaled clock.
void Time::SetTimeScale(float scale) {
    Engine::Current().time().SetTimeScale(scale);
}
long long Time::frameCount() {
    return Engine::Current().time().frameCount();
}

int Screen::width() {
    return Engine::Current().screen().width;
}
int Screen::height() {
    return Engine::Current().screen().height;
}
ScreenOrientation Screen::orientation() {
    return Engine::Current().screen().orientation;
}
void Screen::SetOrientation(ScreenOrientation orientation) {
    Engine::Current().screen().orientation = orientation;
}

// Only raises a flag: the call returns and the caller's code runs on.
void Application::Quit() {
    Engine::Current().application().quitRequested = true;
}
bool Application::quitRequested() {
    return Engine::Current().application().quitRequested;
}
// The reference points into the current engine's application data, so copy the string if it must
// outlive that engine.
const std::string& Application::identifier() {
    return Engine::Current().application().identifier;
}
const std::string& Application::version() {
    return Engine::Current().application().version;
}
void Application::OpenURL(std::string url) {
    // Logged before the move below, which leaves url without a dependable value. The address is
    // recorded in openedUrls, and nothing is launched here.
    Log::Info("Open URL: " + url);
    Engine::Current().application().openedUrls.push_back(std::move(url));
}

// Slot 3 gets no name here; an unnamed slot holds an empty string.
LayerTable::LayerTable() {
    m_Names[0] = "Default";
    m_Names[1] = "TransparentFX";
    m_Names[2] = "Ignore Raycast";
    m_Names[4] = "Water";
    m_Names[5] = "UI";
}

int LayerTable::NameToLayer(std::string_view name) const {
    // An empty name would otherwise match the first unnamed slot, such as 3, and pass for a real
    // layer.
    if (name.empty()) {
        return -1;
    }
    for (int i = 0; i < kCount; ++i) {
        // SetName does not reject duplicates, so the lowest layer with the name wins.
        if (m_Names[static_cast<size_t>(i)] == name) {
            return i;
        }
    }
    return -1;
}

const std::string& LayerTable::LayerToName(int layer) const {
    // Static, so the reference returned for an out-of-range layer stays valid after the call.
    static const std::string none;
    return layer >= 0 && layer < kCount ? m_Names[static_cast<size_t>(layer)] : none;
}

bool LayerTable::SetName(int layer, std::string name) {
    if (layer < 0 || layer >= kCount) {
        return false;
    }
    m_Names[static_cast<size_t>(layer)] = std::move(name);
    return true;
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t bits = 0;
    for (std::string_view name : names) {
        const int layer = NameToLayer(name);
        // Unknown names come back as -1 and are skipped, since shifting by a negative count is
        // undefined. "Default" and "UI" are layers 0 and 5, giving 1 | 32 = 33; no known name
        // gives an empty mask.
        if (layer >= 0) {
            bits |= 1u << layer;
        }
    }
    return {bits};
}

int LayerMask::NameToLayer(std::string_view name) {
    return Engine::Current().layers().NameToLayer(name);
}

// Returns a copy, unlike the table's own method, so a later SetName does not change the caller's
// string.
std::string LayerMask::LayerToName(int layer) {
    return Engine::Current().layers().LayerToName(layer);
}

} // namespace kindling

#pragma once

namespace kindling {

/// How the interface freezes the game while a world screen is open: the game flow's manager pauses (time scale 0
/// and the player's metabolism stopped) and un-pauses (time scale 1, metabolism running). It registers itself with
/// GameRegistry::SetGamePause; until one does, panels freeze the view and hide the HUD but time keeps running.
class IGamePause {
public:
    virtual ~IGamePause() = default;
    virtual void PauseGame() = 0;
    virtual void UnPauseGame() = 0;
};

} // namespace kindling

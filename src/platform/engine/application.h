#pragma once

#include <string>
#include <vector>

namespace kindling {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

/// The device screen as the game sees it. Here a setting of the run.
struct ScreenState {
    int width = 1920;
    int height = 1080;
    float dpi = 320.0f;
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
};

/// The application as the game sees it: its identifier, quitting and store links.
struct ApplicationState {
    std::string identifier = "com.kindling.survival";
    std::string version = "1.4";
    bool quitRequested = false;
    /// Links the game asked to open, in order. The headless engine records them and opens nothing.
    std::vector<std::string> openedUrls;
};

/// Static calls on the current engine's screen and application, for code that holds no engine.
struct Screen {
    static int width();
    static int height();
    static ScreenOrientation orientation();
    static void SetOrientation(ScreenOrientation orientation);
};

struct Application {
    static void Quit();
    static bool quitRequested();
    static const std::string& identifier();
    static const std::string& version();
    static void OpenURL(std::string url);
};

} // namespace kindling

/*
 * Runs the game in an SDL window with OpenGL and ImGui, and can save a frame as a picture.
 * RunClient first loads the designer data, input script and scene, and only then opens the window,
 * so bad data is reported without one. Each pass of its loop then handles input, ticks the engine,
 * draws the scene, draws the interface over it and swaps the buffers, timing each stage for the
 * overlay. The Window struct is shared by all the drawing parts and must outlive them, which the
 * order of the local variables ensures.
 */
#include "client/client_app.h"

#include "app/runner.h"
#include "app/status_line.h"
#include "client/device_input.h"
#include "client/free_fly_camera.h"
#include "client/scene_renderer.h"
#include "client/sdl_audio.h"
#include "client/ui_drawer.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_system.h"
#include "platform/data/component_registry.h"
#include "platform/data/data_folder.h"
#include "platform/data/scene_manager.h"
#include "platform/engine/engine.h"
#include "platform/input/input_layer.h"
#include "platform/input/input_script.h"
#include "platform/math/text.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <stb_image_write.h>

#include <chrono>
#include <ostream>
#include <vector>

namespace kindling {

namespace {

/// The name of the game's movement controller: while no object in the scene has one, the client flies the camera.
constexpr const char* kMovementType = "CCDrivenController";

// The steady clock's starting point is arbitrary, so only differences between two calls mean
// anything. It never runs backwards, which keeps frame times from being negative.
double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Compares the address of each component's type record with the registered one, so only exactly
// that type counts. If the registry does not know the name, the answer is false and the fly camera
// is used.
bool SceneHasMovement(Engine& engine) {
    const RegisteredComponent* movement = engine.System<ComponentRegistry>().Find(kMovementType);
    if (!movement) {
        return false;
    }
    std::vector<GameObject*> objects;
    engine.AllObjects(objects, false);
    for (const GameObject* object : objects) {
        for (const auto& component : object->components()) {
            if (&component->componentType() == movement->type) {
                return true;
            }
        }
    }
    return false;
}

/// Owns the window, its GL context and ImGui for the length of a run.
struct Window {
    // These members are filled in one by one during start-up. The destructor tests each, so an
    // early return releases just what was made by then.
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool imgui = false;

    ~Window() {
        // Teardown runs in reverse of creation: the ImGui backends still need the GL context, the
        // context belongs to the window, and SDL itself goes last.
        if (imgui) {
            ImGui_ImplOpenGL3_Shutdown();
            ImGui_ImplSDL2_Shutdown();
            ImGui::DestroyContext();
        }
        if (context) {
            SDL_GL_DeleteContext(context);
        }
        if (window) {
            SDL_DestroyWindow(window);
        }
        SDL_Quit();
    }
};

} // namespace

bool WriteScreenshot(const std::string& path, int width, int height) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    // By default GL pads each row to a multiple of 4 bytes. A width of 1366 gives 4098 bytes,
    // which would be padded to 4100 and overrun the tightly packed buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Reads the back buffer, so the call has to come after drawing and before the swap, when its
    // contents stop being defined.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run from the bottom; a picture's from the top.
    const size_t row = static_cast<size_t>(width) * 3;
    std::vector<unsigned char> flipped(pixels.size());
    // Row y goes to height - 1 - y: with 720 rows, GL row 0 becomes the last picture row, 719.
    for (int y = 0; y < height; ++y) {
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row), row,
                    flipped.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(height - 1 - y) * row));
    }
    return stbi_write_png(path.c_str(), width, height, 3, flipped.data(), static_cast<int>(row)) != 0;
}

int RunClient(const ClientOptions& options, std::ostream& out, std::ostream& err) {
    const RunOptions& run = options.run;
    EngineSettings settings;
    settings.seed = run.seed;
    settings.frameTime = run.frameTime;
    settings.dataFolder = run.dataFolder.empty() ? DataFolder::BesideProgram() : run.dataFolder;
    settings.saveFolder = run.saveFolder;
    settings.prefsFolder = run.prefsFolder;
    // What prints and exits runs exactly as in the headless program.
    if (run.listComponents || run.listScenes || run.version) {
        return RunGame(run, out, err);
    }
    // The window outlives the engine, so the engine's sound backend closes before SDL does.
    Window w;
    Engine engine(settings);
    DataErrors errors;
    if (!LoadGameData(engine, errors)) {
        err << "kindling-client: the designer data in \"" << settings.dataFolder << "\" has " << errors.count()
            << (errors.count() == 1 ? " error" : " errors") << "\n";
        return 1;
    }
    InputLayer& input = engine.System<InputLayer>();
    std::string scriptPath = run.inputScript;
    std::string scene = run.scene.empty() ? kStartupScene : run.scene;
    // The demo replaces both the script and the scene given in the options.
    if (run.demo) {
        const DataFolder data(settings.dataFolder);
        const auto found = data.Resolve(kDemoScript);
        if (!found || !data.Contains(kDemoScript)) {
            err << "kindling-client: the demo's input script \"" << DataFolder::DisplayName(kDemoScript)
                << "\" is not in the data folder\n";
            return 1;
        }
        scriptPath = found->string();
        scene = kDemoScene;
    }
    if (!scriptPath.empty()) {
        auto script = InputScript::ReadFile(scriptPath, settings.frameTime, errors);
        if (!script || !script->CheckAxes(input, errors)) {
            err << "kindling-client: the input script \"" << scriptPath << "\" cannot be played\n";
            return 1;
        }
        // The scripted backend is in place before the scene loads, and so before the first tick.
        input.SetBackend(std::make_unique<ScriptedInput>(std::move(*script)));
    }
    if (!engine.System<SceneManager>().LoadScene(scene)) {
        err << "kindling-client: there is no scene \"" << scene << "\"\n";
        return 1;
    }

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        err << "kindling-client: cannot start SDL: " << SDL_GetError() << "\n";
        return 1;
    }
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both. Version 3.3 core matches the "#version 330 core" given to ImGui below.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    w.window = SDL_CreateWindow("Kindling", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                options.height, flags);
    if (!w.window) {
        err << "kindling-client: cannot open a window: " << SDL_GetError() << "\n";
        return 1;
    }
    w.context = SDL_GL_CreateContext(w.window);
    if (!w.context) {
        err << "kindling-client: cannot make an OpenGL 3.3 core context: " << SDL_GetError() << "\n";
        return 1;
    }
    SDL_GL_MakeCurrent(w.window, w.context);
    // Normal play waits for the display's refresh. Screenshot runs do not wait, so their frames go
    // by as fast as they can be drawn.
    SDL_GL_SetSwapInterval(options.screenshot.empty() ? 1 : 0);
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    // Without a file name ImGui neither reads nor writes its own settings file.
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(w.window, w.context);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    w.imgui = true;

    // The renderer is declared after the window, so it is destroyed while the GL context still
    // exists.
    SceneRenderer renderer;
    if (!renderer.ready()) {
        err << "kindling-client: the scene shaders do not build on this OpenGL\n";
        return 1;
    }
    // A script plays alone, so that a scripted run is the same run whatever the mouse does.
    const bool scripted = !scriptPath.empty();
    DeviceInput devices(engine, w.window);
    // Screenshots are pictures only; every other run plays its sounds on the device.
    SdlAudio* sound = nullptr;
    if (options.screenshot.empty()) {
        auto backend = std::make_unique<SdlAudio>(DataFolder(settings.dataFolder));
        // The audio system takes ownership of the backend below; this plain pointer is kept only
        // to set the volume every frame, and is null in screenshot runs.
        sound = backend.get();
        engine.System<AudioSystem>().SetBackend(std::move(backend));
    }
    UiDrawer ui(engine);
    FrameTimes times;
    bool frameOverlay = false;
    bool flyChecked = false;
    long long frames = 0;
    bool screenshotWritten = false;
    double nextStatus = run.statusInterval;
    double last = Seconds();

    // Without a frame limit the loop runs until the game asks to quit. A quit raised by an event
    // still lets the current frame finish.
    while (!engine.application().quitRequested && (!run.frames || frames < *run.frames)) {
        const double start = Seconds();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            ImGui_ImplSDL2_ProcessEvent(&event);
            if (event.type == SDL_QUIT) {
                // Closing the window is the game's own quit.
                Application::Quit();
            }
            // Key repeats are ignored, so holding F3 toggles the overlay once. The key works in
            // scripted runs too.
            if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F3 && !event.key.repeat) {
                frameOverlay = !frameOverlay;
            }
            if (!scripted) {
                // ImGui works out WantCaptureMouse in NewFrame, so at this point it tells about
                // the previous frame.
                devices.Handle(event, ImGui::GetIO().WantCaptureMouse);
            }
        }
        int width = 0, height = 0;
        SDL_GL_GetDrawableSize(w.window, &width, &height);
        // A drawable size of 0 is reported to the game as 1, so that code dividing by the screen
        // size does not divide by zero.
        engine.screen().width = std::max(width, 1);
        engine.screen().height = std::max(height, 1);
        if (!scripted) {
            devices.BeginFrame();
        }
        const double afterInput = Seconds();

        // A screenshot is taken on the fixed frame time so the same options give the same picture.
        const double now = Seconds();
        // In normal play the step is the time since the same point in the previous frame, so it
        // includes that frame's drawing and swap.
        const float dt = options.screenshot.empty() ? static_cast<float>(now - last) : settings.frameTime;
        last = now;
        engine.Tick(dt);
        engine.System<RenderSystem>().PrepareFrame();
        ++frames;
        if (sound) {
            float decibels = 0.0f;
            // The value starts at 0 decibels, which is unchanged volume. It is read after the
            // tick, so a change made by the game in this frame takes effect at once.
            engine.System<AudioSystem>().masterMixer().GetFloat("SFXVol", decibels);
            sound->SetMasterDecibels(decibels);
        }
        // The check waits for the first frame with a main camera and is made once; a later change
        // of camera or scene does not repeat it.
        if (!flyChecked && Camera::main()) {
            flyChecked = true;
            if (!SceneHasMovement(engine)) {
                Camera::main()->gameObject().AddComponent<FreeFlyCamera>();
            }
        }
        // The 1e-9 margin lets a time that falls just short of the mark through rounding still
        // count.
        if (!run.quiet && run.statusInterval > 0.0f && engine.time().timeAsDouble() + 1e-9 >= nextStatus) {
            out << StatusLine(engine) << "\n";
            // Skips the marks already passed: with an interval of 5 and a game time of 12, one
            // line is printed and the next is due at 15, not three in a row. The interval must be
            // above 0, or this loop would not end.
            while (nextStatus <= engine.time().timeAsDouble() + 1e-9) {
                nextStatus += run.statusInterval;
            }
        }
        const double afterLogic = Seconds();

        const SceneRenderer::Stats stats = renderer.Draw(engine, width, height);
        // The overlay drawn below shows these counts for the current frame, but the stage times of
        // the previous one, since those are stored only after the swap.
        times.drawCalls = stats.drawCalls;
        times.triangles = stats.triangles;
        times.particles = stats.particles;
        const double afterScene = Seconds();

        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        // Screenshots show the game's picture without the on-screen controls over it.
        ui.Draw(devices, times, frameOverlay, options.screenshot.empty() && !scripted);
        ImGui::Render();
        glViewport(0, 0, width, height);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        const double afterUi = Seconds();

        // Only the last frame is written. If the game quits sooner, no picture is made and the
        // summary does not name one.
        if (!options.screenshot.empty() && run.frames && frames == *run.frames) {
            if (!WriteScreenshot(options.screenshot, width, height)) {
                err << "kindling-client: cannot write the screenshot \"" << options.screenshot << "\"\n";
                return 1;
            }
            screenshotWritten = true;
        }
        SDL_GL_SwapWindow(w.window);
        const double end = Seconds();
        times.input = afterInput - start;
        times.logic = afterLogic - afterInput;
        times.scene = afterScene - afterLogic;
        times.ui = afterUi - afterScene;
        times.present = end - afterUi;
    }
    out << "summary: frames=" << frames << " game-time=" << FormatFixed(engine.time().time(), 2)
        << "s real-time=" << FormatFixed(engine.time().unscaledTime(), 2) << "s seed=" << run.seed << " scene=\""
        << engine.System<SceneManager>().activeSceneName() << "\""
        << " quit=" << (engine.application().quitRequested ? "yes" : "no");
    if (screenshotWritten) {
        out << " screenshot=\"" << options.screenshot << "\"";
    }
    out << "\n";
    return 0;
}

} // namespace kindling

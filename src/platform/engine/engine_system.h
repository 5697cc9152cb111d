#pragma once

namespace kindling {

class Engine;

/// A service that lives in an engine and takes part in its frame (physics, input, audio, navigation...).
/// The set is fixed: every system is made when its engine is built (BuildEngineSystems), in the order the frame
/// walks them, so nothing a system or a component does during a frame can change which systems that frame runs.
class EngineSystem {
public:
    EngineSystem() = default;
    virtual ~EngineSystem() = default;
    EngineSystem(const EngineSystem&) = delete;
    EngineSystem& operator=(const EngineSystem&) = delete;

    /// At the very start of a frame, before any Start call (input samples its state here).
    virtual void BeginFrame(Engine&) {}
    /// After the FixedUpdate calls of each physics step (the physics world steps here).
    virtual void FixedStep(Engine&, float) {}
    /// After the routines that wait for the next frame, before LateUpdate.
    virtual void AfterUpdate(Engine&) {}
    /// After every object destroyed this frame has been freed.
    virtual void EndFrame(Engine&) {}
    /// When the objects of a scene are unloaded (persistent ones stay).
    virtual void SceneUnloaded(Engine&) {}
};

/// Per-engine state of the layers above the platform (the game's registries): made on first use through
/// Engine::Extension<T>() with T(Engine&), freed with its engine after the objects and before the systems. An
/// extension takes no part in the frame, so making one at any moment is harmless.
class EngineExtension {
public:
    EngineExtension() = default;
    virtual ~EngineExtension() = default;
    EngineExtension(const EngineExtension&) = delete;
    EngineExtension& operator=(const EngineExtension&) = delete;
};

/// Makes every engine system of the platform, in the order the frame walks them; called once by Engine's constructor.
void BuildEngineSystems(Engine& engine);

} // namespace kindling

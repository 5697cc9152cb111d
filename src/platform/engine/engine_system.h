#pragma once

namespace kindling {

class Engine;

/// A service that lives in an engine and takes part in its frame (physics, input, audio, navigation...).
/// Systems are made on first use through Engine::System<T>() and run in ascending `order`, then creation order.
class EngineSystem {
public:
    explicit EngineSystem(int order = 0) : m_Order(order) {}
    virtual ~EngineSystem() = default;
    EngineSystem(const EngineSystem&) = delete;
    EngineSystem& operator=(const EngineSystem&) = delete;

    int order() const { return m_Order; }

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

private:
    int m_Order;
};

} // namespace kindling

#pragma once

#include <memory>

namespace kindling {

/// Shared by an engine object and every handle to it; `alive` turns false the moment the object is destroyed.
struct LifeToken {
    bool alive = true;
};

/// Base of everything the engine owns and destroys: game objects and components.
/// Copying an object never copies its identity: the copy is a new, live object.
class Object {
public:
    Object() = default;
    Object(const Object&) : Object() {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() = default;

    /// False from the moment Destroy is called on the object (or an ancestor).
    bool alive() const { return m_Life->alive; }
    const std::shared_ptr<LifeToken>& lifeToken() const { return m_Life; }

private:
    friend class Engine;
    std::shared_ptr<LifeToken> m_Life = std::make_shared<LifeToken>();
};

} // namespace kindling

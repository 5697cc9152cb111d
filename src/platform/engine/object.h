#pragma once

#include <memory>

namespace kindling {

/// Shared by an engine object and every handle to it; `alive` turns false the moment the object is destroyed.
struct LifeToken {
    bool alive = true;
};

/// Base of everything the engine owns and destroys: game objects and components. Objects are never copied by
/// constructor: Instantiate makes new ones and gives them the designer fields of the originals.
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    /// False from the moment Destroy is called on the object (or an ancestor).
    bool alive() const { return m_Life->alive; }
    const std::shared_ptr<LifeToken>& lifeToken() const { return m_Life; }

private:
    friend class Engine;
    std::shared_ptr<LifeToken> m_Life = std::make_shared<LifeToken>();
};

} // namespace kindling

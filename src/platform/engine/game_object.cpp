/*
 * Gives scene objects their behaviour outside the header templates. Static lookups go to the
 * current engine, while setters store the new state first and then notify the engine or the
 * transform, which read it back from the object. Components come in through Attach and are found
 * again by walking m_Components with a cast function, so one search body serves every component
 * type.
 */
#include "platform/engine/game_object.h"

#include "platform/engine/engine.h"

namespace kindling {

GameObject::GameObject(Engine& engine, std::string name, uint64_t serial)
    : m_Engine(&engine), m_Name(std::move(name)), m_Serial(serial) {}

GameObject::~GameObject() = default;

GameObject& GameObject::Create(std::string name) {
    return Engine::Current().CreateGameObject(std::move(name));
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    return Engine::Current().FindWithTag(tag);
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    Engine::Current().FindGameObjectsWithTag(tag, out);
    return out;
}

GameObject* GameObject::Find(std::string_view name) {
    return Engine::Current().Find(name);
}

GameObject* ParentObject(const GameObject& object) {
    Transform* parent = object.transform().parent();
    return parent ? &parent->gameObject() : nullptr;
}

void GameObject::SetTag(std::string tag) {
    if (tag == m_Tag) {
        return;
    }
    // The old tag is kept aside because UnregisterTag needs it after m_Tag already holds the new
    // one; RegisterTag is handed only the object.
    const std::string old = std::move(m_Tag);
    m_Tag = std::move(tag);
    m_Engine->UnregisterTag(*this, old);
    m_Engine->RegisterTag(*this);
}

void GameObject::SetLayer(int layer) {
    // Layer 31 is accepted; 32 or -1 is logged and the object keeps its present layer.
    if (layer < 0 || layer >= LayerTable::kCount) {
        Log::Error("A game object can only be in one layer. The layer needs to be in the range [0...31]");
        return;
    }
    if (layer == m_Layer) {
        return;
    }
    m_Layer = layer;
    if (m_Transform) {
        m_Transform->QueueChange(); // the physics world re-judges the object's pairs
    }
}

void GameObject::SetActive(bool active) {
    if (m_ActiveSelf == active) {
        return;
    }
    m_ActiveSelf = active;
    m_Engine->RefreshHierarchyActive(*this);
}

bool GameObject::persistent() const {
    // Only the root's flag counts, so a child's answer can change when it is moved under another
    // root.
    return m_Transform->root().gameObject().m_Persistent;
}

Component& GameObject::AddComponent(std::unique_ptr<Component> component, const ComponentType& type) {
    // Taken before the move; the component stays at the same heap address once m_Components owns
    // it.
    Component& ref = *component;
    Attach(std::move(component), type);
    return ref;
}

void GameObject::Attach(std::unique_ptr<Component> component, const ComponentType& type) {
    Component& c = *component;
    // Owner, type and list entry are in place before the engine is told, so code run by that call
    // can already find the component through its object.
    c.m_GameObject = this;
    c.m_Type = &type;
    m_Components.push_back(std::move(component));
    m_Engine->OnComponentAttached(c);
}

void* GameObject::FindComponent(ComponentCastFn cast) const {
    for (const auto& c : m_Components) {
        // Destroyed components stay listed until they are freed, so they must be skipped here.
        if (c->alive()) {
            if (void* found = cast(*c)) {
                return found;
            }
        }
    }
    return nullptr;
}

void* GameObject::FindComponentInChildren(ComponentCastFn cast, bool includeInactive) const {
    void* found = nullptr;
    auto visit = [&found, cast](const GameObject& go) {
        found = go.FindComponent(cast);
        return found == nullptr;
    };
    VisitHierarchy(includeInactive, visit);
    return found;
}

void* GameObject::FindComponentInParent(ComponentCastFn cast, bool includeInactive) const {
    for (const GameObject* go = this; go != nullptr; go = ParentObject(*go)) {
        if (!includeInactive && !go->activeInHierarchy()) {
            // Skips this object but still climbs: an object switched off under an active parent is
            // passed over and the parent is searched.
            continue;
        }
        if (void* found = go->FindComponent(cast)) {
            return found;
        }
    }
    return nullptr;
}

size_t GameObject::childObjectCount() const {
    return m_Transform->children().size();
}

// The index is not checked; callers keep it below childObjectCount().
const GameObject& GameObject::childObject(size_t index) const {
    return m_Transform->children()[index]->gameObject();
}

} // namespace kindling

#pragma once

#include "platform/engine/component.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kindling {

class Component;
class Transform;
class Engine;

/// A named object in the scene with a transform and an ordered list of components. Owned by its engine; create
/// with Engine::CreateGameObject (or GameObject::Create) and remove with Engine::Destroy.
class GameObject : public Object {
public:
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    /// A new, active root object in the current engine.
    static GameObject& Create(std::string name = "GameObject");
    /// The first active object with the tag, or nullptr.
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    /// The first active object with the name, or nullptr.
    static GameObject* Find(std::string_view name);

    Engine& engine() const { return *m_Engine; }
    Transform& transform() const { return *m_Transform; }

    const std::string& name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    const std::string& tag() const { return m_Tag; }
    void SetTag(std::string tag);
    bool CompareTag(std::string_view tag) const { return m_Tag == tag; }
    int layer() const { return m_Layer; }
    void SetLayer(int layer);

    bool activeSelf() const { return m_ActiveSelf; }
    /// Active itself and every ancestor active, and not destroyed.
    bool activeInHierarchy() const { return m_ActiveInHierarchy; }
    void SetActive(bool active);

    /// Creation order; the scene's enumeration order.
    uint64_t serial() const { return m_Serial; }
    /// Kept across scene loads.
    bool persistent() const;

    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component), ComponentTypeOf<T>());
        return ref;
    }
    /// Attaches a component made elsewhere (from data, or a copy) under the given type record.
    Component& AddComponent(std::unique_ptr<Component> component, const ComponentType& type);

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    void GetComponents(std::vector<T*>& out) const;
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }
    /// This object first, then its descendants depth-first; inactive ones only when asked.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    /// This object first, then its ancestors outwards; inactive ones only when asked.
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;

    /// The searches behind the templates above, with the type test given as a function.
    void* FindComponent(ComponentCastFn cast) const;
    void* FindComponentInChildren(ComponentCastFn cast, bool includeInactive) const;
    void* FindComponentInParent(ComponentCastFn cast, bool includeInactive) const;

    /// Every component, the transform first, in the order they were added (destroyed ones included until freed).
    const std::vector<std::unique_ptr<Component>>& components() const { return m_Components; }

private:
    friend class Engine;
    friend class Transform;
    friend class Lifecycle;
    GameObject(Engine& engine, std::string name, uint64_t serial);

    void Attach(std::unique_ptr<Component> component, const ComponentType& type);
    /// Depth first from this object; stops when `visit` returns false. Returns false when stopped.
    template <typename F>
    bool VisitHierarchy(bool includeInactive, F& visit) const;
    size_t childObjectCount() const;
    const GameObject& childObject(size_t index) const;

    Engine* m_Engine;
    std::string m_Name;
    std::string m_Tag = "Untagged";
    int m_Layer = 0;
    bool m_ActiveSelf = true;
    bool m_ActiveInHierarchy = true;
    bool m_Persistent = false;
    uint64_t m_Serial;
    /// Its places in the engine's list of objects and of roots.
    size_t m_ObjectSlot = static_cast<size_t>(-1);
    size_t m_RootSlot = static_cast<size_t>(-1);
    Transform* m_Transform = nullptr;
    std::vector<std::unique_ptr<Component>> m_Components;
};

/// The object's parent object, or nullptr for a root.
GameObject* ParentObject(const GameObject& object);

template <typename F>
bool GameObject::VisitHierarchy(bool includeInactive, F& visit) const {
    if (!alive() || (!includeInactive && !m_ActiveInHierarchy)) {
        return true;
    }
    if (!visit(*this)) {
        return false;
    }
    const size_t count = childObjectCount();
    for (size_t i = 0; i < count; ++i) {
        if (!childObject(i).VisitHierarchy(includeInactive, visit)) {
            return false;
        }
    }
    return true;
}

template <typename T>
T* GameObject::GetComponent() const {
    return static_cast<T*>(FindComponent(&ComponentCast<T>));
}

template <typename T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    out.clear();
    for (const auto& c : m_Components) {
        if (c->alive()) {
            if (T* t = dynamic_cast<T*>(c.get())) {
                out.push_back(t);
            }
        }
    }
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    return static_cast<T*>(FindComponentInChildren(&ComponentCast<T>, includeInactive));
}

template <typename T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    out.clear();
    auto visit = [&out](const GameObject& go) {
        for (const auto& c : go.m_Components) {
            if (c->alive()) {
                if (T* t = dynamic_cast<T*>(c.get())) {
                    out.push_back(t);
                }
            }
        }
        return true;
    };
    VisitHierarchy(includeInactive, visit);
}

template <typename T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    return static_cast<T*>(FindComponentInParent(&ComponentCast<T>, includeInactive));
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInParent(bool includeInactive) const {
    std::vector<T*> out;
    for (const GameObject* go = this; go != nullptr; go = ParentObject(*go)) {
        if (!includeInactive && !go->activeInHierarchy()) {
            continue;
        }
        for (const auto& c : go->m_Components) {
            if (c->alive()) {
                if (T* found = dynamic_cast<T*>(c.get())) {
                    out.push_back(found);
                }
            }
        }
    }
    return out;
}

} // namespace kindling

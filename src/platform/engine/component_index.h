#pragma once

#include "platform/engine/component.h"
#include "platform/engine/slot_list.h"

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace kindling {

class GameObject;

/// The engine's index of components by type and of objects by tag, behind FindObjectsOfType, FindObjectOfType,
/// FindWithTag and FindGameObjectsWithTag. Each list keeps creation order (of the objects, then of the
/// components); adding a component to the newest object, removing one, tagging and re-tagging cost O(1) or
/// O(log n). Adding a component to an older object than the newest of its type inserts in the middle, O(n) of
/// that type.
class ComponentIndex {
public:
    ComponentIndex() = default;
    ComponentIndex(const ComponentIndex&) = delete;
    ComponentIndex& operator=(const ComponentIndex&) = delete;

    /// A component that has just been attached.
    void Add(Component& component);
    /// A component being freed.
    void Remove(Component& component);
    /// Closes the holes removals left, where nothing walks the lists (after the frame's frees).
    void CompactIfSparse();

    /// All live components of type T (or derived from it), in creation order; inactive ones only when asked.
    template <typename T>
    void FindAll(std::vector<T*>& out, bool includeInactive);
    template <typename T>
    T* FindFirst(bool includeInactive);

    void AddTagged(GameObject& object);
    void RemoveTagged(GameObject& object, const std::string& tag);
    GameObject* FindWithTag(std::string_view tag) const;
    void FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const;

private:
    struct TypeList {
        explicit TypeList(std::type_index t) : type(t) {}
        std::type_index type;
        SlotList<Component, &Component::m_TypeSlot> items;
    };
    /// The type lists whose components are a T, for the T a query asked for.
    struct TypeQuery {
        std::vector<TypeList*> lists;
    };
    using Matcher = bool (*)(Component&);
    template <typename T>
    static bool Matches(Component& c) {
        return dynamic_cast<T*>(&c) != nullptr;
    }
    struct BySerial {
        bool operator()(const GameObject* a, const GameObject* b) const;
    };

    TypeQuery& QueryFor(std::type_index type, Matcher matches);
    /// The one list a query reads, or null when it must read several merged into m_Scratch.
    const std::vector<Component*>* SingleList(const TypeQuery& query) const;
    void MergeLists(const TypeQuery& query, std::vector<Component*>& out) const;
    const std::vector<Component*>& ListOf(TypeQuery& query);

    std::unordered_map<std::type_index, std::unique_ptr<TypeList>> m_TypeLists;
    std::vector<TypeList*> m_TypeListOrder;
    std::unordered_map<std::type_index, TypeQuery> m_TypeQueries;
    std::unordered_map<std::type_index, Matcher> m_QueryMatchers;
    std::unordered_map<std::string, std::set<GameObject*, BySerial>> m_Tags;
    std::vector<Component*> m_Scratch;
};

// The object's state lives in game_object.h; these need only the component's own view of it.
bool IsLiveMatch(const Component& component, bool includeInactive);

template <typename T>
void ComponentIndex::FindAll(std::vector<T*>& out, bool includeInactive) {
    out.clear();
    for (Component* c : ListOf(QueryFor(typeid(T), &Matches<T>))) {
        if (c && IsLiveMatch(*c, includeInactive)) {
            out.push_back(dynamic_cast<T*>(c));
        }
    }
}

template <typename T>
T* ComponentIndex::FindFirst(bool includeInactive) {
    for (Component* c : ListOf(QueryFor(typeid(T), &Matches<T>))) {
        if (c && IsLiveMatch(*c, includeInactive)) {
            return dynamic_cast<T*>(c);
        }
    }
    return nullptr;
}

} // namespace kindling

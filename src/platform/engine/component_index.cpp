/*
 * Keeps components in one list per exact type and objects in one set per tag, and answers searches
 * from them. The first search for a type finds which lists match it by testing one component of
 * each, which is enough because a list holds a single type; that answer is cached, and Add extends
 * it when an empty list gets a component. Searches then read the one matching list directly or
 * merge several.
 */
#include "platform/engine/component_index.h"

#include "platform/engine/game_object.h"

#include <algorithm>

namespace kindling {

namespace {

// The object's serial decides first, the component's only within one object: component 9 on object
// 2 comes before component 5 on object 4.
bool OrderedBefore(const Component* a, const Component* b) {
    const uint64_t sa = a->gameObject().serial();
    const uint64_t sb = b->gameObject().serial();
    return sa != sb ? sa < sb : a->serial() < b->serial();
}

} // namespace

// includeInactive waives only the activity test; a destroyed component never matches.
bool IsLiveMatch(const Component& component, bool includeInactive) {
    return component.alive() && (includeInactive || component.gameObject().activeInHierarchy());
}

// Makes each tag set run in object creation order. An object's serial must not change while it is
// in a set.
bool ComponentIndex::BySerial::operator()(const GameObject* a, const GameObject* b) const {
    return a->serial() < b->serial();
}

void ComponentIndex::Add(Component& component) {
    const std::type_index type = component.componentType().type;
    auto it = m_TypeLists.find(type);
    if (it == m_TypeLists.end()) {
        auto list = std::make_unique<TypeList>(type);
        // Queries and m_TypeListOrder hold raw pointers to the list. They stay valid because the
        // list is allocated on its own and is not erased when it runs empty.
        m_TypeListOrder.push_back(list.get());
        it = m_TypeLists.emplace(type, std::move(list)).first;
    }
    TypeList* list = it->second.get();
    if (list->items.empty()) {
        // A type with no live sample could not be tested by the queries made meanwhile: test it now.
        for (auto& [queryType, query] : m_TypeQueries) {
            // A list that emptied and filled again is already in the query. Adding it twice would
            // return each of its components twice from a merge.
            if (std::find(query.lists.begin(), query.lists.end(), list) == query.lists.end() &&
                m_QueryMatchers[queryType](component)) {
                query.lists.push_back(list);
            }
        }
    }
    // Has to follow the test above, which relies on the list still being empty.
    list->items.InsertOrdered(component, OrderedBefore);
}

void ComponentIndex::Remove(Component& component) {
    const auto it = m_TypeLists.find(component.componentType().type);
    if (it != m_TypeLists.end()) {
        it->second->items.Remove(component);
    }
}

void ComponentIndex::CompactIfSparse() {
    for (TypeList* list : m_TypeListOrder) {
        list->items.CompactIfSparse();
    }
}

// After the first call for a type the cached query is returned and matches is not used.
ComponentIndex::TypeQuery& ComponentIndex::QueryFor(std::type_index type, Matcher matches) {
    auto it = m_TypeQueries.find(type);
    if (it != m_TypeQueries.end()) {
        return it->second;
    }
    TypeQuery query;
    for (TypeList* list : m_TypeListOrder) {
        // Lists without items are tested when they next get one.
        if (Component* sample = list->items.Last(); sample && matches(*sample)) {
            query.lists.push_back(list);
        }
    }
    // Kept so that Add can test types that get their first component later.
    m_QueryMatchers[type] = matches;
    return m_TypeQueries.emplace(type, std::move(query)).first->second;
}

// No matching list gives a shared empty vector, so null is left to mean that a merge is needed.
// The slots returned may contain null holes, which callers must skip.
const std::vector<Component*>* ComponentIndex::SingleList(const TypeQuery& query) const {
    if (query.lists.empty()) {
        static const std::vector<Component*> empty;
        return &empty;
    }
    return query.lists.size() == 1 ? &query.lists.front()->items.slots() : nullptr;
}

void ComponentIndex::MergeLists(const TypeQuery& query, std::vector<Component*>& out) const {
    out.clear();
    for (const TypeList* list : query.lists) {
        for (Component* c : list->items.slots()) {
            // Holes must go before the sort, because OrderedBefore dereferences both pointers.
            if (c) {
                out.push_back(c);
            }
        }
    }
    std::sort(out.begin(), out.end(), OrderedBefore);
}

// The result is either a live list or m_Scratch, which the next merging search overwrites, so use
// it before searching again.
const std::vector<Component*>& ComponentIndex::ListOf(TypeQuery& query) {
    if (const std::vector<Component*>* single = SingleList(query)) {
        return *single;
    }
    MergeLists(query, m_Scratch);
    return m_Scratch;
}

void ComponentIndex::AddTagged(GameObject& object) {
    m_Tags[object.tag()].insert(&object);
}

// Takes the tag as an argument, so an object can be removed from its old set even after its own
// tag has changed.
void ComponentIndex::RemoveTagged(GameObject& object, const std::string& tag) {
    const auto it = m_Tags.find(tag);
    if (it != m_Tags.end()) {
        it->second.erase(&object);
    }
}

GameObject* ComponentIndex::FindWithTag(std::string_view tag) const {
    const auto it = m_Tags.find(std::string(tag));
    if (it == m_Tags.end()) {
        return nullptr;
    }
    // The set runs in creation order, so the oldest live, active object with the tag is returned.
    for (GameObject* go : it->second) {
        if (go->alive() && go->activeInHierarchy()) {
            return go;
        }
    }
    return nullptr;
}

void ComponentIndex::FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
    // Cleared first, so an unknown tag gives an empty result and not the caller's old contents.
    out.clear();
    const auto it = m_Tags.find(std::string(tag));
    if (it == m_Tags.end()) {
        return;
    }
    for (GameObject* go : it->second) {
        if (go->alive() && go->activeInHierarchy()) {
            out.push_back(go);
        }
    }
}

} // namespace kindling

/*
 * Lends out instances of templates and takes them back for reuse, with one entry per template
 * holding its live and its released instances. Spawn moves an instance to the live list and
 * Release moves it back, at once or through ProcessDelayed when its time is due. Both tell the
 * instance's IPoolable components, whose handlers may call the pool again. Entries and timers can
 * therefore move during a notification, and code that goes on afterwards looks them up anew or
 * uses its own handle.
 */
#include "platform/pool/pool.h"

#include "platform/engine/engine.h"

#include <algorithm>

namespace kindling {

Pool::Pool(Engine& engine, std::string name) : m_Engine(engine), m_Name(std::move(name)) {}

Pool::Entry* Pool::FindEntry(const GameObject& prototype) {
    for (Entry& entry : m_Entries) {
        if (entry.prototype.get() == &prototype) {
            return &entry;
        }
    }
    return nullptr;
}

const Pool::Entry* Pool::FindEntry(const GameObject& prototype) const {
    return const_cast<Pool*>(this)->FindEntry(prototype);
}

// The limit counts only when the entry is made here. Making one can move the others, so a
// reference from an earlier call must not be used after it.
Pool::Entry& Pool::EntryFor(const GameObject& prototype, int limit) {
    if (Entry* entry = FindEntry(prototype)) {
        return *entry;
    }
    // Entries of destroyed templates go; their instances stay in the world as plain objects.
    std::erase_if(m_Entries, [](const Entry& e) { return !e.prototype; });
    Entry entry;
    // The pool never changes the template; the handle is only for identity and liveness.
    entry.prototype = Ref<GameObject>(const_cast<GameObject*>(&prototype));
    entry.limit = limit > 0 ? limit : 0;
    m_Entries.push_back(std::move(entry));
    return m_Entries.back();
}

// Destroyed instances would otherwise count towards the limit, and Spawn could pick an empty
// handle.
void Pool::Prune(Entry& entry) const {
    const auto dead = [](const Ref<GameObject>& r) { return !r; };
    std::erase_if(entry.spawned, dead);
    std::erase_if(entry.released, dead);
}

// Searches live instances only, so one already released is not found and a second Despawn returns
// false.
Pool::Entry* Pool::EntryOf(const GameObject& instance, size_t& index) {
    for (Entry& entry : m_Entries) {
        for (size_t i = 0; i < entry.spawned.size(); ++i) {
            if (entry.spawned[i].get() == &instance) {
                index = i;
                return &entry;
            }
        }
    }
    return nullptr;
}

void Pool::SetLimit(const GameObject& prototype, int limit) {
    // Instances already live are left alone; the new limit is looked at by the next spawn.
    EntryFor(prototype, limit).limit = limit > 0 ? limit : 0;
}

int Pool::limit(const GameObject& prototype) const {
    const Entry* entry = FindEntry(prototype);
    return entry ? entry->limit : 0;
}

GameObject& Pool::Spawn(const GameObject& prototype, Vector3 position, Quaternion rotation) {
    return Spawn(prototype, position, rotation, 0);
}

GameObject& Pool::Spawn(const GameObject& prototype, Vector3 position, Quaternion rotation, int limit) {
    Entry* entry = &EntryFor(prototype, limit);
    Prune(*entry);
    GameObject* instance = nullptr;
    if (!entry->released.empty()) {
        instance = entry->released.back().get();
        entry->released.pop_back();
    } else if (entry->limit > 0 && static_cast<int>(entry->spawned.size()) >= entry->limit) {
        // The front is the oldest: with a limit of 3 and 3 live, the first spawned is reused. It
        // leaves the live list before its handlers run and is not put among the released, so a
        // spawn made by a handler cannot pick it.
        instance = entry->spawned.front().get();
        entry->spawned.erase(entry->spawned.begin());
        // A timer left from the former use would cut the new one short.
        CancelDelayed(*instance);
        Notify(*instance, false);
        instance->SetActive(false);
    }
    if (instance && instance->alive()) {
        // Placed before it is activated, so that nothing starts up at the old pose.
        instance->transform().SetPositionAndRotation(position, rotation);
        instance->SetActive(true);
    } else {
        instance = &m_Engine.Instantiate(prototype, position, rotation);
        instance->SetActive(true);
    }
    // Handlers may have used the pool meanwhile (and moved its entries): find the template's entry again.
    entry = &EntryFor(prototype, limit);
    // Recorded before the notification, so that an OnSpawned handler can already despawn it;
    // adding at the end keeps the oldest first.
    entry->spawned.push_back(Ref<GameObject>(instance));
    Notify(*instance, true);
    return *instance;
}

bool Pool::Despawn(GameObject& instance, float delay) {
    return DespawnAfter(instance, delay, false);
}

bool Pool::DespawnRealtime(GameObject& instance, float delay) {
    return DespawnAfter(instance, delay, true);
}

bool Pool::DespawnAfter(GameObject& instance, float delay, bool realTime) {
    size_t index = 0;
    Entry* entry = EntryOf(instance, index);
    if (!entry) {
        Log::Warning("Pool \"" + m_Name + "\": \"" + instance.name() + "\" is not a live instance of this pool.");
        return false;
    }
    if (delay > 0.0f) {
        // The latest call wins: a delay of 3 at time 10 is due at 13, and a delay of 5 given at 11
        // replaces it with 16. A delay of 0 or less releases at once.
        CancelDelayed(instance);
        const double now = realTime ? m_Engine.time().unscaledTimeAsDouble() : m_Engine.time().timeAsDouble();
        m_Delayed.push_back({Ref<GameObject>(&instance), now + delay, realTime});
        return true;
    }
    Release(*entry, index);
    return true;
}

void Pool::Release(Entry& entry, size_t index) {
    // A handle of its own, since the erase removes the slot and a handler may destroy the
    // instance; it is tested again before the deactivation.
    Ref<GameObject> instance = entry.spawned[index];
    entry.spawned.erase(entry.spawned.begin() + static_cast<long>(index));
    entry.released.push_back(instance);
    CancelDelayed(*instance);
    Notify(*instance, false);
    if (instance) {
        instance->SetActive(false);
    }
}

bool Pool::IsSpawned(const GameObject& instance) const {
    size_t ignored = 0;
    return const_cast<Pool*>(this)->EntryOf(instance, ignored) != nullptr;
}

int Pool::CountSpawned(const GameObject& prototype) const {
    const Entry* entry = FindEntry(prototype);
    if (!entry) {
        return 0;
    }
    // Dead handles stay listed until the next spawn of the template prunes them, so they are
    // skipped here.
    return static_cast<int>(
        std::count_if(entry->spawned.begin(), entry->spawned.end(), [](const auto& r) { return bool(r); }));
}

int Pool::CountInstances(const GameObject& prototype) const {
    const Entry* entry = FindEntry(prototype);
    if (!entry) {
        return 0;
    }
    return CountSpawned(prototype) + static_cast<int>(std::count_if(entry->released.begin(), entry->released.end(),
                                                                    [](const auto& r) { return bool(r); }));
}

void Pool::CancelDelayed(const GameObject& instance) {
    std::erase_if(m_Delayed, [&instance](const Delayed& d) { return d.instance.raw() == &instance || !d.instance; });
}

void Pool::ProcessDelayed() {
    if (m_Delayed.empty()) {
        return;
    }
    const double now = m_Engine.time().timeAsDouble();
    const double realNow = m_Engine.time().unscaledTimeAsDouble();
    // No step in the loop header: erasing moves the next timer into the current place.
    for (size_t i = 0; i < m_Delayed.size();) {
        if (!m_Delayed[i].instance) {
            m_Delayed.erase(m_Delayed.begin() + static_cast<long>(i));
            continue;
        }
        if (m_Delayed[i].due > (m_Delayed[i].realTime ? realNow : now)) {
            ++i;
            continue;
        }
        GameObject* instance = m_Delayed[i].instance.get();
        // Taken off before the release, whose handlers may add or cancel timers and so shift the
        // indices.
        m_Delayed.erase(m_Delayed.begin() + static_cast<long>(i));
        size_t index = 0;
        if (Entry* entry = EntryOf(*instance, index)) {
            Release(*entry, index);
        }
        // Releasing may have changed the list; look at it again from the start.
        i = 0;
    }
}

void Pool::Notify(GameObject& instance, bool spawned) {
    // A handler may spawn from this pool again; only the outermost notification uses the kept list.
    std::vector<IPoolable*> nested;
    // A nested call filling m_Listeners would overwrite the list the outer loop is walking;
    // keeping it as a member saves an allocation per notification.
    std::vector<IPoolable*>& listeners = m_Notifying ? nested : m_Listeners;
    const bool outermost = !m_Notifying;
    m_Notifying = true;
    instance.GetComponentsInChildren<IPoolable>(listeners, true);
    for (IPoolable* listener : listeners) {
        auto* component = dynamic_cast<Component*>(listener);
        // An earlier handler in this loop may have destroyed a later listener's component.
        if (!component || !component->alive()) {
            continue;
        }
        m_Engine.Guard(*component, spawned ? "OnSpawned" : "OnDespawned", [&] {
            if (spawned) {
                listener->OnSpawned(*this);
            } else {
                listener->OnDespawned(*this);
            }
        });
    }
    // Were a nested call to clear the flag, the next handler of the outer loop could refill the
    // list in use.
    if (outermost) {
        m_Notifying = false;
    }
}

} // namespace kindling

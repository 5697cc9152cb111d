#pragma once

#include "platform/engine/ref.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

#include <string>
#include <vector>

namespace kindling {

class Engine;
class GameObject;
class Pool;

/// Implemented by components of pooled objects (on the instance or any child) that want to hear when the pool
/// hands the object out and takes it back.
class IPoolable {
public:
    virtual ~IPoolable() = default;
    /// After the instance is placed and active, also on its first use.
    virtual void OnSpawned(Pool&) {}
    /// Before the instance is deactivated.
    virtual void OnDespawned(Pool&) {}
};

/// A named pool of template instances (the game's is "Pool"). Spawning reuses a released instance of the template
/// when there is one, else makes a new copy; with a limit of live instances per template, a spawn at the limit
/// takes back the oldest live instance and hands it out again. Instances are free objects in the world; one
/// destroyed by someone else simply leaves the pool.
class Pool {
public:
    Pool(Engine& engine, std::string name);
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    const std::string& name() const { return m_Name; }

    /// An active instance of `prototype` at the pose.
    GameObject& Spawn(const GameObject& prototype, Vector3 position, Quaternion rotation);
    /// As above; when the pool meets the template for the first time, it keeps at most `limit` live instances
    /// of it (0: no limit). A template the pool already knows keeps the limit it has.
    GameObject& Spawn(const GameObject& prototype, Vector3 position, Quaternion rotation, int limit);
    /// Sets the limit of live instances of a template (0: none), also for a template already in use.
    void SetLimit(const GameObject& prototype, int limit);
    int limit(const GameObject& prototype) const;

    /// Takes an instance back (deactivated, ready for reuse); after a delay in game time, when given one. False,
    /// with a warning, for an object that is not a live instance of this pool.
    bool Despawn(GameObject& instance, float delay = 0.0f);
    /// As Despawn, with the delay in real time: for what runs at its own pace whatever the time scale (a sound
    /// plays out at time scale 0 and is not cut short above 1).
    bool DespawnRealtime(GameObject& instance, float delay);
    bool IsSpawned(const GameObject& instance) const;

    /// Live instances of the template, and all of its instances (live and released).
    int CountSpawned(const GameObject& prototype) const;
    int CountInstances(const GameObject& prototype) const;

    /// Runs the delayed releases that are due; called by the pool manager every frame.
    void ProcessDelayed();

private:
    struct Entry {
        Ref<GameObject> prototype;
        int limit = 0;
        /// Oldest first.
        std::vector<Ref<GameObject>> spawned;
        std::vector<Ref<GameObject>> released;
    };
    struct Delayed {
        Ref<GameObject> instance;
        double due;
        /// Whether `due` is on the unscaled clock.
        bool realTime = false;
    };

    Entry* FindEntry(const GameObject& prototype);
    const Entry* FindEntry(const GameObject& prototype) const;
    Entry* EntryOf(const GameObject& instance, size_t& index);
    Entry& EntryFor(const GameObject& prototype, int limit);
    void Prune(Entry& entry) const;
    void CancelDelayed(const GameObject& instance);
    bool DespawnAfter(GameObject& instance, float delay, bool realTime);
    void Release(Entry& entry, size_t index);
    void Notify(GameObject& instance, bool spawned);

    Engine& m_Engine;
    std::string m_Name;
    std::vector<Entry> m_Entries;
    std::vector<Delayed> m_Delayed;
    std::vector<IPoolable*> m_Listeners;
    bool m_Notifying = false;
};

} // namespace kindling

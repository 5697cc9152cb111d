/*
 * Hands out pools by name, making one at the first request, and runs the delayed releases of all
 * of them after the update. FindPool only looks and returns nullptr for an unknown name.
 */
#include "platform/pool/pool_manager.h"

#include "platform/engine/engine.h"

namespace kindling {

Pool& PoolManager::pool(std::string_view name) {
    if (Pool* existing = FindPool(name)) {
        return *existing;
    }
    auto made = std::make_unique<Pool>(m_Engine, std::string(name));
    Pool& ref = *made;
    // The map owns the pool through a pointer, so the returned reference stays good as more are
    // added.
    m_Pools.emplace(std::string(name), std::move(made));
    return ref;
}

Pool* PoolManager::FindPool(std::string_view name) {
    const auto it = m_Pools.find(name);
    return it == m_Pools.end() ? nullptr : it->second.get();
}

void PoolManager::AfterUpdate(Engine&) {
    for (auto& [name, pool] : m_Pools) {
        pool->ProcessDelayed();
    }
}

Pool& PoolManager::Pools(std::string_view name) {
    return Engine::Current().System<PoolManager>().pool(name);
}

} // namespace kindling

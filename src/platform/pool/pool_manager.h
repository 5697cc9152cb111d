#pragma once

#include "platform/engine/engine_system.h"
#include "platform/pool/pool.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace kindling {

/// The engine's object pools by name, made on first use. Runs the pools' delayed releases each frame.
class PoolManager : public EngineSystem {
public:
    explicit PoolManager(Engine& engine) : m_Engine(engine) {}

    /// The pool of the name, made empty on first use.
    Pool& pool(std::string_view name);
    Pool* FindPool(std::string_view name);

    void AfterUpdate(Engine&) override;

    /// The current engine's pool of the name, for code that holds no engine.
    static Pool& Pools(std::string_view name);

private:
    Engine& m_Engine;
    std::map<std::string, std::unique_ptr<Pool>, std::less<>> m_Pools;
};

} // namespace kindling

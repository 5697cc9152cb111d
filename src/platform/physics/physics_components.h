#pragma once

namespace kindling {

class ComponentRegistry;

/// Registers the colliders, Rigidbody and CharacterController with their designer fields.
void RegisterPhysicsComponents(ComponentRegistry& registry);

} // namespace kindling

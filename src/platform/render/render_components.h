#pragma once

namespace kindling {

class ComponentRegistry;

/// Registers the rendering model's component types: Camera, Light, MeshFilter, MeshRenderer, LineRenderer,
/// Decal, ParticleSystem and Sun.
void RegisterRenderComponents(ComponentRegistry& registry);

} // namespace kindling

#pragma once

namespace kindling {

class ComponentRegistry;

/// Registers the component types of audio, animation, the interface model and the sky that designers place.
void RegisterMediaComponents(ComponentRegistry& registry);

} // namespace kindling

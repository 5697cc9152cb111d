#include "platform/animation/animation_system.h"
#include "platform/audio/audio_system.h"
#include "platform/data/asset_catalog.h"
#include "platform/data/component_registry.h"
#include "platform/data/scene_manager.h"
#include "platform/data/template_library.h"
#include "platform/engine/engine.h"
#include "platform/input/input_layer.h"
#include "platform/localisation/localisation.h"
#include "platform/navigation/navigation_system.h"
#include "platform/physics/physics_assets.h"
#include "platform/physics/physics_world.h"
#include "platform/pool/pool_manager.h"
#include "platform/prefs/preferences.h"
#include "platform/render/render_system.h"
#include "platform/save/save_store.h"
#include "platform/services/advertising.h"
#include "platform/services/analytics.h"
#include "platform/services/review_service.h"
#include "platform/ui/event_system.h"
#include "platform/ui/gui.h"

namespace kindling {

// The order of this list is the order in which each frame calls the systems' hooks.
void BuildEngineSystems(Engine& engine) {
    // BeginFrame: input samples its state before a scene load asked for last frame builds the new scene, so the
    // new scene's Awake and Start see this frame's input.
    engine.AddSystem<InputLayer>();
    engine.AddSystem<SceneManager>();
    engine.AddSystem<Overlay>();
    engine.AddSystem<Advertising>();
    engine.AddSystem<ReviewService>();
    // FixedStep
    engine.AddSystem<PhysicsWorld>();
    engine.AddSystem<PhysicsAssets>();
    // AfterUpdate: agents move, then animators sample the pose of the moved objects, then pools take back what
    // has expired.
    engine.AddSystem<NavigationSystem>();
    engine.AddSystem<AnimationSystem>();
    engine.AddSystem<PoolManager>();
    // SceneUnloaded
    engine.AddSystem<EventSystem>();
    // EndFrame: voices follow their moved sources once the frame's objects are freed.
    engine.AddSystem<AudioSystem>();
    // no frame hooks
    engine.AddSystem<ComponentRegistry>();
    engine.AddSystem<TemplateLibrary>();
    engine.AddSystem<AssetCatalog>();
    engine.AddSystem<Localisation>();
    engine.AddSystem<Preferences>();
    engine.AddSystem<SaveStore>();
    engine.AddSystem<Analytics>();
    engine.AddSystem<RenderSystem>();
}

} // namespace kindling

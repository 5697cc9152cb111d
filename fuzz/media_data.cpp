// Feeds arbitrary documents to the audio and animation data loaders, then runs an animator on every controller
// that loaded: bad designer data must be reported, never crash or hang.
#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/engine.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

// Hands the same document to both loaders, whatever its shape, then plays the controllers that
// survived. With exceptions turned off, malformed text gives a discarded value instead of a throw,
// and the run ends early.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto document = nlohmann::json::parse(data, data + size, nullptr, false);
    if (document.is_discarded()) {
        return 0;
    }
    kindling::Engine engine;
    engine.log().SetEchoToStderr(false);
    engine.System<kindling::AudioSystem>().Load(document, "fuzz.json");
    auto& animation = engine.System<kindling::AnimationSystem>();
    animation.Load(document, "fuzz.json");
    // The order of the tests matters: operator[] on a const document needs an object that holds
    // the key.
    if (!document.is_object() || !document.contains("controllers") || !document["controllers"].is_array()) {
        return 0;
    }
    for (const auto& entry : document["controllers"]) {
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) {
            continue;
        }
        auto controller = animation.FindController(entry["name"].get<std::string>());
        // A controller named in the document may have been refused by the loader, so the lookup
        // can come back empty.
        if (!controller) {
            continue;
        }
        auto& animator = engine.CreateGameObject("Fuzz").AddComponent<kindling::Animator>();
        animator.SetController(controller);
        for (const auto& parameter : controller->parameters) {
            if (parameter.type == kindling::AnimatorParameterType::Trigger) {
                animator.SetTrigger(parameter.name);
            }
        }
        // Seven steps of 0.05 and one leap of 5, 5.35 in all, so that both fine steps and a long
        // jump are tried.
        for (int step = 0; step < 8; ++step) {
            animator.Advance(step == 3 ? 5.0f : 0.05f);
        }
    }
    return 0;
}

#pragma once

#include "platform/animation/animator_controller.h"
#include "platform/engine/engine_system.h"

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kindling {

class Animator;
class DataErrors;
class DataFolder;
class Engine;

/// The engine's animation: the library of clips and controllers, and the pass that advances every animator each
/// frame after Update, in the order they were last enabled. Animators enter its list when enabled on an active
/// object and leave it when disabled, so the pass touches nothing else.
class AnimationSystem : public EngineSystem {
public:
    explicit AnimationSystem(Engine&) {}

    /// Reads {"clips": [{"name", "length", "loop", "events": [{"time", "function", "string", "int", "float"}]}],
    /// "controllers": [{"name", "parameters": [{"name", "type", "default"}], "layers": [{"name", "weight",
    /// "defaultState", "states": [{"name", "clip", "speed", "speedParameter"}], "transitions": [{"from", "to",
    /// "conditions": [{"parameter", "mode", "threshold"}], "exitTime", "toSelf"}]}]}]}. Clips named by states may
    /// come from the same document or an earlier one. Bad entries are logged with the file and place and
    /// skipped (and added to `errors` when given); false when there was any.
    bool Load(const nlohmann::json& document, std::string_view file, DataErrors* errors = nullptr);
    /// Reads every table of data/animation/, in file-name order, at start-up; each clip also enters the asset
    /// catalogue as an "AnimationClip" with its length.
    void LoadTables(const DataFolder& folder, DataErrors& errors);

    static constexpr const char* kFolder = "animation";

    AnimationClipPtr AddClip(AnimationClip clip);
    AnimationClipPtr FindClip(std::string_view name) const;
    AnimatorControllerPtr AddController(AnimatorController controller);
    AnimatorControllerPtr FindController(std::string_view name) const;

    void AfterUpdate(Engine& engine) override;

    /// Called by animators from OnEnable and OnDisable.
    void Register(Animator& animator);
    void Unregister(Animator& animator);
    size_t activeCount() const;

private:
    std::map<std::string, AnimationClipPtr, std::less<>> m_Clips;
    std::map<std::string, AnimatorControllerPtr, std::less<>> m_Controllers;
    std::vector<Animator*> m_Active;
    bool m_HasHoles = false;
};

} // namespace kindling

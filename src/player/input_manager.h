#pragma once

#include "platform/engine/component.h"
#include "player/input_data.h"

#include <string>
#include <string_view>
#include <vector>

namespace kindling {

class DataErrors;
class DataFolder;
class Engine;

/// The game's named buttons and axes over the touch-controls layer, a scene component reached through
/// GameController::InputManager(). It owns one input set; at Awake it takes the shipped one (data/input/
/// input_set.json) unless it already holds buttons or axes.
///
/// An axis name the set lacks is a designer-data fault: the query logs one error naming it (once per name) and
/// gives 0, so the caller's frame goes on. A button name the set lacks reads as never pressed.
class InputManager : public Component {
public:
    using Button = kindling::InputData::Button;
    using Axis = kindling::InputData::Axis;

    /// The name of the shipped set's file inside the data folder.
    static constexpr const char* kInputSetFile = "input/input_set.json";

    void Awake() override;

    /// The axis's value with the layer's smoothing (Native) or from its two keys (Custom).
    float GetAxis(std::string_view name);
    /// As GetAxis, reading the layer's raw value.
    float GetAxisRaw(std::string_view name);
    /// The button's key is held / went down this frame / went up this frame; false for a name not in the set.
    bool GetButton(std::string_view name) const;
    bool GetButtonDown(std::string_view name) const;
    bool GetButtonUp(std::string_view name) const;
    /// The key is held, through the touch-controls layer.
    bool GetKeyPress(KeyCode key) const;

    /// The first entry of that exact name, in list order; null when there is none.
    const Axis* FindAxis(std::string_view name) const;
    const Button* FindButton(std::string_view name) const;
    void AddAxis(Axis axis) { m_InputData.m_Axes.push_back(std::move(axis)); }
    void AddButton(Button button) { m_InputData.m_Buttons.push_back(std::move(button)); }
    /// Empties the button list (Buttons) or the axis list (Axes); any other value changes nothing.
    void Clear(ET::InputMode inputMode);
    void ClearAll();
    /// Appends the default buttons (for any input type) or axes (Standalone: the four native axes; Mobile: one custom
    /// "Movement Axis" with no keys). These defaults do not name everything the player input handler reads; the
    /// game plays with the shipped set.
    void SetupDefaults(ET::InputType inputType, ET::InputMode inputMode);

    const kindling::InputData& InputData() const { return m_InputData; }
    void SetInputData(kindling::InputData data);

    /// The shipped input set, once designer data has loaded it; null before.
    static const kindling::InputData* ShippedInputSet();
    /// Reads and checks the shipped input set: every key name, and every name the player input handler reads.
    static void LoadInputSet(Engine& engine, const DataFolder& folder, DataErrors& errors);

private:
    float ReadAxis(std::string_view name, bool raw);
    void ReportMissing(std::string_view what);

    kindling::InputData m_InputData;
    /// The missing names already reported, so each is logged once.
    std::vector<std::string> m_Reported;
};

} // namespace kindling

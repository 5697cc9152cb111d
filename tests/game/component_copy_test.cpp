/*
 * Checks that instantiating an object copies the designer fields of its components. The main test
 * walks the registry: it writes a component's defaults as data, moves each value with Perturbed,
 * reads them back in, instantiates the object and compares the written form of both sides. The
 * second test does the same by hand on a few components in an engine where the test registers
 * nothing.
 */
#include "events/gui_controller.h"
#include "events/hit_box.h"
#include "game/game_components.h"
#include "platform/data/component_registry.h"
#include "platform/physics/rigidbody.h"
#include "player/player_vitals.h"
#include "support/engine_fixture.h"

#include <gtest/gtest.h>

namespace kindling::test {
namespace {

/// The value of a designer field moved off its default, in the field's own data form; unchanged where no such
/// move can be made without knowing the type (null references, empty lists).
nlohmann::ordered_json Perturbed(const nlohmann::ordered_json& value) {
    if (value.is_boolean()) {
        return !value.get<bool>();
    }
    if (value.is_number_integer()) {
        return value.get<int64_t>() + 1;
    }
    // The step has to be large enough to survive a field that stores a float; 0.25 is also exact
    // in binary.
    if (value.is_number_float()) {
        return value.get<double>() + 0.25;
    }
    if (value.is_string()) {
        return value.get<std::string>() + "x";
    }
    // Null and empty containers come back unchanged, which is how the caller recognises values it
    // cannot move. Filled ones are moved member by member, so [1, 2] becomes [2, 3].
    nlohmann::ordered_json out = value;
    if (value.is_array()) {
        for (auto& element : out) {
            element = Perturbed(element);
        }
    } else if (value.is_object()) {
        for (auto& [key, member] : out.items()) {
            member = Perturbed(member);
        }
    }
    return out;
}

class ComponentCopyTest : public EngineTest {
protected:
    // Types must be registered before a test body walks the registry; with an empty one the loop
    // would check nothing.
    ComponentCopyTest() { RegisterGameComponents(engine().System<ComponentRegistry>()); }
};

TEST_F(ComponentCopyTest, EveryRegisteredTypeCopiesEachOfItsDesignerFields) {
    const ComponentRegistry& registry = engine().System<ComponentRegistry>();
    int fields = 0;
    int moved = 0;
    for (const auto& type : registry.types()) {
        SCOPED_TRACE(type->name);
        // Inactive, so that no lifecycle call runs on either side.
        GameObject& original = Make(type->name);
        original.SetActive(false);
        Component& component = original.AddComponent(type->create(), *type->type);
        // Has to be taken before the first Read, since it serves both as the source of the moved
        // values and as the measure of what moved.
        const nlohmann::ordered_json defaults = type->fields->Write(component);
        for (const auto& field : type->fields->entries()) {
            // Values no data could hold (an unknown asset or enumeration name) are refused and keep the default.
            DataErrors errors;
            FieldReadContext context{errors};
            field->Read(component, Perturbed(defaults[field->name()]), context, DataPlace("test"));
        }
        // Written back from the component instead of reusing the moved input, so a refused field
        // is compared by the default it kept.
        const nlohmann::ordered_json values = type->fields->Write(component);
        for (const auto& [name, value] : values.items()) {
            // Null references and empty lists have no move to make without their types; they are not counted.
            if (Perturbed(defaults[name]) == defaults[name]) {
                continue;
            }
            ++fields;
            // The comparison adds 1 when the field left its default and 0 when its value was
            // refused.
            moved += value != defaults[name];
        }
        // Disabled is not the default state, so a copy that carried over only the fields would be
        // caught below.
        component.SetEnabled(false);

        // Drops what earlier steps logged, so that the check after Instantiate sees errors from
        // the copying alone.
        log().Clear();
        GameObject& copy = engine().Instantiate(original);
        EXPECT_TRUE(log().errors().empty());
        // The component under test was added last, so it is also last in the copy. The type is
        // asserted before Write, whose fields belong to that one type.
        const Component* twin = copy.components().back().get();
        ASSERT_EQ(&twin->componentType(), type->type);
        EXPECT_EQ(type->fields->Write(*twin), values);
        EXPECT_FALSE(twin->enabled());
    }
    // Guards against a run in which most values were refused and defaults were merely compared
    // with defaults. With 100 fields at least 76 must have moved; with none the check fails as
    // well.
    EXPECT_GT(moved, fields * 3 / 4) << "most fields took a value off their default";
}

TEST(ComponentCopy, CopiesTakeTheDesignerFieldsAlsoWhereNoRegistryWasAskedFor) {
    Engine engine;
    // Keeps engine messages out of the test output, as this engine is built without the fixture.
    engine.log().SetEchoToStderr(false);
    GameObject& hud = engine.CreateGameObject("HUD");
    hud.SetActive(false);
    auto& vitals = hud.AddComponent<PlayerVitals>();
    vitals.m_JumpStaminaTake = 33.0f;
    vitals.m_HungerDepletion.m_Damage = 4.0f;
    vitals.EntityName = "Survivor";
    hud.AddComponent<HitBox>().m_DamageMultiplier = 2.5f;
    hud.AddComponent<Rigidbody>().SetMass(7.0f);
    GameObject& panel = engine.CreateGameObject("Panel");
    // Makes the panel part of the copied hierarchy. The reference set below therefore has to point
    // at the copy's own child afterwards, not at this panel.
    panel.transform().SetParent(&hud.transform());
    hud.AddComponent<GUIController>().m_HUD = &panel;

    GameObject& copy = engine.Instantiate(hud);
    const auto* copiedVitals = copy.GetComponent<PlayerVitals>();
    ASSERT_NE(copiedVitals, nullptr);
    EXPECT_EQ(copiedVitals->m_JumpStaminaTake, 33.0f);
    EXPECT_EQ(copiedVitals->m_HungerDepletion.m_Damage, 4.0f);
    EXPECT_EQ(copiedVitals->EntityName, "Survivor");
    EXPECT_EQ(copy.GetComponent<HitBox>()->m_DamageMultiplier, 2.5f);
    EXPECT_EQ(copy.GetComponent<Rigidbody>()->mass(), 7.0f);
    EXPECT_EQ(copy.GetComponent<GUIController>()->m_HUD.get(), &copy.transform().GetChild(0)->gameObject())
        << "a reference into the copied hierarchy names the copy";
}

} // namespace
} // namespace kindling::test

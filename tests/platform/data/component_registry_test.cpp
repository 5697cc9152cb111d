/*
 * Checks the two texts the component registry makes for readers: the list of registered types with
 * their fields, and the JSON view of one component's values. Both follow the DescribeFields
 * functions of the fixture's Sampler and Marker, which the fixture has already registered.
 */
#include "data_fixture.h"

namespace kindling::test {
namespace {

using ComponentRegistryTest = DataTest;

TEST_F(ComponentRegistryTest, ListsTypesWithTheirFieldsAndShowsAComponentsValues) {
    ComponentRegistry& registry = engine().System<ComponentRegistry>();
    const std::string types = registry.DescribeTypes();
    // Fields come in the order DescribeFields gives them. The line break right after m_Sound shows
    // that m_Awakes and m_RuntimeState, which are not described, stay out.
    EXPECT_NE(types.find("Sampler: m_Speed (number), m_Count (whole number), m_Small (whole number), m_Flag (bool), "
                         "m_Label (text), m_Mood (Mood), m_Size (Vector2), m_Offset (Vector3), m_Turn (rotation), "
                         "m_Tint (Color), m_Curve (AnimationCurve), m_Weights (list of number), m_Drops (list of "
                         "Drop), m_Main (Drop), m_Target (object), m_Partner (Sampler reference), m_Points (list of "
                         "object), m_Spawn (template), m_Sound (AudioClip asset)\n"),
              std::string::npos)
        << types;
    EXPECT_NE(types.find("Marker: m_Note (text)\n"), std::string::npos) << types;
    // The records and enumerations the fields use are shown once each, after the types.
    EXPECT_NE(types.find("records:\n  Drop: m_Item (text), m_Count (whole number), m_Marker (object)\n"),
              std::string::npos)
        << types;
    EXPECT_NE(types.find("enumerations:\n"), std::string::npos) << types;
    EXPECT_NE(types.find("\n  Mood: Calm | Angry\n"), std::string::npos) << types;

    GameObject& holder = Make("Holder");
    Sampler& sampler = holder.AddComponent<Sampler>();
    sampler.m_Mood = Mood::Angry;
    // Both references point back at the holder, so they should be shown by its name.
    sampler.m_Drops = {Drop{"Wood", 2, &holder}};
    sampler.m_Partner = &sampler;
    const auto shown = registry.Describe(sampler);
    EXPECT_EQ(shown["type"], "Sampler");
    EXPECT_EQ(shown["fields"]["m_Mood"], "Angry");
    // The dump compares key order as well, which follows Drop's DescribeFields and not the
    // alphabet.
    EXPECT_EQ(shown["fields"]["m_Drops"].dump(), R"([{"m_Item":"Wood","m_Count":2,"m_Marker":"Holder"}])");
    EXPECT_EQ(shown["fields"]["m_Partner"], "Holder");
    EXPECT_EQ(shown["fields"]["m_Spawn"], nullptr);

    // Marker is refused under a name that is in use, and the error names the type that holds it.
    registry.Register<Marker>("Sampler");
    EXPECT_EQ(log().errors(), std::vector<std::string>{"ComponentRegistry: the name \"Sampler\" is taken by Sampler"});
}

} // namespace
} // namespace kindling::test

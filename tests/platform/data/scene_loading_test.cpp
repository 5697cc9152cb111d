/*
 * Checks how scenes, templates and object paths written as text turn into live objects. The scene
 * tests first register JSON through AddTemplates and AddScene, which must return an empty list,
 * then load or instantiate and compare fields, references and Awake counts. References are written
 * as names or paths and must come out as pointers to the right object, which depends on whether a
 * scene, a template or a live copy is the starting point. Loads take effect between frames, so the
 * timing test steps the engine by hand. The last test resolves paths directly on an engine of its
 * own.
 */
#include "data_fixture.h"

#include "platform/data/object_scope.h"

namespace kindling::test {
namespace {

using SceneLoadingTest = DataTest;

// "Lid" is a path from the crate's own root, so a copy's target must be that copy's lid. Count 1
// and note "shut" are the baselines that later overrides are measured against.
constexpr const char* kCrateTemplates = R"({"templates": [
  {"name": "Crate", "components": [{"type": "Sampler", "fields": {"m_Count": 1, "m_Target": "Lid"}}],
   "children": [{"name": "Lid", "components": [{"type": "Marker", "fields": {"m_Note": "shut"}}]}]}
]})";

TEST_F(SceneLoadingTest, ASceneFileReadsBackIntoObjectsWithEveryFieldKind) {
    ASSERT_EQ(AddTemplates(kCrateTemplates), std::vector<std::string>{});
    // In scene text a path starts at a root object, as in "Camp/Fire". Camp also refers to
    // "Other", which comes later in the list, so references can't be settled until the objects
    // exist.
    ASSERT_EQ(AddScene(R"({"name": "Camp Scene", "objects": [
      {"name": "Camp", "tag": "Player", "layer": "Water", "position": [1, 2, 3], "rotation": [0, 90, 0],
       "scale": [2, 2, 2],
       "components": [{"type": "Sampler", "enabled": false, "fields": {
         "m_Speed": 2.5, "m_Count": -4, "m_Small": 255, "m_Flag": true, "m_Label": "camp fire",
         "m_Mood": "Angry", "m_Size": [1, 2], "m_Offset": {"x": 1, "y": 0, "z": -1}, "m_Turn": [0, 0, 0, 1],
         "m_Tint": "#FF800040", "m_Curve": [[0, 0], [1, 2, 0.5, 0.5]], "m_Weights": [0.25, 0.75],
         "m_Drops": [{"m_Item": "Wood", "m_Count": 3, "m_Marker": "Camp/Fire"}, {"m_Item": "Stone"}],
         "m_Main": {"m_Item": "Flint"}, "m_Target": "Camp/Fire", "m_Partner": "Other",
         "m_Points": ["Other", null, "Camp"], "m_Spawn": "Crate", "m_Sound": "Chop"}}],
       "children": [{"name": "Fire", "active": false}]},
      {"name": "Other", "components": [{"type": "Sampler", "fields": {"m_Mood": 3}}]},
      {"template": "Crate", "name": "Supplies", "position": [5, 0, 0], "overrides": [
        {"component": "Sampler", "fields": {"m_Count": 7, "m_Partner": "Other"}},
        {"path": "Lid", "component": "Marker", "fields": {"m_Note": "open"}}]}
    ]})"),
              std::vector<std::string>{});

    LoadNow("Camp Scene");
    // Fire and Lid are children and don't count as roots. The roots keep the order of the file,
    // which the indexes below rely on.
    ASSERT_EQ(scenes().sceneRoots().size(), 3u);
    GameObject& camp = *scenes().sceneRoots()[0];
    GameObject& other = *scenes().sceneRoots()[1];
    GameObject& supplies = *scenes().sceneRoots()[2];
    EXPECT_EQ(camp.name(), "Camp");
    EXPECT_EQ(camp.tag(), "Player");
    // The layer is written by name and read back as its number.
    EXPECT_EQ(camp.layer(), 4);
    EXPECT_EQ(camp.transform().localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(camp.transform().localScale(), Vector3(2, 2, 2));
    // The tolerance leaves room for rounding in the conversion to and from Euler angles.
    EXPECT_NEAR(camp.transform().eulerAngles().y, 90.0f, 1e-3f);
    GameObject& fire = camp.transform().GetChild(0)->gameObject();
    EXPECT_FALSE(fire.activeSelf());

    const Sampler& s = *camp.GetComponent<Sampler>();
    EXPECT_FALSE(s.enabled());
    EXPECT_EQ(s.m_Speed, 2.5f);
    EXPECT_EQ(s.m_Count, -4);
    EXPECT_EQ(s.m_Small, 255);
    EXPECT_TRUE(s.m_Flag);
    EXPECT_EQ(s.m_Label, "camp fire");
    EXPECT_EQ(s.m_Mood, Mood::Angry);
    EXPECT_EQ(s.m_Size, Vector2(1, 2));
    EXPECT_EQ(s.m_Offset, Vector3(1, 0, -1));
    // The four numbers are x, y, z, w, so a last value of 1 means no rotation.
    EXPECT_EQ(s.m_Turn, Quaternion::identity());
    // The digits are read as red, green, blue, alpha: FF gives 1, 80 gives 128/255 and the final
    // 40 gives an alpha of 64/255. Reading alpha first would make it 1.
    EXPECT_FLOAT_EQ(s.m_Tint.r, 1.0f);
    EXPECT_FLOAT_EQ(s.m_Tint.g, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(s.m_Tint.a, 64.0f / 255.0f);
    ASSERT_EQ(s.m_Curve.length(), 2);
    EXPECT_FLOAT_EQ(s.m_Curve.keys()[1].inTangent, 0.5f);
    // The key [1, 2, 0.5, 0.5] starts with time 1 and value 2, so evaluating at 1 hits it exactly.
    EXPECT_FLOAT_EQ(s.m_Curve.Evaluate(1.0f), 2.0f);
    EXPECT_EQ(s.m_Weights, (std::vector<float>{0.25f, 0.75f}));
    ASSERT_EQ(s.m_Drops.size(), 2u);
    EXPECT_EQ(s.m_Drops[0].m_Item, "Wood");
    EXPECT_EQ(s.m_Drops[0].m_Count, 3);
    EXPECT_EQ(s.m_Drops[0].m_Marker.get(), &fire);
    EXPECT_EQ(s.m_Drops[1].m_Count, 1) << "a record field left out keeps its default";
    EXPECT_EQ(s.m_Main.m_Item, "Flint");
    EXPECT_EQ(s.m_Target.get(), &fire) << "references reach inactive objects too";
    // The text names an object, but the field holds a component, so the result is the Sampler
    // found on that object.
    EXPECT_EQ(s.m_Partner.get(), other.GetComponent<Sampler>());
    ASSERT_EQ(s.m_Points.size(), 3u);
    EXPECT_EQ(s.m_Points[0].get(), &other);
    // A null entry keeps its slot; dropping it would shift "Camp" to index 1.
    EXPECT_EQ(s.m_Points[1].get(), nullptr);
    EXPECT_EQ(s.m_Points[2].get(), &camp);
    EXPECT_EQ(s.m_Spawn.name, "Crate");
    EXPECT_EQ(s.m_Sound.name, "Chop");
    EXPECT_EQ(other.GetComponent<Sampler>()->m_Mood, Mood::Angry) << "enums by number";

    // The instance keeps the template's values except where the scene overrides them.
    EXPECT_EQ(supplies.name(), "Supplies");
    EXPECT_EQ(supplies.transform().position(), Vector3(5, 0, 0));
    const Sampler& crate = *supplies.GetComponent<Sampler>();
    EXPECT_EQ(crate.m_Count, 7);
    // An override is written in the scene, so its "Other" is looked up among the scene's objects,
    // unlike the template's own "Lid".
    EXPECT_EQ(crate.m_Partner.get(), other.GetComponent<Sampler>());
    GameObject& lid = supplies.transform().GetChild(0)->gameObject();
    EXPECT_EQ(crate.m_Target.get(), &lid) << "a template's own references stay inside the instance";
    EXPECT_EQ(lid.GetComponent<Marker>()->m_Note, "open");

    // A fresh crate shows whether the overrides leaked into the shared template: it must have
    // count 1 and "shut", not 7 and "open".
    GameObject* fresh = templates().Instantiate("Crate", Vector3(), Quaternion::identity());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetComponent<Sampler>()->m_Count, 1) << "an instance's overrides stay with the instance";
    EXPECT_EQ(fresh->transform().GetChild(0)->gameObject().GetComponent<Marker>()->m_Note, "shut");

    // Awake ran once for every built component, only after the whole scene existed.
    EXPECT_EQ(s.m_Awakes, 1);
    // The Sampler on Camp is disabled and this one enabled, yet both woke once: Awake doesn't
    // depend on the enabled flag.
    EXPECT_EQ(crate.m_Awakes, 1);
}

TEST_F(SceneLoadingTest, InstantiateByNameBuildsAFreshCopyWhoseReferencesPointInsideIt) {
    ASSERT_EQ(AddTemplates(kCrateTemplates), std::vector<std::string>{});
    GameObject* a = templates().Instantiate("Crate", Vector3(1, 0, 0), Quaternion::Euler(0, 180, 0));
    // The static form takes a TemplateRef instead of a plain name and must find the same
    // templates.
    GameObject* b = Templates::Instantiate(TemplateRef{"Crate"}, Vector3(2, 0, 0), Quaternion::identity());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->name(), "Crate(Clone)");
    EXPECT_EQ(a->transform().position(), Vector3(1, 0, 0));
    EXPECT_NEAR(a->transform().eulerAngles().y, 180.0f, 1e-3f);
    Sampler& sa = *a->GetComponent<Sampler>();
    EXPECT_EQ(sa.m_Target.get(), &a->transform().GetChild(0)->gameObject());
    EXPECT_EQ(b->GetComponent<Sampler>()->m_Target.get(), &b->transform().GetChild(0)->gameObject());
    EXPECT_EQ(sa.m_Awakes, 1);

    // An unknown name gives null and one logged error, not an exception, so callers have to check
    // the result.
    EXPECT_EQ(templates().Instantiate("Barrel", Vector3(), Quaternion::identity()), nullptr);
    EXPECT_EQ(log().errors(), std::vector<std::string>{"Instantiate: there is no template \"Barrel\""});

    // Copying a live object copies the designer fields, not the runtime state, and remaps inner references.
    sa.m_Speed = 9.0f;
    sa.m_RuntimeState = 5;
    sa.m_Partner = &sa;
    // One entry lies inside the hierarchy about to be copied and one outside, to tell remapped
    // references from kept ones.
    sa.m_Points = {a, b};
    GameObject& copy = engine().Instantiate(*a);
    const Sampler& sc = *copy.GetComponent<Sampler>();
    // Each instantiation appends its own suffix, so a copy of a clone carries two.
    EXPECT_EQ(copy.name(), "Crate(Clone)(Clone)");
    EXPECT_EQ(sc.m_Speed, 9.0f);
    EXPECT_EQ(sc.m_RuntimeState, 0);
    EXPECT_EQ(sc.m_Target.get(), &copy.transform().GetChild(0)->gameObject());
    EXPECT_EQ(sc.m_Partner.get(), &sc);
    EXPECT_EQ(sc.m_Points[0].get(), &copy);
    EXPECT_EQ(sc.m_Points[1].get(), b) << "a reference outside the copied hierarchy is kept";
    EXPECT_EQ(copy.transform().GetChild(0)->gameObject().GetComponent<Marker>()->m_Note, "shut");
    // The copy counts only its own Awake; had the source's count of 1 come along, this would read
    // 2.
    EXPECT_EQ(sc.m_Awakes, 1);
}

/// Asks for a scene load from inside Update, the way game code does.
class SceneSwitcher : public Component {
public:
    // Empty means that no load is wanted.
    std::string m_Next;
    int m_Updates = 0;
    void Update() override {
        ++m_Updates;
        if (!m_Next.empty()) {
            Engine::Current().System<SceneManager>().LoadScene(m_Next);
            // Cleared after the request, or the next Update would ask for the same scene again.
            m_Next.clear();
        }
    }
};

/// Says when it wakes and when it goes.
class Witness : public Component {
public:
    // Both calls write the object's name to the same log, so the order of teardown and wake-up
    // across two scenes shows in one list.
    void Awake() override { Log::Info("awake " + gameObject().name()); }
    void OnDestroy() override { Log::Info("destroy " + gameObject().name()); }
};

TEST_F(SceneLoadingTest, ALoadHappensAtTheStartOfTheNextFrameAndKeepsPersistentObjects) {
    // The scenes below name these two types by string, so they are registered before the scenes
    // are added.
    engine().System<ComponentRegistry>().Register<SceneSwitcher>();
    engine().System<ComponentRegistry>().Register<Witness>();
    ASSERT_EQ(AddScene(R"({"name": "Menu", "objects": [
        {"name": "Manager", "persistent": true, "components": [{"type": "Sampler"}]},
        {"name": "Switch", "components": [{"type": "SceneSwitcher"}, {"type": "Witness"}]}]})",
                       "data/scenes/menu.json"),
              std::vector<std::string>{});
    ASSERT_EQ(AddScene(R"({"name": "City", "objects": [{"name": "B", "components": [{"type": "Witness"}]},
                          {"name": "A"}, {"name": "C"}]})",
                       "data/scenes/city.json"),
              std::vector<std::string>{});
    ASSERT_TRUE(scenes().LoadScene("Menu"));
    RunFrames(1);
    EXPECT_EQ(scenes().activeSceneName(), "Menu");
    GameObject* manager = engine().Find("Manager");
    GameObject* switcher = engine().Find("Switch");
    ASSERT_TRUE(manager && switcher);
    SceneSwitcher& component = *switcher->GetComponent<SceneSwitcher>();

    component.m_Next = "City";
    // A failed request returns null and logs at once, without waiting for a frame, and must not
    // disturb the load that follows.
    const auto operation = scenes().LoadSceneAsync("Nowhere");
    EXPECT_EQ(operation, nullptr);
    EXPECT_EQ(log().errors(),
              std::vector<std::string>{"Scene 'Nowhere' couldn't be loaded: there is no scene of that name."});
    // SceneSwitcher asks for "City" during this frame's Update, so the swap is due only when the
    // next frame begins.
    RunFrames(1);
    EXPECT_TRUE(switcher->alive()) << "the old scene lives out the frame in which the load was asked for";
    EXPECT_EQ(scenes().activeSceneName(), "Menu");

    // A Ref reads as none once its object is gone, while the raw pointer would dangle after the
    // swap.
    const Ref<GameObject> old = switcher;
    // Leaves only what the swap itself logs for the comparison below.
    log().Clear();
    RunFrames(1);
    EXPECT_FALSE(old) << "the old scene is gone at the start of the next frame";
    EXPECT_EQ(log().infos(), (std::vector<std::string>{"destroy Switch", "awake B"}))
        << "the old scene is freed before the new one wakes";
    EXPECT_EQ(engine().Find("Manager"), manager) << "a persistent object survives";
    std::vector<std::string> names;
    for (const auto& root : scenes().sceneRoots()) {
        names.push_back(root->name());
    }
    // The order is that of the file, not alphabetical, and the persistent Manager isn't listed
    // among the new scene's roots.
    EXPECT_EQ(names, (std::vector<std::string>{"B", "A", "C"}));

    const auto reload = scenes().LoadSceneAsync("City");
    ASSERT_NE(reload, nullptr);
    // The operation is handed out before the work is done; even reloading the active scene waits
    // for the next frame.
    EXPECT_FALSE(reload->isDone);
    RunFrames(1);
    EXPECT_TRUE(reload->isDone);
    EXPECT_EQ(reload->progress, 1.0f);
}

TEST(ObjectScopeTest, PathsNameOneObjectFromTheScopesStart) {
    Engine engine;
    GameObject& root = engine.CreateGameObject("Root");
    GameObject& arm = engine.CreateGameObject("Arm");
    GameObject& hand = engine.CreateGameObject("Hand");
    GameObject& twin1 = engine.CreateGameObject("Twin");
    GameObject& twin2 = engine.CreateGameObject("Twin");
    arm.transform().SetParent(&root.transform());
    hand.transform().SetParent(&arm.transform());
    twin1.transform().SetParent(&root.transform());
    twin2.transform().SetParent(&root.transform());
    std::string problem;
    // A template scope starts below its root: the empty path is the root itself and "Arm/Hand"
    // leaves out "Root".
    const ObjectScope inside = ObjectScope::ForTemplate(root);
    EXPECT_EQ(inside.Resolve("", problem), &root);
    EXPECT_EQ(inside.Resolve("Arm/Hand", problem), &hand);
    // Two siblings share this name, so the lookup refuses to choose and explains why in the
    // problem text.
    EXPECT_EQ(inside.Resolve("Twin", problem), nullptr);
    EXPECT_EQ(problem, "\"Twin\" names more than one object");
    EXPECT_EQ(inside.Resolve("Arm/Foot", problem), nullptr);
    // The message quotes the whole path, though only the last part, "Foot", is missing.
    EXPECT_EQ(problem, "no object \"Arm/Foot\"");
    // A scene scope starts at a list of roots, so a path begins with a root's name and an empty
    // path names nothing.
    const ObjectScope scene = ObjectScope::ForScene({&root});
    EXPECT_EQ(scene.Resolve("Root/Arm", problem), &arm);
    EXPECT_EQ(scene.Resolve("", problem), nullptr);
}

} // namespace
} // namespace kindling::test

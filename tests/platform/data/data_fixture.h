#pragma once

#include "platform/data/asset_catalog.h"
#include "platform/data/component_registry.h"
#include "platform/data/data_folder.h"
#include "platform/data/scene_manager.h"
#include "platform/data/template_library.h"
#include "support/engine_fixture.h"

#include <span>

namespace kindling::test {

enum class Mood { Calm = 0, Angry = 3 };
inline std::span<const EnumName> EnumNamesOf(Mood) {
    static constexpr EnumName kNames[] = {{"Calm", 0}, {"Angry", 3}};
    return kNames;
}

struct SoundAsset {
    static constexpr const char* kAssetKind = "AudioClip";
};

/// A plain record inside a component, with a reference of its own.
struct Drop {
    std::string m_Item;
    int m_Count = 1;
    Ref<GameObject> m_Marker;

    static void DescribeFields(RecordFields<Drop>& fields) {
        fields.Field("m_Item", &Drop::m_Item).Field("m_Count", &Drop::m_Count).Field("m_Marker", &Drop::m_Marker);
    }
};

/// A component with a designer field of every kind, and some state that is not designer data.
class Sampler : public Component {
public:
    float m_Speed = 1.0f;
    int m_Count = 0;
    uint8_t m_Small = 0;
    bool m_Flag = false;
    std::string m_Label;
    Mood m_Mood = Mood::Calm;
    Vector2 m_Size;
    Vector3 m_Offset;
    Quaternion m_Turn;
    Color m_Tint;
    AnimationCurve m_Curve;
    std::vector<float> m_Weights;
    std::vector<Drop> m_Drops;
    Drop m_Main;
    Ref<GameObject> m_Target;
    Ref<Sampler> m_Partner;
    std::vector<Ref<GameObject>> m_Points;
    TemplateRef m_Spawn;
    AssetRef<SoundAsset> m_Sound;

    int m_Awakes = 0;
    int m_RuntimeState = 0;

    void Awake() override { ++m_Awakes; }

    static void DescribeFields(ComponentFields<Sampler>& f) {
        f.Field("m_Speed", &Sampler::m_Speed)
            .Field("m_Count", &Sampler::m_Count)
            .Field("m_Small", &Sampler::m_Small)
            .Field("m_Flag", &Sampler::m_Flag)
            .Field("m_Label", &Sampler::m_Label)
            .Field("m_Mood", &Sampler::m_Mood)
            .Field("m_Size", &Sampler::m_Size)
            .Field("m_Offset", &Sampler::m_Offset)
            .Field("m_Turn", &Sampler::m_Turn)
            .Field("m_Tint", &Sampler::m_Tint)
            .Field("m_Curve", &Sampler::m_Curve)
            .Field("m_Weights", &Sampler::m_Weights)
            .Field("m_Drops", &Sampler::m_Drops)
            .Field("m_Main", &Sampler::m_Main)
            .Field("m_Target", &Sampler::m_Target)
            .Field("m_Partner", &Sampler::m_Partner)
            .Field("m_Points", &Sampler::m_Points)
            .Field("m_Spawn", &Sampler::m_Spawn)
            .Field("m_Sound", &Sampler::m_Sound);
    }
};

/// A component with one public designer field.
class Marker : public Component {
public:
    std::string m_Note;
    template <typename Fields>
    static void DescribeFields(Fields& fields) {
        fields.Field("m_Note", &Marker::m_Note);
    }
};

/// An engine with the sample components registered and designer data added from text.
class DataTest : public EngineTest {
protected:
    DataTest() {
        ComponentRegistry& registry = engine().System<ComponentRegistry>();
        registry.Register<Sampler>();
        registry.Register<Marker>();
        engine().System<AssetCatalog>().Add("AudioClip", "Chop");
    }

    TemplateLibrary& templates() { return engine().System<TemplateLibrary>(); }
    SceneManager& scenes() { return engine().System<SceneManager>(); }

    /// Adds a templates file and checks it; the errors found.
    std::vector<std::string> AddTemplates(const std::string& text, const std::string& file = "data/templates/t.json") {
        DataErrors errors;
        if (const auto doc = DataFolder::ParseJson(text, file, errors)) {
            templates().AddDocument(*doc, file, errors);
        }
        templates().CheckAll(errors);
        return errors.lines();
    }
    /// Adds a scene file and checks it; the errors found.
    std::vector<std::string> AddScene(const std::string& text, const std::string& file = "data/scenes/s.json") {
        DataErrors errors;
        if (const auto doc = DataFolder::ParseJson(text, file, errors)) {
            scenes().AddDocument(*doc, file, errors);
        }
        scenes().CheckAll(errors);
        return errors.lines();
    }
    /// Loads the scene at once, as the start of a frame would.
    void LoadNow(const std::string& name) {
        ASSERT_TRUE(scenes().LoadScene(name));
        scenes().LoadPending();
    }
};

} // namespace kindling::test

// Feeds arbitrary bytes to the designer-data loaders: the first byte picks what the rest is read as (a scene, a
// templates file, a localisation table, the input axes or an input script); whatever loads is then built and run
// for a few frames. Nothing may crash, hang or leak, whatever the bytes.
#include "platform/data/asset_catalog.h"
#include "platform/data/component_registry.h"
#include "platform/data/data_folder.h"
#include "platform/data/scene_manager.h"
#include "platform/data/template_library.h"
#include "platform/engine/engine.h"
#include "platform/input/input_layer.h"
#include "platform/input/input_script.h"
#include "platform/localisation/localisation.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace {

using namespace kindling;

// Gives Everything an enum field, so that names such as "High" can be read from the data.
enum class Tone { Low = 0, High = 1 };
// The argument only selects the overload by type; its value is not used. The table is static
// because the returned span points into it.
std::span<const EnumName> EnumNamesOf(Tone) {
    static constexpr EnumName kNames[] = {{"Low", 0}, {"High", 1}};
    return kNames;
}

// Carries no data, only the asset kind, which is the same string the harness adds "Chop" under in
// the catalog.
struct Clip {
    static constexpr const char* kAssetKind = "AudioClip";
};

// Used by Everything both on its own and in a list, so records holding a list and an object
// reference are read at two depths.
struct Entry {
    std::string m_Name;
    std::vector<int> m_Counts;
    Ref<GameObject> m_At;
    static void DescribeFields(RecordFields<Entry>& f) {
        f.Field("m_Name", &Entry::m_Name).Field("m_Counts", &Entry::m_Counts).Field("m_At", &Entry::m_At);
    }
};

// Has a field of each sort the harness wants read from hostile or broken data. A new member must
// also be listed in DescribeFields to be filled from a document.
class Everything : public Component {
public:
    float m_F = 0.0f;
    int m_I = 0;
    uint16_t m_U = 0;
    bool m_B = false;
    std::string m_S;
    Tone m_E = Tone::Low;
    Vector2 m_V2;
    Vector3 m_V3;
    Quaternion m_Q;
    Color m_C;
    AnimationCurve m_Curve;
    std::vector<Entry> m_Entries;
    Entry m_Entry;
    Ref<GameObject> m_Object;
    Ref<Everything> m_Other;
    TemplateRef m_Template;
    AssetRef<Clip> m_Clip;

    // m_I counts only while a template is set, and it starts from the loaded value: from 0 the
    // first copy comes on the seventh call, from 6 on the first. A template may name itself, so
    // copies can make further copies.
    void Update() override {
        if (!m_Template.empty() && ++m_I % 7 == 0) {
            Engine::Current().System<TemplateLibrary>().Instantiate(m_Template, m_V3, m_Q);
        }
    }

    static void DescribeFields(ComponentFields<Everything>& f) {
        f.Field("m_F", &Everything::m_F)
            .Field("m_I", &Everything::m_I)
            .Field("m_U", &Everything::m_U)
            .Field("m_B", &Everything::m_B)
            .Field("m_S", &Everything::m_S)
            .Field("m_E", &Everything::m_E)
            .Field("m_V2", &Everything::m_V2)
            .Field("m_V3", &Everything::m_V3)
            .Field("m_Q", &Everything::m_Q)
            .Field("m_C", &Everything::m_C)
            .Field("m_Curve", &Everything::m_Curve)
            .Field("m_Entries", &Everything::m_Entries)
            .Field("m_Entry", &Everything::m_Entry)
            .Field("m_Object", &Everything::m_Object)
            .Field("m_Other", &Everything::m_Other)
            .Field("m_Template", &Everything::m_Template)
            .Field("m_Clip", &Everything::m_Clip);
    }
};

// A valid template loaded before the fuzzed text, so that the text has a "Box" to refer to. Its
// m_Object names the child "Lid", which exercises a reference inside the template.
constexpr const char* kTemplates = R"({"templates": [
  {"name": "Box", "components": [{"type": "Everything", "fields": {"m_Object": "Lid"}}], "children": [{"name": "Lid"}]}
]})";

} // namespace

// Each input gets its own engine, so nothing held in memory carries over and a failing input can
// be replayed alone. The errors are collected but not examined, because rejecting bad data is a
// normal outcome.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Without a first byte there is nothing to choose the loader by.
    if (size == 0) {
        return 0;
    }
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    // A scene with a navigation block bakes and caches its mesh: keep that out of the user's own data folder.
    EngineSettings settings;
    settings.saveFolder = (std::filesystem::temp_directory_path() / "kindling-fuzz-saves").string();
    Engine engine(settings);
    engine.log().SetEchoToStderr(false);
    // The component type must be registered before the base template below, which uses it by name.
    engine.System<ComponentRegistry>().Register<Everything>();
    engine.System<AssetCatalog>().Add("AudioClip", "Chop");
    DataErrors errors;
    TemplateLibrary& templates = engine.System<TemplateLibrary>();
    if (const auto base = DataFolder::ParseJson(kTemplates, "data/templates/base.json", errors)) {
        templates.AddDocument(*base, "data/templates/base.json", errors);
    }

    // Parses the text under the file name each case gives it. A failed parse yields an empty
    // result, and the case then does nothing more.
    const auto document = [&](const char* file) { return DataFolder::ParseJson(text, file, errors); };
    // In a seed typed as text, the digit '2' is byte 50 and picks the scene case, while '1' is 49
    // and picks the input script.
    switch (data[0] % 5) {
    case 0:
        if (const auto doc = document("data/scenes/fuzz.json")) {
            SceneManager& scenes = engine.System<SceneManager>();
            scenes.AddDocument(*doc, "data/scenes/fuzz.json", errors);
            scenes.CheckAll(errors);
            // The loader may have refused the scene, so front() is only reached when the list has
            // an entry.
            if (!scenes.scenes().empty()) {
                scenes.LoadScene(scenes.scenes().front()->name);
                // Long enough for a counter in Update that starts at 0 to pass 7 and 14, so
                // templates are also instantiated while the scene runs.
                engine.RunFrames(15);
            }
        }
        break;
    case 1:
        if (const auto doc = document("data/templates/fuzz.json")) {
            templates.AddDocument(*doc, "data/templates/fuzz.json", errors);
            templates.CheckAll(errors);
            for (const auto& entry : templates.templates()) {
                // A template that cannot be built gives null and is skipped. A built one is cloned
                // again, which copies a live object as well as a template.
                if (GameObject* copy = templates.Instantiate(entry->name, Vector3(), Quaternion::identity())) {
                    engine.Instantiate(*copy);
                }
            }
            engine.RunFrames(8);
        }
        break;
    case 2:
        if (const auto doc = document("data/localisation/fuzz.json")) {
            Localisation& localisation = engine.System<Localisation>();
            localisation.AddDocument(*doc, "data/localisation/fuzz.json", errors);
            // Looks up one fixed key, whether or not the loaded table contains it.
            localisation.Translate("Gameplay Menu/Far");
        }
        break;
    case 3: {
        InputLayer& input = engine.System<InputLayer>();
        if (const auto doc = document("data/input/axes.json")) {
            std::vector<AxisDefinition> axes;
            FieldReadContext context{errors};
            ReadFieldValue(*doc, axes, context, DataPlace("data/input/axes.json"));
            input.SetAxes(std::move(axes));
            // Holds a key down during the frames, so that axes bound to it have input to work on.
            input.SetKey(KeyCode::D, true);
            engine.RunFrames(3);
        }
        break;
    }
    // Only remainder 4 arrives here.
    default: {
        auto script = InputScript::Parse(text, "fuzz.txt", 1.0f / 60.0f, errors);
        InputLayer& input = engine.System<InputLayer>();
        // The script is moved into the backend only after its axes have been checked against the
        // input layer, so a rejected script never drives a frame.
        if (script && script->CheckAxes(input, errors)) {
            input.SetBackend(std::make_unique<ScriptedInput>(std::move(*script)));
            engine.RunFrames(20);
        }
        break;
    }
    }
    return 0;
}

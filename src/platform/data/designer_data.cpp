/*
 * Loads the designer data folder into the engine's systems in a fixed order and reports whether
 * that went without errors. Layer names come first, then the asset and system tables, the caller's
 * own tables, templates and scenes. A walk over the folder then parses the JSON files that no
 * loader claimed, and the templates and scenes are checked last. All steps share one DataErrors
 * and carry on after a problem, so a single run can report faults from many files.
 */
#include "platform/data/designer_data.h"

#include "platform/animation/animation_system.h"
#include "platform/audio/audio_system.h"
#include "platform/data/asset_catalog.h"
#include "platform/data/component_registry.h"
#include "platform/data/data_folder.h"
#include "platform/data/scene_manager.h"
#include "platform/data/template_library.h"
#include "platform/engine/engine.h"
#include "platform/input/input_layer.h"
#include "platform/localisation/localisation.h"
#include "platform/physics/physics_assets.h"
#include "platform/render/render_system.h"

#include <algorithm>
#include <filesystem>

namespace kindling {

// Works in two passes: the entries are first checked against the engine's layer table as it stood
// before the file, then the accepted names are set. A bad entry is reported and skipped, and the
// good ones still take effect.
void LoadLayerNames(Engine& engine, const DataFolder& folder, DataErrors& errors) {
    constexpr const char* kFile = "layers.json";
    if (!folder.Contains(kFile)) {
        return;
    }
    const auto document = folder.ReadJson(kFile, errors);
    if (!document) {
        return;
    }
    const DataPlace place(DataFolder::DisplayName(kFile));
    // With exactly one member and "layers" present, no other key can exist. The contains test also
    // has to come before the const lookups of "layers", which need the key to be there.
    if (!document->is_object() || document->size() != 1 || !document->contains("layers") ||
        !(*document)["layers"].is_object()) {
        errors.Add(place, "expected an object with only an object \"layers\" of names and indices");
        return;
    }
    std::string names[LayerTable::kCount];
    for (const auto& [name, index] : (*document)["layers"].items()) {
        const DataPlace at = place.Field("layers").Field(name);
        // The type test comes first, so 3.0 is refused as a float. An unsigned value too large for
        // int64_t turns negative in the conversion and fails the lower bound, so the cast to int
        // below only sees a small index.
        if (!index.is_number_integer() || index.get<int64_t>() < 0 || index.get<int64_t>() >= LayerTable::kCount) {
            errors.Add(at, "expected a layer index from 0 to 31, not " + DescribeJsonValue(index));
            continue;
        }
        const int layer = static_cast<int>(index.get<int64_t>());
        const std::string& builtIn = engine.layers().LayerToName(layer);
        const int existing = engine.layers().NameToLayer(name);
        if (name.empty()) {
            errors.Add(at, "a layer needs a name");
        } else if (existing >= 0 && existing != layer) {
            // The same name with the same index passes, so a file may repeat a layer the engine
            // already has.
            errors.Add(at, "\"" + name + "\" is already layer " + std::to_string(existing));
        } else if (!names[layer].empty()) {
            // JSON objects are walked in key order, so with "Water": 4 and "Lava": 4, Lava takes
            // the layer and Water is reported.
            errors.Add(at, "layer " + std::to_string(layer) + " is already named \"" + names[layer] + "\"");
        } else if (!builtIn.empty() && builtIn != name) {
            errors.Add(at, "layer " + std::to_string(layer) + " is the built-in layer \"" + builtIn + "\"");
        } else {
            names[layer] = name;
        }
    }
    for (int layer = 0; layer < LayerTable::kCount; ++layer) {
        // Layers the file leaves out keep the name they have.
        if (!names[layer].empty()) {
            engine.layers().SetName(layer, names[layer]);
        }
    }
}

namespace {

/// Content tables that no loader of the engine reads yet are still read once, so a syntax error or a key given twice
/// in any of them shows at start-up (the tables loaded above the engine are left to their loaders). The same walk
/// reports what no loader would ever read: a link to a folder (never followed), a folder inside one whose files are
/// loaded one level deep, and a FIFO or device (never opened for reading, so it cannot hold start-up).
void CheckOtherTables(const DataFolder& folder, std::span<const DesignerTable> tables, DataErrors& errors) {
    std::error_code error;
    // Resolving "." gives the canonical root, which the relative paths below are measured from.
    const auto root = folder.Resolve(".");
    if (!root) {
        return;
    }
    const auto isFlatFolder = [](const std::string& name) {
        return name == TemplateLibrary::kFolder || name == SceneManager::kFolder || name == Localisation::kFolder ||
               name == AudioSystem::kFolder || name == AnimationSystem::kFolder || name == RenderSystem::kFolder;
    };
    std::vector<std::string> files;
    for (auto it = std::filesystem::recursive_directory_iterator(*root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // Lexically: a link is named where it stands, not where it leads.
        const std::string relative = it->path().lexically_relative(*root).generic_string();
        const std::string display = DataFolder::DisplayName(relative);
        // For a file directly in the root there is no slash, so folderName becomes the whole file
        // name.
        const bool nested = relative.find('/') != std::string::npos;
        const std::string folderName = relative.substr(0, relative.find('/'));
        std::error_code status;
        // Links are tested before plain folders because is_directory follows a link and would
        // accept both.
        if (it->is_symlink(status) && it->is_directory(status)) {
            errors.AddLine(display + ": a link to a folder is not followed (put the files themselves here)");
            continue;
        }
        if (it->is_directory(status)) {
            // One slash means the folder sits directly inside a flat one: "a/b" is reported if "a"
            // is flat, and its contents are then skipped, so "a/b/c" is never visited.
            if (nested && relative.find('/') == relative.rfind('/') && isFlatFolder(folderName)) {
                errors.AddLine(display + ": a folder here is not read (only the .json files directly in data/" +
                               folderName + " are)");
                it.disable_recursion_pending();
            }
            continue;
        }
        // A link whose target is gone does not exist by this test, so it goes on to the extension
        // check.
        if (it->exists(status) && !it->is_regular_file(status)) {
            errors.AddLine(display + ": " + DataFolder::kNotRegular);
            continue;
        }
        if (it->path().extension() != ".json") {
            continue;
        }
        // These files are read by their own loaders, and parsing them here would only repeat the
        // work and the errors. In a flat folder this covers just the files directly inside, with
        // one slash in their path.
        const bool loaded = relative == "layers.json" || relative == AssetCatalog::kFileName ||
                            relative == InputLayer::kAxesFile || relative == TouchControls::kFile ||
                            (relative.find('/') == relative.rfind('/') && isFlatFolder(folderName));
        const bool loadedAbove = std::any_of(tables.begin(), tables.end(),
                                             [&](const DesignerTable& table) { return relative == table.file; });
        if (!loaded && !loadedAbove) {
            files.push_back(relative);
        }
    }
    // Directory iteration has no set order; sorting gives the errors the same order on each run.
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        // The parsed document is dropped, as only the errors matter here.
        folder.ReadJson(file, errors);
    }
}

} // namespace

bool LoadDesignerData(Engine& engine, DataErrors& errors) {
    return LoadDesignerData(engine, errors, {});
}

bool LoadDesignerData(Engine& engine, DataErrors& errors, std::span<const DesignerTable> tables) {
    const std::string& root = engine.settings().dataFolder;
    const DataFolder folder(root.empty() ? DataFolder::BesideProgram() : root);
    // A missing folder ends the load before any table is read.
    if (!folder.exists()) {
        errors.AddLine("the data folder \"" + folder.root() + "\" does not exist");
        return false;
    }
    // Reports are compared, not distinct lines, so a repeat of an error already in the caller's
    // list still makes this load fail.
    const size_t before = errors.reports();
    engine.System<ComponentRegistry>();
    LoadLayerNames(engine, folder, errors);
    engine.System<AssetCatalog>().Load(folder, errors);
    engine.System<PhysicsAssets>().CheckCatalogue(errors);
    engine.System<InputLayer>().LoadAxes(folder, errors);
    engine.System<InputLayer>().touchControls().Load(folder, engine.System<InputLayer>(), errors);
    engine.System<Localisation>().Load(folder, errors);
    // Templates and scenes name clips, controllers, meshes and materials, so these tables come first.
    engine.System<AudioSystem>().LoadTables(folder, errors);
    engine.System<AnimationSystem>().LoadTables(folder, errors);
    engine.System<RenderSystem>().LoadTables(folder, errors);
    // The caller's tables are loaded after the engine's own and before templates and scenes.
    for (const DesignerTable& table : tables) {
        table.load(engine, folder, errors);
    }
    TemplateLibrary& templates = engine.System<TemplateLibrary>();
    templates.Load(folder, errors);
    SceneManager& scenes = engine.System<SceneManager>();
    scenes.Load(folder, errors);
    CheckOtherTables(folder, tables, errors);
    // Both checks wait until templates and scenes have been loaded, and must stay above the return
    // so that their errors count in the result.
    templates.CheckAll(errors);
    scenes.CheckAll(errors);
    return errors.reports() == before;
}

} // namespace kindling

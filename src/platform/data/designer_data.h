#pragma once

#include "platform/data/data_errors.h"

#include <span>

namespace kindling {

class DataFolder;
class Engine;

/// Loads and checks all of the engine's designer data from its data folder: the layer names (layers.json), the
/// asset catalogue (assets.json), the input axes (input/axes.json), the touch controls
/// (input/touch_controls.json), the localisation tables, the audio, animation
/// and render tables (meshes and materials), the templates and
/// the scenes; every other JSON file in the folder is read once for its syntax. Templates and scenes are built once on
/// trial so that every error in them is found now. Each error is one line naming the file and the place; the result is
/// true when there was none.
bool LoadDesignerData(Engine& engine, DataErrors& errors);

/// A content table whose loader lives above the engine (the game's input set, its item database): a file inside
/// the data folder and the function that reads and checks it.
struct DesignerTable {
    const char* file;
    void (*load)(Engine& engine, const DataFolder& folder, DataErrors& errors);
};

/// As above, and each of `tables` is loaded by its own loader after the engine's tables and before the templates;
/// their files are not read a second time for their syntax.
bool LoadDesignerData(Engine& engine, DataErrors& errors, std::span<const DesignerTable> tables);

/// Reads data/layers.json: {"layers": {"<name>": <index 0..31>, ...}}. A missing file keeps the built-in names.
void LoadLayerNames(Engine& engine, const DataFolder& folder, DataErrors& errors);

} // namespace kindling

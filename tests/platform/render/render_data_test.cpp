/*
 * Checks how render data travels from JSON and OBJ text into the render system's tables and into
 * the components of live objects. The fixture fills the material table first. The tests then load
 * a scene, templates full of mistakes or a data folder on disk, or build an object by hand, and
 * look at what the components and tables report. Loading problems are gathered as lines of file,
 * place and reason rather than stopping the load. The tests compare whole lists of them, so the
 * wording, the order and the number of messages are all fixed here.
 */
#include "../data/data_fixture.h"
#include "platform/data/data_folder.h"
#include "platform/render/camera.h"
#include "platform/render/decal.h"
#include "platform/render/light.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_system.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace kindling::test {
namespace {

// GoogleTest builds a new fixture for each test, so each one starts with Stone and Glass in the
// material table and with what DataTest sets up. Other tests lean on those two names: the scene
// refers to them, and the table test needs Stone to be taken already.
class RenderDataTest : public DataTest {
protected:
    RenderDataTest() {
        DataErrors errors;
        // The two entries cover both ways to write a colour, as an array of numbers and as a hex
        // string. Stone leaves out texture and mode, which shows that both are optional.
        render().LoadMaterials(nlohmann::json::parse(R"({"materials": [
            {"name": "Stone", "color": [0.5, 0.5, 0.45, 1]},
            {"name": "Glass", "color": "#80C0FF40", "texture": "Glass Streaks", "mode": "Transparent"}
        ]})"),
                               "data/render/materials.json", errors);
        // This has to be an EXPECT, because the ASSERT macros return from the function and cannot
        // be used in a constructor.
        EXPECT_TRUE(errors.empty());
    }
    RenderSystem& render() { return engine().System<RenderSystem>(); }
};

TEST_F(RenderDataTest, RenderersCamerasAndLightsReadTheirFieldsFromAScene) {
    // AddScene returns the error lines, so an empty vector means that each field was accepted.
    // Window lists a named material, one written in place and another named one, to cover both
    // forms in a single array.
    ASSERT_EQ(AddScene(R"({"name": "Look", "objects": [
      {"name": "Eye", "tag": "MainCamera", "components": [{"type": "Camera",
        "fields": {"m_FieldOfView": 75, "m_NearClipPlane": 0.1, "m_Rect": [0, 0, 0.5, 1], "m_Depth": 2}}]},
      {"name": "Lamp", "components": [{"type": "Light",
        "fields": {"m_Type": "Spot", "m_Color": "#FFCC88", "m_Intensity": 2, "m_Range": 8, "m_SpotAngle": 40}}]},
      {"name": "Window", "components": [{"type": "MeshFilter", "fields": {"m_Mesh": "Quad"}},
        {"type": "MeshRenderer", "fields": {"m_Materials": ["Glass", {"color": [1, 0, 0, 0.5], "mode": "Transparent"}, "Stone"]}}]},
      {"name": "Tracer", "components": [{"type": "LineRenderer",
        "fields": {"m_Positions": [[0, 0, 0], [0, 0, 10]], "m_StartWidth": 0.05, "m_EndWidth": 0}}]},
      {"name": "Hole", "components": [{"type": "Decal", "fields": {"m_Size": [0.1, 0.1], "m_Materials": ["Stone"]}}]},
      {"name": "Sparks", "components": [{"type": "ParticleSystem",
        "fields": {"m_EmissionCount": 12, "m_StartLifetime": 0.4, "m_PlayOnAwake": false}}]}
    ]})"),
              std::vector<std::string>{});
    LoadNow("Look");

    // Eye is the scene's one camera and carries the MainCamera tag. The check for null must stop
    // the test, since the lines below go through the pointer.
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->fieldOfView(), 75.0f);
    // 0.1 has no exact binary form, so this allows a few units of rounding. 75, 0.5 and 2 are
    // exact in a float and can be compared with plain equality.
    EXPECT_FLOAT_EQ(camera->nearClipPlane(), 0.1f);
    EXPECT_EQ(camera->rect(), Rect(0, 0, 0.5f, 1));
    EXPECT_EQ(camera->depth(), 2.0f);

    const Light* lamp = engine().Find("Lamp")->GetComponent<Light>();
    EXPECT_EQ(lamp->type(), LightType::Spot);
    EXPECT_EQ(lamp->intensity(), 2.0f);
    EXPECT_EQ(lamp->spotAngle(), 40.0f);

    MeshRenderer* window = engine().Find("Window")->GetComponent<MeshRenderer>();
    // The scene sets the mesh on the MeshFilter, yet it is read here through the MeshRenderer of
    // the same object, so the two must stay connected.
    ASSERT_NE(window->mesh(), nullptr);
    EXPECT_EQ(window->mesh()->name, "Quad");
    ASSERT_EQ(window->materials().size(), 3u);
    EXPECT_EQ(window->materials()[0].name, "Glass");
    EXPECT_EQ(window->materials()[0].texture, "Glass Streaks");
    EXPECT_TRUE(window->materials()[0].transparent());
    EXPECT_EQ(window->materials()[1].color, Color(1, 0, 0, 0.5f));
    // A material written in place has no entry in the table and keeps an empty name.
    EXPECT_EQ(window->materials()[1].name, "");
    EXPECT_EQ(window->materials()[2], *render().FindMaterial("Stone"));

    // A renderer's materials are its own: colouring them leaves the shared table and other renderers alone.
    window->SetColor(Color::green());
    // SetColor takes no slot number. Checking the last of three slots shows that it reaches beyond
    // the first.
    EXPECT_EQ(window->materials()[2].color, Color::green());
    EXPECT_EQ(render().FindMaterial("Stone")->color, Color(0.5f, 0.5f, 0.45f, 1));
    EXPECT_EQ(engine().Find("Hole")->GetComponent<Decal>()->material()->color, Color(0.5f, 0.5f, 0.45f, 1));

    EXPECT_EQ(engine().Find("Tracer")->GetComponent<LineRenderer>()->positionCount(), 2);
    const ParticleSystem* sparks = engine().Find("Sparks")->GetComponent<ParticleSystem>();
    EXPECT_EQ(sparks->emissionCount(), 12);
    // Both counts are taken before Instantiate below, so they cover the scene's own objects alone.
    EXPECT_EQ(render().renderers().size(), 3u);
    EXPECT_EQ(render().lights().size(), 1u);

    // A copy has the designer fields, materials included.
    GameObject& copy = engine().Instantiate(*engine().Find("Window"));
    // The window was turned green above, so equality means that the copy takes the materials as
    // they are now, not as the scene file gave them.
    EXPECT_EQ(copy.GetComponent<MeshRenderer>()->materials(), window->materials());
    // This compares pointers: the original and its copy share one mesh object.
    EXPECT_EQ(copy.GetComponent<MeshRenderer>()->mesh(), window->mesh());
}

// One bad value must not hide the next. Five lines come from a single m_Materials array, and the
// second template is still read after the first has failed. Each place is spelled out down to the
// array index and key, such as m_Materials[2].color.
TEST_F(RenderDataTest, WrongTypesAndUnknownNamesAreErrorsAtTheirPlace) {
    // A value of the right JSON type with an unknown name ("Teapot") and a value of the wrong type
    // (5) get different messages. "Glass" is a known material but no RenderMode, so it fails as a
    // mode. Offending values are quoted as compact JSON, hence [0,0,1] without spaces.
    EXPECT_EQ(
        AddTemplates(R"({"templates": [{"name": "Broken", "components": [
          {"type": "MeshFilter", "fields": {"m_Mesh": "Teapot"}},
          {"type": "MeshRenderer", "fields": {"m_Materials": ["Marble", 3, {"color": "pink"}, {"mode": "Glass"}, {"shine": 1}]}},
          {"type": "Camera", "fields": {"m_Rect": [0, 0, 1]}},
          {"type": "Light", "fields": {"m_Type": "Sun"}}
        ]}, {"name": "Also", "components": [{"type": "MeshFilter", "fields": {"m_Mesh": 5}}]}]})"),
        (std::vector<std::string>{
            "data/templates/t.json: templates[0].components[0].fields.m_Mesh: unknown Mesh \"Teapot\"",
            "data/templates/t.json: templates[0].components[1].fields.m_Materials[0]: unknown Material \"Marble\"",
            "data/templates/t.json: templates[0].components[1].fields.m_Materials[1]: expected a material's name or "
            "an object of \"color\", \"texture\" and \"mode\", not 3",
            "data/templates/t.json: templates[0].components[1].fields.m_Materials[2].color: expected Color, not "
            "\"pink\"",
            "data/templates/t.json: templates[0].components[1].fields.m_Materials[3].mode: unknown RenderMode "
            "\"Glass\" (known: Opaque, Transparent)",
            "data/templates/t.json: templates[0].components[1].fields.m_Materials[4].shine: unknown key \"shine\" "
            "of a material",
            "data/templates/t.json: templates[0].components[2].fields.m_Rect: expected Rect, not [0,0,1]",
            "data/templates/t.json: templates[0].components[3].fields.m_Type: unknown LightType \"Sun\" (known: "
            "Spot, Directional, Point)",
            "data/templates/t.json: templates[1].components[0].fields.m_Mesh: expected Mesh, not 5",
        }));
}

TEST_F(RenderDataTest, MaterialTablesAndMeshFilesLoadFromTheDataFolder) {
    TemporaryFolder data;
    std::filesystem::create_directories(data / "meshes");
    std::filesystem::create_directories(data / "render");
    // OBJ faces count vertices from 1, so four positions and four faces make a closed tetrahedron
    // of 4 triangles. Each temporary stream closes at the end of its statement, which puts the
    // text on disk before LoadTables reads it.
    std::ofstream(data / "meshes/rock.obj")
        << "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n";
    std::ofstream(data / "meshes/broken.obj") << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n";
    // A mesh is named after its file, and the name Box is in use before any folder is loaded.
    std::ofstream(data / "meshes/Box.obj") << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    // Three entries fail in different ways: a name already taken by the fixture, no name, and an
    // unknown key. Bark comes last to show that a good entry after them still loads.
    std::ofstream(data / "render/more.json") << R"({"materials": [{"name": "Stone"}, {"color": [1, 1, 1]},
        {"name": "Moss", "color": [0.2, 0.5, 0.1], "gloss": 1}, {"name": "Bark", "color": [0.4, 0.3, 0.2]}]})";
    DataErrors errors;
    render().LoadTables(DataFolder(data.path()), errors);
    // Mesh errors come before material errors, and files stand in order of name. Folder iteration
    // in the standard library promises no order, so the list must not depend on it.
    EXPECT_EQ(errors.lines(),
              (std::vector<std::string>{
                  "data/meshes/Box.obj: the mesh \"Box\" is already defined",
                  "data/meshes/broken.obj: line 4: face index 9 is out of range (3 positions so far)",
                  "data/render/more.json: materials[0].name: the material \"Stone\" is already defined",
                  "data/render/more.json: materials[1]: expected an object with the material's \"name\"",
                  "data/render/more.json: materials[2].gloss: unknown key \"gloss\" of a material",
              }));
    ASSERT_NE(render().FindMesh("rock"), nullptr);
    EXPECT_EQ(render().FindMesh("rock")->triangleCount(), 4u);
    // A file with a bad face yields no mesh at all, not a partial one.
    EXPECT_EQ(render().FindMesh("broken"), nullptr);
    EXPECT_EQ(render().FindMesh("Box")->name, "Box");
    // One unknown key rejects the whole material, even though its name and colour are valid.
    EXPECT_EQ(render().FindMaterial("Moss"), nullptr);
    ASSERT_NE(render().FindMaterial("Bark"), nullptr);
    // The file gives three numbers, and the missing alpha becomes 1.
    EXPECT_EQ(render().FindMaterial("Bark")->color, Color(0.4f, 0.3f, 0.2f, 1));
}

TEST_F(RenderDataTest, RendererBoundsFollowTheTransform) {
    GameObject& go = Make("Crate");
    go.transform().SetPosition({2, 0.5f, 0});
    go.transform().SetLocalScale({2, 1, 4});
    go.AddComponent<MeshFilter>().SetMesh(render().FindMesh("Box"));
    MeshRenderer& renderer = go.AddComponent<MeshRenderer>();
    // The bounds are in world space. The centre equals the object's position and the size equals
    // its scale, so Box is a unit cube around its own origin.
    EXPECT_EQ(renderer.bounds().center, Vector3(2, 0.5f, 0));
    EXPECT_EQ(renderer.bounds().size(), Vector3(2, 1, 4));
    // A quarter turn about y swaps the extents: 2 along x and 4 along z become 4 and 2. The
    // renderer is not told of the change, so bounds() must take the current transform into
    // account.
    go.transform().SetEulerAngles({0, 90, 0});
    // The sine and cosine of 90 degrees are not exact in floats, so a small tolerance is needed.
    EXPECT_NEAR(renderer.bounds().size().x, 4.0f, 1e-5f);
    EXPECT_NEAR(renderer.bounds().size().z, 2.0f, 1e-5f);
    // Disabling takes the renderer out of the render system's list while the component stays on
    // its object.
    renderer.SetEnabled(false);
    EXPECT_TRUE(render().renderers().empty());
}

} // namespace
} // namespace kindling::test

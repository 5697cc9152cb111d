/*
 * The tests check the built-in shapes and the OBJ reader for triangles that face the right way,
 * usable normals and exact error messages. Facing is read from the cross product of two triangle
 * edges, which points out of the front in the engine's space. The reader mirrors the file's X
 * axis, so it also has to reverse the corner order to keep the front in front. A refused file
 * yields no mesh and a message in the caller's string.
 */
#include "platform/render/obj_loader.h"
#include "platform/render/render_system.h"
#include "support/engine_fixture.h"

namespace kindling::test {
namespace {

TEST(MeshTest, BuiltInShapesFaceOutwardWithMatchingNormals) {
    for (const Mesh& mesh :
         {Mesh::Box(), Mesh::Sphere(), Mesh::Capsule(), Mesh::Cylinder(), Mesh::Plane(), Mesh::Quad()}) {
        SCOPED_TRACE(mesh.name);
        // Normals and texture coordinates share the vertex index, so the three lists must be
        // equally long before the normals are looked up below.
        ASSERT_EQ(mesh.normals.size(), mesh.vertices.size());
        ASSERT_EQ(mesh.uv.size(), mesh.vertices.size());
        ASSERT_GT(mesh.triangleCount(), 0u);
        size_t degenerate = 0;
        for (size_t t = 0; t < mesh.triangles.size(); t += 3) {
            ASSERT_LT(mesh.triangles[t + 2], mesh.vertices.size());
            const Vector3 a = mesh.vertices[mesh.triangles[t]], b = mesh.vertices[mesh.triangles[t + 1]],
                          c = mesh.vertices[mesh.triangles[t + 2]];
            // The direction depends on the corner order, and the length is twice the triangle's
            // area, so a collapsed triangle gives nearly zero and has no side to test.
            const Vector3 face = Vector3::Cross(b - a, c - a);
            if (face.sqrMagnitude() < 1e-12f) {
                ++degenerate; // the poles of round shapes
                continue;
            }
            const Vector3 centroid = (a + b + c) / 3.0f;
            // Convex shapes round the origin: the front points away from it. The flat shapes: up and -Z.
            const Vector3 outward = mesh.name == "Plane"  ? Vector3::up()
                                    : mesh.name == "Quad" ? Vector3::back()
                                                          : centroid;
            EXPECT_GT(Vector3::Dot(face, outward), 0.0f) << "triangle " << t / 3;
            // The stored normal must agree with the corner order, or a face would be lit from its
            // back.
            EXPECT_GT(Vector3::Dot(face, mesh.normals[mesh.triangles[t]]), 0.0f) << "triangle " << t / 3;
        }
        // Skipped triangles may make up a quarter at most, so a shape that had largely collapsed
        // cannot pass by being skipped.
        EXPECT_LE(degenerate, mesh.triangleCount() / 4);
    }
    EXPECT_EQ(Mesh::Box().bounds.size(), Vector3(1, 1, 1));
    EXPECT_EQ(Mesh::Capsule().bounds.size().y, 2.0f);
    EXPECT_EQ(Mesh::Plane().bounds.size(), Vector3(10, 0, 10));
}

TEST(MeshTest, ObjFacesAreReadMirroredIntoTheEnginesSpace) {
    // A unit square in the file's XY plane facing +Z (counter-clockwise), written with every corner form and a
    // negative index; the engine sees it mirrored in X, still facing +Z.
    std::string error;
    // A corner is position/texture/normal, with the last two optional. The -1 counts back from the
    // newest position, so with four read it means the fourth. The four corners become two
    // triangles.
    const auto mesh = ParseObjMesh("# square\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 1\nvn 0 0 1\n"
                                   "o Square\ns off\nf 1/1/1 2//1 3/2/1 -1/1/1\n",
                                   "Square", error);
    ASSERT_TRUE(mesh) << error;
    EXPECT_EQ(mesh->name, "Square");
    EXPECT_EQ(mesh->triangleCount(), 2u);
    // Mirroring turns the file's x range of 0 to 1 into -1 to 0.
    EXPECT_EQ(mesh->bounds.min(), Vector3(-1, 0, 0));
    EXPECT_EQ(mesh->bounds.max(), Vector3(0, 1, 0));
    for (size_t t = 0; t < mesh->triangles.size(); t += 3) {
        const Vector3 a = mesh->vertices[mesh->triangles[t]], b = mesh->vertices[mesh->triangles[t + 1]],
                      c = mesh->vertices[mesh->triangles[t + 2]];
        // Mirroring alone would turn this negative: the corners (0,0), (-1,0), (-1,1) in file
        // order give z = -1, so the reader has to reverse them.
        EXPECT_GT(Vector3::Cross(b - a, c - a).z, 0.0f);
        EXPECT_EQ(mesh->normals[mesh->triangles[t]], Vector3(0, 0, 1));
    }
    // Without normals in the file they come from the faces.
    const auto flat = ParseObjMesh("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", "Tri", error);
    ASSERT_TRUE(flat) << error;
    // The normal is taken from the face and must still point to +Z after the mirroring.
    EXPECT_EQ(flat->normals[0], Vector3(0, 0, 1));
}

TEST(MeshTest, BrokenObjFilesAreRefusedWithTheLineAndTheFault) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Lines count from 1, and ranges are judged by what was read before the face, hence "so far".
    // Indices also start at 1, so 0 is refused, and -4 reaches back past the first of three
    // positions. 1e39 counts as not finite because it exceeds a float. A file without faces is a
    // fault of the whole, so that message names no line.
    const Case cases[] = {
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n", "line 4: face index 4 is out of range (3 positions so far)"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 0\n", "line 4: face index 0 is out of range (3 positions so far)"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf -4 2 3\n", "line 4: face index -4 is out of range (3 positions so far)"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/2 2 3\n",
         "line 4: texture coordinate index 2 is out of range (0 texture coordinates so far)"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1//1 2//2 3//1\n",
         "line 5: normal index 2 is out of range (1 normals so far)"},
        {"v 0 nan 0\n", "line 1: \"nan\" is not a finite number"},
        {"v 0 0 inf\n", "line 1: \"inf\" is not a finite number"},
        {"v 0 0 1e39\n", "line 1: \"1e39\" is not a finite number"},
        {"v 0 0\n", "line 1: \"v\" takes 3 numbers"},
        {"vn 0 0 0\n", "line 1: a normal of length 0"},
        {"v 0 0 0\nv 1 0 0\nf 1 2\n", "line 3: a face needs at least 3 corners"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 x\n", "line 4: the corner \"x\" is not made of whole numbers"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/1/1/1 2 3\n", "line 4: the corner \"1/1/1/1\" has more than 3 indices"},
        {"v 0 0 0\n", "the file has no faces"},
        {"", "the file has no faces"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh string for each case, so a message left from the one before cannot satisfy the
        // check.
        std::string error;
        EXPECT_FALSE(ParseObjMesh(c.text, "Bad", error));
        EXPECT_EQ(error, c.error);
    }
}

} // namespace
} // namespace kindling::test

/*
 * Exercises the engine's lookups on live objects: by type, tag, name, layer and place in the
 * hierarchy, and what cloning and scene unloading leave to be found. Tests build objects with
 * Make, query them, then deactivate, destroy, reparent or retag some and query again. Results are
 * mostly compared as whole vectors of pointers, so the order counts as much as the membership.
 * Where objects are destroyed, a frame is run before the lists are compared.
 */
#include "support/engine_fixture.h"

namespace kindling::test {
namespace {

// Marker and Special are base and derived, so a query for Marker must also return Special; Other
// shares only Component with them and must stay out of both results.
struct Marker : Component {};
struct Special : Marker {};
struct Other : Component {};

using Queries = EngineTest;

TEST_F(Queries, FindObjectsOfTypeFollowsCreationOrderAcrossDerivedTypes) {
    GameObject& a = Make("A");
    GameObject& b = Make("B");
    GameObject& c = Make("C");
    // Components added out of object order still come back in object order.
    auto& mc = c.AddComponent<Marker>();
    auto& sa = a.AddComponent<Special>();
    auto& mb = b.AddComponent<Marker>();
    c.AddComponent<Other>();

    // A was made first, so its Special leads even though C's Marker was added before it.
    EXPECT_EQ(engine().FindObjectsOfType<Marker>(), (std::vector<Marker*>{&sa, &mb, &mc}));
    EXPECT_EQ(engine().FindObjectsOfType<Special>(), (std::vector<Special*>{&sa}));
    EXPECT_EQ(engine().FindObjectOfType<Marker>(), &sa);

    b.SetActive(false);
    EXPECT_EQ(engine().FindObjectsOfType<Marker>(), (std::vector<Marker*>{&sa, &mc}));
    EXPECT_EQ(engine().FindObjectsOfType<Marker>(true), (std::vector<Marker*>{&sa, &mb, &mc}));
    // A and B are now both inactive, which leaves C's Marker as the first match.
    a.SetActive(false);
    EXPECT_EQ(engine().FindObjectOfType<Marker>(), &mc) << "the first active one";
}

TEST_F(Queries, EnumerationOrdersHoldThroughManyDestructionsReparentingsAndRetaggings) {
    // Enough removals for the engine's lists to close their holes, with the survivors' order checked after.
    std::vector<GameObject*> objects;
    std::vector<Marker*> markers;
    // Of the 90 objects, the 30 with i % 3 == 0 are destroyed, the 30 with i % 3 == 2 move under
    // O1, and the 30 with i % 3 == 1, O1 among them, stay roots.
    for (int i = 0; i < 90; ++i) {
        GameObject& go = Make("O" + std::to_string(i));
        go.SetTag(i % 2 ? "Odd" : "Even");
        markers.push_back(&go.AddComponent<Marker>());
        objects.push_back(&go);
    }
    std::vector<GameObject*> roots;
    std::vector<GameObject*> odd;
    std::vector<Marker*> liveMarkers;
    GameObject& holder = *objects[1];
    for (int i = 0; i < 90; ++i) {
        if (i % 3 == 0) {
            engine().Destroy(*objects[i]);
            continue;
        }
        liveMarkers.push_back(markers[i]);
        // The tag list ignores parents: O5 and O11 become children of O1 and are still expected
        // here.
        if (i % 2) {
            odd.push_back(objects[i]);
        }
        if (i % 3 == 2 && objects[i] != &holder) {
            objects[i]->transform().SetParent(&holder.transform()); // leaves the roots
        } else {
            roots.push_back(objects[i]);
        }
    }
    RunFrames(1);
    EXPECT_EQ(engine().roots(), roots);
    EXPECT_EQ(engine().FindObjectsOfType<Marker>(), liveMarkers);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Odd"), odd);

    // Back to a root: last in the roots' order. Re-tagged: in creation order among the others of its new tag.
    GameObject& back = *objects[5];
    back.transform().SetParent(nullptr);
    // The roots were O1, O4, ..., O88. O5 goes behind O88 although it was created long before it,
    // so creation order does not rule this list.
    roots.push_back(&back);
    EXPECT_EQ(engine().roots(), roots);
    GameObject& renamed = *objects[2];
    renamed.SetTag("Odd");
    // The odd survivors are O1, O5, O7, O11 and so on, which puts O2 at index 1 by creation order,
    // however late it got the tag.
    odd.insert(odd.begin() + 1, &renamed); // O1, then O2, then the rest
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Odd"), odd);
    EXPECT_EQ(GameObject::FindWithTag("Odd"), objects[1]);
    // A root's sibling index counts among the roots: 31 of them now, so O5 is at 30.
    EXPECT_EQ(back.transform().GetSiblingIndex(), static_cast<int>(roots.size()) - 1);
}

TEST_F(Queries, ATypeSeenOnlyAfterTheQueryJoinsIt) {
    // Asking before any Special exists makes the later query prove that the earlier empty answer
    // is not reused.
    EXPECT_TRUE(engine().FindObjectsOfType<Marker>().empty());
    auto& s = Make("Late").AddComponent<Special>();
    EXPECT_EQ(engine().FindObjectsOfType<Marker>(), (std::vector<Marker*>{&s}));

    // A type whose instances all died, then comes back, is found again.
    engine().Destroy(s.gameObject());
    RunFrames(1);
    EXPECT_TRUE(engine().FindObjectsOfType<Marker>().empty());
    auto& again = Make("Again").AddComponent<Special>();
    EXPECT_EQ(engine().FindObjectsOfType<Marker>(), (std::vector<Marker*>{&again}));
}

TEST_F(Queries, ComponentSearchesWalkTheHierarchy) {
    // The tree is Root with the children Mid and LeafB, and LeafA under Mid.
    GameObject& root = Make("Root");
    GameObject& mid = Make("Mid", &root);
    GameObject& leafA = Make("LeafA", &mid);
    GameObject& leafB = Make("LeafB", &root);
    auto& ma = leafA.AddComponent<Marker>();
    auto& mb = leafB.AddComponent<Marker>();
    auto& top = root.AddComponent<Other>();

    // LeafA lies deeper than LeafB but is reached first, because Mid's whole branch is searched
    // before the next child.
    EXPECT_EQ(root.GetComponentInChildren<Marker>(), &ma) << "depth first, children in order";
    EXPECT_EQ(root.GetComponentsInChildren<Marker>(), (std::vector<Marker*>{&ma, &mb}));
    EXPECT_EQ(leafA.GetComponentInParent<Other>(), &top);

    // Only Mid's own flag changes, yet LeafA below it now counts as inactive too.
    mid.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<Marker>(), &mb);
    EXPECT_EQ(root.GetComponentInChildren<Marker>(true), &ma);
    EXPECT_EQ(leafA.GetComponentInParent<Other>(), &top) << "inactive objects on the way are passed over";
    // The upward search starts at LeafA itself, whose own Marker is left out while LeafA is
    // inactive and found once inactive objects are included.
    EXPECT_EQ(leafA.GetComponentInParent<Marker>(), nullptr);
    EXPECT_EQ(leafA.GetComponentInParent<Marker>(true), &ma);
}

TEST_F(Queries, TagsAndNamesFindActiveObjectsOnly) {
    GameObject& p1 = Make("Player");
    GameObject& p2 = Make("Spawn");
    p1.SetTag("Player");
    p2.SetTag("Spawn Point");
    GameObject& p3 = Make("Spawn2");
    p3.SetTag("Spawn Point");
    EXPECT_EQ(engine().FindWithTag("Player"), &p1);
    std::vector<GameObject*> spawns;
    engine().FindGameObjectsWithTag("Spawn Point", spawns);
    EXPECT_EQ(spawns, (std::vector<GameObject*>{&p2, &p3}));
    p2.SetActive(false);
    EXPECT_EQ(engine().FindWithTag("Spawn Point"), &p3);
    // Only the inactive p2 has this exact name; Spawn2 is active but does not match on its
    // beginning.
    EXPECT_EQ(engine().Find("Spawn"), nullptr);
    EXPECT_EQ(engine().Find("Spawn2"), &p3);
}

TEST_F(Queries, InstantiateCopiesTheHierarchyAndAwakesOnceItIsWhole) {
    struct SeesSibling : Component {
        bool sawOther = false;
        // True only if the child and its Other were already in place when Awake ran on the copy.
        void Awake() override { sawOther = GetComponentInChildren<Other>() != nullptr; }
    };
    GameObject& original = Make("Crate");
    original.SetTag("Loot");
    original.AddComponent<SeesSibling>();
    GameObject& child = Make("Lid", &original);
    child.AddComponent<Other>();
    child.transform().SetLocalPosition({0, 1, 0});

    GameObject& copy = engine().Instantiate(original, Vector3{10, 0, 0}, Quaternion::identity());
    EXPECT_EQ(copy.name(), "Crate(Clone)");
    EXPECT_EQ(copy.tag(), "Loot");
    ASSERT_EQ(copy.transform().childCount(), 1);
    EXPECT_EQ(copy.transform().GetChild(0)->gameObject().name(), "Lid");
    // The clone stands at (10, 0, 0) unrotated and the lid keeps its local (0, 1, 0), which gives
    // (10, 1, 0). Only the root's name gets the "(Clone)" suffix.
    EXPECT_EQ(copy.transform().GetChild(0)->position(), (Vector3{10, 1, 0}));
    EXPECT_TRUE(copy.GetComponent<SeesSibling>()->sawOther);
}

TEST_F(Queries, PersistentObjectsSurviveASceneUnload) {
    GameObject& kept = Make("Manager");
    // The child is never marked itself; it must survive through its parent.
    Make("Child", &kept);
    GameObject& gone = Make("Level");
    engine().DontDestroyOnLoad(kept);
    // A Ref can still be tested after its object is gone, where the plain reference could not be
    // used.
    Ref<GameObject> keptRef(kept);
    Ref<GameObject> goneRef(gone);
    engine().UnloadSceneObjects();
    RunFrames(1);
    EXPECT_TRUE(keptRef);
    EXPECT_FALSE(goneRef);
    EXPECT_EQ(kept.transform().childCount(), 1);
    EXPECT_EQ(engine().roots(), std::vector<GameObject*>{&kept});
}

TEST_F(Queries, LayersByNameAndMasks) {
    engine().layers().SetName(8, "Player");
    EXPECT_EQ(LayerMask::NameToLayer("Player"), 8);
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    // Default is bit 0 and Player bit 8, so the mask is 1 + 256 = 257; the unknown name adds no
    // bit.
    EXPECT_EQ(LayerMask::GetMask({"Default", "Player", "Nope"}).value, (1u << 0) | (1u << 8));
    EXPECT_TRUE(LayerMask(1u << 8).Contains(8));
    EXPECT_EQ(LayerMask::LayerToName(4), "Water");
}

} // namespace
} // namespace kindling::test

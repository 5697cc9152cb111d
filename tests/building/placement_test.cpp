/*
 * Tests how a building piece goes from preview to placed: which socket it snaps to, when the spot
 * is allowed, what it costs, what holds it up and what its death sets free. The builder looks from
 * (0, 1.5, -4), and a frame has to run after a change of view before the snapped socket, colour or
 * permission is read. Sockets remember their occupiers between attempts, so the tests fill and
 * clear them to decide which ones can be chosen.
 */
#include "building_fixture.h"
#include "frontend/analytic_data.h"
#include "frontend/analytic_manager.h"

#include <cmath>

namespace kindling::test {
namespace {

class Placement : public BuildingTest {
protected:
    // Null until BuildFoundation is called. At the origin the sockets' world positions equal the
    // offsets in the template.
    BuildingPiece* foundation = nullptr;

    void BuildFoundation() {
        foundation = &PlaceAt("Test Foundation", Vector3::zero());
        RunFrames(1);
    }
};

// Candidates are compared by the angle between the view and the line from the eye to the socket.
// In the third case north is about 5 degrees off and east about 15, so north wins; in the last the
// view runs along +x and even east is about 70 degrees away.
TEST_F(Placement, SnapsToTheSocketWithTheSmallestAngleInsideTheCone) {
    BuildFoundation();
    Equip("Building Plan");
    Select("Test Wall");
    ASSERT_TRUE(Preview());
    struct Case {
        const char* name;
        Vector3 lookAt;
        const char* socket; // none: not snapped
    };
    const Case cases[] = {
        {"straight at north", {0, 0.5f, 1.5f}, "North"},
        {"towards east", {1.5f, 0.5f, 0}, "East"},
        {"between north and east, nearer north", {0.5f, 0.5f, 1.2f}, "North"},
        {"far to the side: every socket beyond 35 degrees", {20, 1.5f, -4}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LookAt(c.lookAt);
        RunFrames(1);
        // No socket name means the view must leave the preview unsnapped.
        if (!c.socket) {
            EXPECT_FALSE(helpers().m_LastValidSocket);
            continue;
        }
        ASSERT_TRUE(helpers().m_LastValidSocket);
        EXPECT_EQ(helpers().m_LastValidSocket->gameObject().name(), c.socket);
        // The offset for the wall is zero in the template, so the preview sits exactly on the
        // socket.
        EXPECT_EQ(Preview()->transform().position(), helpers().m_LastValidSocket->transform().position());
    }
}

TEST_F(Placement, TheConeIsStrictAt35DegreesAndEqualAnglesKeepTheFirstFound) {
    BuildFoundation();
    Equip("Building Plan");
    Select("Test Wall");
    const Vector3 eye = builderObject.transform().position();
    const Vector3 north = SocketOf(*foundation, "North").transform().position();
    // With the other two sockets taken, north is the one candidate left, and the result depends on
    // its angle alone.
    SocketOf(*foundation, "East").OccupySpaces({BuildingSpace::Wall}, *foundation);
    SocketOf(*foundation, "West").OccupySpaces({BuildingSpace::Wall}, *foundation);
    // Look 35 degrees (then 34.9) off the line to the north socket, away from the others.
    for (float off : {35.05f, 34.9f}) {
        SCOPED_TRACE(off);
        const Vector3 toNorth = (north - eye).normalized();
        // The axis is perpendicular to the line to the socket, so turning about it by a number of
        // degrees moves the view off that line by the same number. It points mostly upwards, so
        // the view swings sideways.
        const Vector3 axis = Vector3::Cross(toNorth, Vector3::right()).normalized();
        const Vector3 look = Quaternion::AngleAxis(off, axis) * toNorth;
        builderObject.transform().SetRotation(Quaternion::LookRotation(look));
        RunFrames(1);
        const Socket* snapped = helpers().m_LastValidSocket.get();
        if (off > 35) {
            EXPECT_FALSE(snapped);
        } else {
            ASSERT_TRUE(snapped);
            EXPECT_EQ(snapped->gameObject().name(), "North");
        }
    }
    // North taken: east and west lie at equal angles from a look straight ahead; east comes first.
    SocketOf(*foundation, "East").ClearOccupiers();
    SocketOf(*foundation, "West").ClearOccupiers();
    SocketOf(*foundation, "North").OccupySpaces({BuildingSpace::Wall}, *foundation);
    // From the eye, east is (1.5, -1, 4) and west (-1.5, -1, 4), mirror images about 20 degrees
    // off this view, so both are inside the cone. The one found first stays unless another is
    // strictly closer.
    LookAt({0, 0.5f, 0});
    RunFrames(1);
    ASSERT_TRUE(helpers().m_LastValidSocket);
    EXPECT_EQ(helpers().m_LastValidSocket->gameObject().name(), "East");
}

TEST_F(Placement, ValidityColoursKeepAlphaAndASocketPieceIsRedUnsnapped) {
    BuildFoundation();
    Equip("Building Plan");
    Select("Test Wall");
    // With the pulse off, the alpha of two different frames can be compared.
    helpers().m_UsePulseEffect = false;
    LookAt({0, 0.5f, 1.5f});
    RunFrames(1);
    EXPECT_TRUE(helpers().PlacementAllowed());
    const Color snapped = helpers().PreviewColor();
    EXPECT_EQ(snapped.g, 1.0f);
    EXPECT_EQ(snapped.r, 0.0f);
    // The wall needs a socket and none lies in this direction, so the preview turns from green to
    // red.
    LookAt({20, 1.5f, -4});
    RunFrames(1);
    EXPECT_FALSE(helpers().PlacementAllowed());
    EXPECT_EQ(helpers().PreviewColor().r, 1.0f);
    EXPECT_EQ(helpers().PreviewColor().a, snapped.a) << "alpha kept";
    for (const Ref<Renderer>& renderer : Preview()->Renderers()) {
        EXPECT_EQ(renderer->material()->color, helpers().PreviewColor());
    }
}

// The limit of a free object includes 45 and holds for both directions of tilt. A wall object may
// turn about the vertical but not tilt by 1 degree, a ceiling object has to be level or upside
// down, and the last two kinds accept the steep angles tried here.
TEST_F(Placement, TiltLimitsByMaxAngle) {
    struct Case {
        MaxAngle limit;
        Vector3 euler;
        bool ok;
    };
    const Case cases[] = {
        {MaxAngle::WallObject, {0, 70, 0}, true},     {MaxAngle::WallObject, {1, 0, 0}, false},
        {MaxAngle::FreeObject, {45, 0, 0}, true},     {MaxAngle::FreeObject, {0, 0, -46}, false},
        {MaxAngle::FreeObject, {46, 0, 0}, false},    {MaxAngle::CeilingObject, {0, 0, 0}, true},
        {MaxAngle::CeilingObject, {180, 0, 0}, true}, {MaxAngle::CeilingObject, {0, 0, 10}, false},
        {MaxAngle::Platform, {80, 0, 80}, true},      {MaxAngle::Structure, {0, 0, 170}, true},
    };
    // One piece serves all cases, with its limit and rotation overwritten before each check.
    BuildingPiece& piece = PlaceAt("Test Campfire", {0, 0, 10});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.limit) << " " << c.euler.x << " " << c.euler.z);
        piece.m_MaxAngle = c.limit;
        piece.transform().SetEulerAngles(c.euler);
        EXPECT_EQ(piece.RotationIsAcceptable(), c.ok);
    }
}

TEST_F(Placement, NoBuildZonesIncludeTheirBoundary) {
    GameObject& zoneObject = Make("Zone");
    zoneObject.transform().SetPosition({10, 0, 0});
    zoneObject.AddComponent<NoBuildZone>().Radius = 5;
    // The manager is added after the zone, and a frame runs before the first question is asked.
    Make("Zones").AddComponent<NoBuildZoneManager>();
    RunFrames(1);
    EXPECT_TRUE(NoBuildZoneManager::IsInside({15, 0, 0}));
    // An offset of 3 and 4 is a distance of exactly 5, so this point lies on the sphere just like
    // the one before it.
    EXPECT_TRUE(NoBuildZoneManager::IsInside({10, 3, 4}));
    EXPECT_FALSE(NoBuildZoneManager::IsInside({15.01f, 0, 0}));
}

TEST_F(Placement, PayingChargesTheIngredientsOrListsThemAll) {
    Equip("Building Plan");
    Select("Test Foundation");
    // The view slopes down from the eye and meets the ground at z = 2, which is where the
    // foundation has to end up.
    LookAt({0, 0, 2});
    RunFrames(1);
    EXPECT_FALSE(player.PlaceObject.Try());
    // The list ends in a comma and a space even for a single material.
    EXPECT_EQ(Messages(), std::vector<std::string>{"You don't have all the required materials: \n<color=yellow>" +
                                                   RequiredItem("Wood", 4).DisplayName() + "</color> x 4, "});
    EXPECT_TRUE(Placed().empty());

    Fill(inventoryLoot, {{"Wood", 10}});
    EXPECT_TRUE(player.PlaceObject.Try());
    ASSERT_EQ(Placed().size(), 1u);
    // The price is 4 wood, so 10 leaves 6; the refused attempt before took nothing.
    EXPECT_EQ(inventory->GetItemCount("Wood"), 6);
    EXPECT_NEAR(Vector3::Distance(Placed()[0]->transform().position(), {0, 0, 2}), 0, 0.01f);
    EXPECT_TRUE(Preview()) << "the preview stays for the next copy";

    // Inside a no-build zone: red message, nothing charged.
    GameObject& zone = Make("Zone");
    zone.transform().SetPosition({0, 0, 2});
    zone.AddComponent<NoBuildZone>();
    Make("Zones").AddComponent<NoBuildZoneManager>();
    RunFrames(1);
    EXPECT_FALSE(player.PlaceObject.Try());
    EXPECT_EQ(Messages().back(), "Too close to other structure");
    EXPECT_EQ(inventory->GetItemCount("Wood"), 6);
}

TEST_F(Placement, OnePlaceableStackPlacesOneObjectPerAttemptAndEveryPlacementIsCounted) {
    // The counter has to exist before the first placement, as the total of 3 at the end includes
    // both campfires and the foundation.
    AnalyticManager& analytics = Make("Analytics").AddComponent<AnalyticManager>();
    RunFrames(1);
    Equip("Campfire", 3);
    LookAt({0, 0, 2});
    RunFrames(1);
    ASSERT_TRUE(Preview());
    EXPECT_TRUE(player.PlaceObject.Try());
    EXPECT_EQ(Placed().size(), 1u);
    EXPECT_EQ(player.EquippedItem.Get()->CurrentInStack(), 2);

    player.EquippedItem.Get()->SetCurrentInStack(1);
    // Moves 3 to the side, as the campfire is 1 wide and must not overlap the one already
    // standing.
    LookAt({3, 0, 2});
    RunFrames(1);
    EXPECT_TRUE(player.PlaceObject.Try());
    EXPECT_EQ(Placed().size(), 2u);
    EXPECT_FALSE(player.EquippedItem.Get()) << "the last unit is used up";
    EXPECT_FALSE(Preview());

    Fill(inventoryLoot, {{"Wood", 10}});
    Equip("Building Plan");
    Select("Test Foundation");
    // The foundation's bounds are 2.9 wide and start at x = 3.55, just clear of the second
    // campfire, which ends at 3.5.
    LookAt({5, 0, 2});
    RunFrames(1);
    EXPECT_TRUE(player.PlaceObject.Try());
    EXPECT_EQ(Placed().size(), 3u);
    EXPECT_EQ(analytics.analyticData->objectPlaced, 3);
}

TEST_F(Placement, TurningIsPerSecondOfFrameTimeAndRefusedWhileTheViewIsLocked) {
    Equip("Building Plan");
    Select("Test Foundation");
    RunFrames(1);
    // 30 frames of 1/60 s are half a second; at 120 degrees a second that is 2 degrees a frame and
    // 60 in total.
    for (int i = 0; i < 30; ++i) {
        player.RotateObject.Try(1.0f);
        RunFrames(1);
    }
    EXPECT_NEAR(helpers().RotationOffset(), 60, 0.01f) << "120 a second, half a second held";
    player.ViewLocked.Set(true);
    EXPECT_FALSE(player.RotateObject.Try(1.0f));
}

TEST_F(Placement, SupportOnGroundOnAnotherPieceAndFloating) {
    BuildingPiece& grounded = PlaceAt("Test Foundation", {0, 0, 0});
    BuildingPiece& floating = PlaceAt("Test Foundation", {10, 5, 0});
    // Stands where the north socket would put it. Its stability box spans heights 0.35 to 0.55, so
    // it meets the foundation's top at 0.5 and not the ground at 0.
    BuildingPiece& wall = PlaceAt("Test Wall", {0, 0.5f, 1.5f});
    std::vector<Collider*> supports;
    EXPECT_TRUE(grounded.HasSupport(supports));
    EXPECT_EQ(supports, std::vector<Collider*>{ground.GetComponent<Collider>()});
    // The list is reused without being cleared here; one entry after the second call shows that
    // HasSupport starts it afresh.
    EXPECT_TRUE(wall.HasSupport(supports));
    ASSERT_EQ(supports.size(), 1u);
    EXPECT_EQ(&supports[0]->gameObject(), &grounded.gameObject());
    EXPECT_FALSE(floating.HasSupport(supports));
    // The Ref turns false once its object is destroyed. The plain reference to the floating piece
    // must not be used after the frames below.
    Ref<GameObject> lost = &floating.gameObject();
    RunSeconds(0.6f);
    EXPECT_FALSE(lost) << "a floating piece kills itself";
    EXPECT_TRUE(Ref<GameObject>(&grounded.gameObject()));
}

TEST_F(Placement, ADeadPieceReleasesItsSocketSoTheSpotCanBeBuiltAgain) {
    BuildFoundation();
    // Enough for two walls at 2 wood each, as the wall is built a second time at the end.
    Fill(inventoryLoot, {{"Wood", 10}});
    Equip("Building Plan");
    Select("Test Wall");
    LookAt({0, 0.5f, 1.5f});
    RunFrames(1);
    ASSERT_TRUE(helpers().HasSocket());
    ASSERT_TRUE(player.PlaceObject.Try());
    Socket& north = SocketOf(*foundation, "North");
    ASSERT_EQ(north.Occupiers().size(), 1u);
    EXPECT_EQ(north.Occupiers()[0].OccupierName, "Test Wall");
    RunFrames(1);
    EXPECT_FALSE(helpers().m_LastValidSocket && helpers().m_LastValidSocket.get() == &north) << "taken";

    BuildingPiece* wall = Placed().back();
    // A negative amount is damage, far more than the wall can take. The socket is checked before
    // another frame runs, so its release happens within this call and does not wait for the object
    // to be removed.
    wall->BuildingEntity()->ChangeHealth.Try(std::make_shared<HealthEventData>(-1000.0f));
    EXPECT_TRUE(north.Occupiers().empty()) << "released at death";
    // Gives the dead wall time to leave the world, so it no longer stands in the way of the new
    // one.
    RunSeconds(0.6f);
    LookAt({0, 0.5f, 1.5f});
    RunFrames(1);
    ASSERT_TRUE(helpers().m_LastValidSocket);
    EXPECT_EQ(helpers().m_LastValidSocket.get(), &north);
    EXPECT_TRUE(player.PlaceObject.Try());
    EXPECT_EQ(north.Occupiers().size(), 1u);
}

} // namespace
} // namespace kindling::test

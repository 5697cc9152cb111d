/*
 * The tests check how a camera converts between world, viewport and screen points, builds rays and
 * matrices, and which camera counts as the main one. Viewport coordinates run from 0 to 1 starting
 * at the bottom left, screen coordinates are pixels, and z in both is the distance along the
 * camera's forward axis. Expected values are worked out by hand for simple angles, mostly a 90
 * degree field of view, where half the height equals the distance.
 */
#include "platform/render/camera.h"
#include "support/engine_fixture.h"

#include <cmath>

namespace kindling::test {
namespace {

constexpr float kTol = 5e-4f;

// Compares each axis on its own but prints the whole vectors, so a swapped axis or sign is easy to
// spot.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, kTol) << actual.ToString() << " vs " << expected.ToString();
    EXPECT_NEAR(actual.y, expected.y, kTol) << actual.ToString() << " vs " << expected.ToString();
    EXPECT_NEAR(actual.z, expected.z, kTol) << actual.ToString() << " vs " << expected.ToString();
}

class CameraTest : public EngineTest {
protected:
    // The size is set on the engine's one screen, so it applies to every camera there, not just to
    // the one returned.
    Camera& MakeCamera(int width, int height, float fov, Vector3 position = Vector3::zero(),
                       Vector3 euler = Vector3::zero()) {
        engine().screen().width = width;
        engine().screen().height = height;
        GameObject& go = Make("Camera");
        go.transform().SetPosition(position);
        go.transform().SetEulerAngles(euler);
        Camera& camera = go.AddComponent<Camera>();
        camera.SetFieldOfView(fov);
        return camera;
    }
};

// Each case worked by hand: half-height at distance d is d·tan(fov/2), half-width that times the aspect; the
// camera's axes are its rotation applied to X right, Y up, Z forward.
TEST_F(CameraTest, ViewportPointsMatchHandComputedWorldPoints) {
    const float t30 = std::tan(30.0f * 3.14159265f / 180.0f);
    struct Case {
        const char* what;
        int width, height;
        float fov;
        Vector3 position, euler, viewport, world;
    };
    // In the top right case tan 45° is 1, so at distance 1 the half-height is 1 and the half-width
    // 2, giving (2, 1, 1). In the turned case forward is +X and right is -Z: from (1, 2, 3) one
    // unit forward and two to the right lead to (2, 2, 1). Looking down, forward is -Y and up is
    // +Z, so (0, 10, 0) leads to (0, 9, 1).
    const Case cases[] = {
        {"centre, 90 degrees, 2:1", 200, 100, 90, {}, {}, {0.5f, 0.5f, 5}, {0, 0, 5}},
        {"top right, 90 degrees, 2:1", 200, 100, 90, {}, {}, {1, 1, 1}, {2, 1, 1}},
        {"bottom left, 60 degrees, 16:9", 1920, 1080, 60, {}, {}, {0, 0, 10}, {-10 * t30 * 16 / 9, -10 * t30, 10}},
        {"portrait 1:2", 100, 200, 90, {}, {}, {1, 0, 2}, {1, -2, 2}},
        {"turned right 90 degrees and moved", 200, 100, 90, {1, 2, 3}, {0, 90, 0}, {1, 0.5f, 1}, {2, 2, 1}},
        {"looking straight down", 200, 100, 90, {0, 10, 0}, {90, 0, 0}, {0.5f, 1, 1}, {0, 9, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Camera& camera = MakeCamera(c.width, c.height, c.fov, c.position, c.euler);
        ExpectNear(camera.ViewportToWorldPoint(c.viewport), c.world);
        ExpectNear(camera.WorldToViewportPoint(c.world), c.viewport);
        // Pixels are the viewport fractions times the screen size; the depth is carried over
        // unscaled.
        const Vector3 screen(c.viewport.x * static_cast<float>(c.width), c.viewport.y * static_cast<float>(c.height),
                             c.viewport.z);
        ExpectNear(camera.WorldToScreenPoint(c.world), screen);
        ExpectNear(camera.ScreenToWorldPoint(screen), c.world);
        // Removes the camera, and the frame lets that finish, before the next case changes the
        // screen size.
        engine().Destroy(camera.gameObject());
        RunFrames(1);
    }
}

TEST_F(CameraTest, RaysStartOnTheNearPlaneAndPointThroughThePoint) {
    Camera& camera = MakeCamera(200, 100, 90);
    camera.SetNearClipPlane(0.5f);
    const Ray centre = camera.ViewportPointToRay({0.5f, 0.5f, 0});
    ExpectNear(centre.origin, {0, 0, 0.5f});
    ExpectNear(centre.direction, {0, 0, 1});
    // Right edge middle: (2·0.5, 0, 0.5) on the near plane, direction (2, 0, 1)/√5.
    const Ray edge = camera.ViewportPointToRay({1, 0.5f, 7});
    // The 7 given as z has no effect; the ray starts on the near plane whatever depth is passed.
    ExpectNear(edge.origin, {1, 0, 0.5f});
    ExpectNear(edge.direction, Vector3(2, 0, 1) / std::sqrt(5.0f));
    // Pixel (200, 50) on a 200 by 100 screen is viewport (1, 0.5), so the ray must equal the one
    // above.
    const Ray fromScreen = camera.ScreenPointToRay({200, 50, 0});
    ExpectNear(fromScreen.origin, edge.origin);
    ExpectNear(fromScreen.direction, edge.direction);

    // Turned and moved, the centre ray is the camera's forward axis from the near plane.
    camera.transform().SetPosition({3, 1, -2});
    camera.transform().SetEulerAngles({0, -90, 0});
    const Ray turned = camera.ViewportPointToRay({0.5f, 0.5f, 0});
    // Turned by -90 degrees the camera looks along -X, so the near plane lies at x = 3 - 0.5.
    ExpectNear(turned.origin, {2.5f, 1, -2});
    ExpectNear(turned.direction, {-1, 0, 0});
}

TEST_F(CameraTest, ViewportRectMapsScreenPixelsIntoTheCamerasOwnPart) {
    Camera& camera = MakeCamera(200, 100, 90);
    camera.SetRect(Rect(0.5f, 0.0f, 0.5f, 1.0f));
    EXPECT_EQ(camera.pixelRect(), Rect(100, 0, 100, 100));
    // The right half of the screen is 100 by 100 pixels, so the aspect follows the rectangle and
    // not the 2:1 screen.
    EXPECT_FLOAT_EQ(camera.aspect(), 1.0f);
    // Straight ahead is the middle of the camera's own part, 100 + 50 = 150, not the middle of the
    // screen.
    ExpectNear(camera.WorldToScreenPoint({0, 0, 5}), {150, 50, 5});
    // At distance 5 and aspect 1 the view reaches 5 to each side, so this is the top right corner.
    ExpectNear(camera.WorldToScreenPoint({5, 5, 5}), {200, 100, 5});
    ExpectNear(camera.ScreenPointToRay({150, 50, 0}).direction, {0, 0, 1});
    // A rectangle reaching past the screen is cut to it.
    camera.SetRect(Rect(0.75f, -0.5f, 1.0f, 1.0f));
    // The width runs from 0.75 to 1.75 and is cut at 1, leaving 0.25; the height runs from -0.5 to
    // 0.5 and is cut at 0, leaving 0.5.
    EXPECT_EQ(camera.rect(), Rect(0.75f, 0.0f, 0.25f, 0.5f));
}

TEST_F(CameraTest, PointsBehindOrBesideTheCameraStayFinite) {
    Camera& camera = MakeCamera(200, 100, 90);
    const Vector3 behind = camera.WorldToViewportPoint({0, 0, -4});
    // The depth keeps its sign, which lets a caller tell a point behind the camera from one in
    // front.
    EXPECT_FLOAT_EQ(behind.z, -4.0f);
    // This point has depth 0, where a plain perspective divide would give infinity.
    const Vector3 beside = camera.WorldToScreenPoint({1, 0, 0});
    EXPECT_TRUE(std::isfinite(beside.x) && std::isfinite(beside.y));
}

TEST_F(CameraTest, ProjectionAgreesWithViewportPoints) {
    Camera& camera = MakeCamera(1920, 1080, 70, {4, 2, -3}, {15, 40, 0});
    camera.SetNearClipPlane(0.3f);
    camera.SetFarClipPlane(200.0f);
    // The world-to-camera matrix stands on the right because it is applied to the point first.
    const Matrix4x4 viewProjection = camera.projectionMatrix() * camera.worldToCameraMatrix();
    for (const Vector3 viewport : {Vector3(0.5f, 0.5f, 10), Vector3(0.1f, 0.8f, 3), Vector3(0.9f, 0.2f, 50)}) {
        const Vector3 ndc = viewProjection.MultiplyPoint(camera.ViewportToWorldPoint(viewport));
        // Clip coordinates run from -1 to 1 where the viewport runs from 0 to 1, so 0.1 becomes
        // -0.8.
        EXPECT_NEAR(ndc.x, viewport.x * 2 - 1, kTol);
        EXPECT_NEAR(ndc.y, viewport.y * 2 - 1, kTol);
    }
    // Depth maps to -1 on the near plane and, below, to 1 on the far plane.
    EXPECT_NEAR(viewProjection.MultiplyPoint(camera.ViewportToWorldPoint({0.5f, 0.5f, 0.3f})).z, -1.0f, kTol);
    EXPECT_NEAR(viewProjection.MultiplyPoint(camera.ViewportToWorldPoint({0.5f, 0.5f, 200})).z, 1.0f, 1e-3f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& untagged = Make("Spare").AddComponent<Camera>();
    GameObject& off = Make("Off");
    off.SetTag("MainCamera");
    Camera& disabled = off.AddComponent<Camera>();
    disabled.SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);

    GameObject& first = Make("First");
    first.SetTag("MainCamera");
    Camera& main = first.AddComponent<Camera>();
    GameObject& second = Make("Second");
    second.SetTag("MainCamera");
    Camera& later = second.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &main);

    first.SetActive(false);
    EXPECT_EQ(Camera::main(), &later);
    // This camera was created before the current main one but enabled after it, and it does not
    // take over: the order is that of enabling, not of creation.
    disabled.SetEnabled(true);
    EXPECT_EQ(Camera::main(), &later);
    // No frame runs before the check, so a destroyed camera must drop out at once.
    engine().Destroy(second);
    EXPECT_EQ(Camera::main(), &disabled);
    (void)untagged;
}

} // namespace
} // namespace kindling::test

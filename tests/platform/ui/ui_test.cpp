/*
 * Tests the canvas UI through simulated pointer input, and the immediate-mode overlay through
 * queued clicks. The UI fixture builds one canvas with a free button, a button locked by itself
 * and a button locked by its group, and collects the names of clicked buttons. PointerDriver turns
 * a path or a screen point into presses, moves and releases, which the event system routes to the
 * topmost element that accepts raycasts. Overlay widgets have no objects of their own: a component
 * redraws them each frame and keeps their values.
 */
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/gui.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_element.h"
#include "platform/ui/pointer_driver.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "support/engine_fixture.h"

#include <cmath>

namespace kindling::test {
namespace {

/// An inventory slot that can be dragged and dropped on, writing what happens to it.
class Slot : public Component,
             public IPointerDownHandler,
             public IBeginDragHandler,
             public IDragHandler,
             public IEndDragHandler,
             public IDropHandler {
public:
    // The slots of a test share one journal, so the order of events across two objects can be
    // compared.
    explicit Slot(std::shared_ptr<std::vector<std::string>> journal) : m_Journal(std::move(journal)) {}
    void OnPointerDown(PointerEventData&) override { Add("down"); }
    void OnBeginDrag(PointerEventData&) override { Add("begin"); }
    // Counted instead of written down, because one gesture calls this several times and would bury
    // the other entries.
    void OnDrag(PointerEventData&) override { ++drags; }
    void OnEndDrag(PointerEventData&) override { Add("end"); }
    // Reads the dragged object from the event, so pointerDrag must still be set when the drop is
    // delivered.
    void OnDrop(PointerEventData& data) override { Add("drop from " + data.pointerDrag->name()); }
    int drags = 0;

private:
    void Add(const std::string& what) { m_Journal->push_back(name() + " " + what); }
    std::shared_ptr<std::vector<std::string>> m_Journal;
};

class UI : public EngineTest {
protected:
    UI() : canvas(Make("Menu")), driver(engine()) {
        canvas.AddComponent<RectTransform>();
        canvas.AddComponent<Canvas>();
        play = &AddButton("Play", {0, 100});
        locked = &AddButton("Locked", {0, 0});
        locked->SetInteractable(false);
        // The group sits 100 below the centre and Quit sits at the group's own centre, so Quit's
        // place on screen also depends on its parent.
        GameObject& group = Element("Group", canvas, {0, -100}, {400, 100});
        groupLock = &group.AddComponent<CanvasGroup>();
        groupLock->SetInteractable(false);
        quit = &AddButton("Quit", {0, 0}, &group);
    }

    // With both anchors at one point, the size delta is the element's size and the position is the
    // offset of its pivot from that point. Stretching the element later changes both meanings.
    GameObject& Element(const char* name, GameObject& parent, Vector2 at, Vector2 size) {
        GameObject& go = Make(name, &parent);
        auto& rect = go.AddComponent<RectTransform>();
        rect.SetAnchoredPosition(at);
        rect.SetSizeDelta(size);
        return go;
    }
    Button& AddButton(const char* name, Vector2 at, GameObject* parent = nullptr) {
        GameObject& go = Element(name, parent ? *parent : canvas, at, {200, 50});
        go.AddComponent<Image>();
        auto& button = go.AddComponent<Button>();
        // The lambda keeps the name pointer, not a copy of the text, so the name must outlive the
        // button. The string literals passed here do.
        button.onClick.Add(Unowned([this, name] { clicks.push_back(name); }));
        return button;
    }

    GameObject& canvas;
    PointerDriver driver;
    Button* play = nullptr;
    Button* locked = nullptr;
    Button* quit = nullptr;
    CanvasGroup* groupLock = nullptr;
    std::vector<std::string> clicks;
};

TEST_F(UI, RectanglesFollowAnchorsPivotAndParents) {
    // 1920 x 1080 screen: the canvas covers it; Play's centre is 100 above the screen's.
    EXPECT_EQ(canvas.GetComponent<RectTransform>()->worldRect(), Rect(0, 0, 1920, 1080));
    // The centre is (960, 540 + 100); taking off half of 200 x 50 gives the corner (860, 615).
    EXPECT_EQ(play->GetComponent<RectTransform>()->worldRect(), Rect(860, 615, 200, 50));
    EXPECT_EQ(quit->GetComponent<RectTransform>()->worldRect(), Rect(860, 415, 200, 50));

    GameObject& bar = Element("Bar", canvas, {10, 20}, {-40, 30});
    auto& rect = *bar.GetComponent<RectTransform>();
    // With anchors at both ends of the parent's width, the size delta is added to that width: 1920
    // - 40 = 1880. The height still comes from the delta alone, since both anchors have y 0.
    rect.SetAnchors({0, 0}, {1, 0}); // along the bottom edge, 20 in from each side
    rect.SetPivot({0, 0});
    EXPECT_EQ(rect.worldRect(), Rect(10, 20, 1880, 30));
    // The local rectangle is measured from the pivot, so a pivot in the lower left corner puts its
    // origin at zero.
    EXPECT_EQ(rect.rect(), Rect(0, 0, 1880, 30));
    // Stretching also clears the earlier offset and size delta; otherwise the bar would not match
    // the screen exactly.
    rect.Stretch();
    EXPECT_EQ(rect.worldRect(), Rect(0, 0, 1920, 1080));
}

TEST_F(UI, ClicksReachOnlyActiveInteractableButtons) {
    EXPECT_TRUE(driver.Click("Menu/Play"));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play"}));
    EXPECT_EQ(engine().System<EventSystem>().currentSelectedGameObject(), &play->gameObject());
    EXPECT_TRUE(play->hasSelection());
    EXPECT_TRUE(play->isPointerInside());

    // A non-interactable button, one locked by its group, and one that is inactive: nothing, and the selection
    // is given up for a press on something that cannot take it.
    driver.Click("Menu/Locked");
    driver.Click("Menu/Group/Quit");
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play"}));
    EXPECT_EQ(engine().System<EventSystem>().currentSelectedGameObject(), nullptr);
    EXPECT_FALSE(play->hasSelection());
    play->gameObject().SetActive(false);
    // Clicks the screen point where the button was, and the direct Press below tries the same
    // without a pointer. Neither may raise onClick while the object is inactive.
    driver.Click(driver.CenterOf(play->gameObject()));
    play->Press();
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play"}));

    // Quit itself was never locked, so opening the group is enough to make it clickable.
    groupLock->SetInteractable(true);
    driver.Click("Menu/Group/Quit");
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play", "Quit"}));

    // An unknown path is reported by the return value and by one warning; no press is sent.
    EXPECT_FALSE(driver.Click("Menu/Nowhere"));
    EXPECT_EQ(log().warnings(), (std::vector<std::string>{"PointerDriver: no element at \"Menu/Nowhere\"."}));
}

TEST_F(UI, ThePointerFindsTheTopmostElementByDrawOrderAndSorting) {
    // The popup is 300 x 300 around the same centre as Play, so it covers the whole button. The
    // driver clicks the point at Play's centre, and whatever lies on top there gets the press.
    GameObject& popup = Element("Popup", canvas, {0, 100}, {300, 300}); // drawn after Play, over it
    popup.AddComponent<Image>();
    driver.Click("Menu/Play");
    EXPECT_TRUE(clicks.empty());

    auto& group = popup.AddComponent<CanvasGroup>();
    group.SetBlocksRaycasts(false);
    driver.Click("Menu/Play");
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play"}));
    // Blocking is switched back on, so that this time the image's own raycast flag is what lets
    // the click through. Either switch is enough.
    group.SetBlocksRaycasts(true);
    popup.GetComponent<Image>()->SetRaycastTarget(false);
    driver.Click("Menu/Play");
    EXPECT_EQ(clicks.size(), 2u);

    // Another canvas sorted above covers the whole screen.
    GameObject& hud = Make("HUD");
    hud.AddComponent<RectTransform>();
    hud.AddComponent<Canvas>().SetSortingOrder(5);
    // Zero size does not matter here, since Stretch makes the element follow its canvas.
    GameObject& shade = Element("Shade", hud, {}, {});
    shade.GetComponent<RectTransform>()->Stretch();
    shade.AddComponent<Image>();
    EXPECT_EQ(engine().System<EventSystem>().Raycast(driver.CenterOf(play->gameObject())), &shade);
    // Below the menu's canvas, the shade still covers the point but loses to Play. Sorting order
    // is compared before the draw order within a canvas.
    hud.GetComponent<Canvas>()->SetSortingOrder(-1);
    EXPECT_EQ(engine().System<EventSystem>().Raycast(driver.CenterOf(play->gameObject())), &play->gameObject());
}

TEST_F(UI, HoverEntersAndExitsAlongTheHierarchy) {
    driver.MoveTo(driver.CenterOf(play->gameObject()));
    EXPECT_TRUE(play->isPointerInside());
    // A button that is not interactable still takes the hover; the lock stops its clicks.
    driver.MoveTo(driver.CenterOf(locked->gameObject()));
    EXPECT_FALSE(play->isPointerInside());
    EXPECT_TRUE(locked->isPointerInside());
    EXPECT_EQ(engine().System<EventSystem>().hovered(), &locked->gameObject());
    driver.MoveTo({5, 5}); // the canvas has no graphic of its own
    EXPECT_FALSE(locked->isPointerInside());
    EXPECT_EQ(engine().System<EventSystem>().hovered(), nullptr);
}

TEST_F(UI, DraggingFromOneSlotToAnotherDropsOnTheTarget) {
    auto journal = std::make_shared<std::vector<std::string>>();
    GameObject& a = Element("Slot A", canvas, {-300, -300}, {80, 80});
    a.AddComponent<Image>();
    Slot& slotA = a.AddComponent<Slot>(journal);
    GameObject& b = Element("Slot B", canvas, {300, -300}, {80, 80});
    b.AddComponent<Image>();
    b.AddComponent<Slot>(journal);

    EXPECT_TRUE(driver.Drag("Menu/Slot A", "Menu/Slot B"));
    // The target hears of the drop before the source hears that the drag ended, so a source may
    // clean up in OnEndDrag without taking anything away from the drop.
    EXPECT_EQ(*journal,
              (std::vector<std::string>{"Slot A down", "Slot A begin", "Slot B drop from Slot A", "Slot A end"}));
    // The driver splits the way into steps; one Drag gives five OnDrag calls.
    EXPECT_EQ(slotA.drags, 5);

    // A press that does not move past the threshold is no drag.
    journal->clear();
    const Vector2 at = driver.CenterOf(a);
    driver.Press(at);
    // The move is about 4.2 pixels long, which stays under the drag threshold, so neither begin
    // nor end is raised.
    driver.MoveTo(at + Vector2{3, 3});
    driver.Release(at + Vector2{3, 3});
    EXPECT_EQ(*journal, (std::vector<std::string>{"Slot A down"}));

    // Dragging a button away cancels its click.
    driver.Drag(driver.CenterOf(play->gameObject()), {100, 100});
    EXPECT_TRUE(clicks.empty());
}

TEST_F(UI, TogglesAndSliders) {
    GameObject& t = Element("Stop Time", canvas, {-500, 0}, {40, 40});
    t.AddComponent<Image>();
    auto& toggle = t.AddComponent<Toggle>();
    auto& check = Element("Check", t, {}, {20, 20}).AddComponent<Image>();
    // The check mark lies over the middle of the toggle, where the driver clicks. Taking it out of
    // raycasts leaves the toggle's own image to receive the press.
    check.SetRaycastTarget(false);
    toggle.SetGraphic(&check);
    std::vector<bool> changes;
    toggle.onValueChanged.Add(Unowned([&](bool on) { changes.push_back(on); }));
    // Assigning the graphic brings it in line with the toggle at once, before any click.
    EXPECT_FALSE(check.enabled());
    driver.Click("Menu/Stop Time");
    EXPECT_TRUE(toggle.isOn());
    EXPECT_TRUE(check.enabled());
    // Setting the value it already has raises nothing, and the next call changes it silently, so
    // the click remains the one recorded change.
    toggle.SetIsOn(true);
    toggle.SetIsOnWithoutNotify(false);
    EXPECT_EQ(changes, (std::vector<bool>{true}));

    GameObject& s = Element("Graphics", canvas, {0, -400}, {500, 20});
    s.AddComponent<Image>();
    auto& slider = s.AddComponent<Slider>();
    slider.SetRange(0, 5);
    slider.SetWholeNumbers(true);
    std::vector<float> values;
    slider.onValueChanged.Add(Unowned([&](float v) { values.push_back(v); }));
    const Rect r = s.GetComponent<RectTransform>()->worldRect();
    driver.Click(Vector2{r.x + r.width * 0.62f, r.center().y}); // 3.1 -> 3
    EXPECT_EQ(slider.value(), 3.0f);
    // The drag starts at the current value 3, which raises nothing. It then passes 4 and ends 50
    // pixels beyond the right edge, where the value is held at 5.
    driver.Drag(Vector2{r.x + r.width * 0.62f, r.center().y}, Vector2{r.xMax() + 50, r.center().y});
    EXPECT_EQ(slider.value(), 5.0f);
    // -2 is clamped to 0 and reported once; setting 0 again is no change. 4.4 is rounded to 4 even
    // though nobody is notified.
    slider.SetValue(-2.0f);
    slider.SetValue(0.0f);
    slider.SetValueWithoutNotify(4.4f);
    EXPECT_EQ(slider.value(), 4.0f);
    EXPECT_EQ(values, (std::vector<float>{3, 4, 5, 0}));
    slider.SetInteractable(false);
    // The middle of the slider would mean a value near 2.5, so an accepted click would show as a
    // change from 4.
    driver.Click(r.center());
    EXPECT_EQ(slider.value(), 4.0f);
}

TEST_F(UI, TextsImagesGroupsAndLayoutKeepTheirState) {
    auto& text = Make("Prompt").AddComponent<Text>();
    text.SetText("Turn <color=red>OFF</color> <b>now</b> <3");
    EXPECT_EQ(text.text(), "Turn <color=red>OFF</color> <b>now</b> <3");
    // Recognised tags are removed from the plain text, while a lone "<" that opens no tag stays as
    // a character.
    EXPECT_EQ(text.plainText(), "Turn OFF now <3");

    auto& bar = Make("Health").AddComponent<Image>();
    bar.SetType(Image::Type::Filled);
    for (const auto& [given, kept] : std::vector<std::pair<float, float>>{{0.25f, 0.25f}, {1.5f, 1.0f}, {-1, 0}}) {
        bar.SetFillAmount(given);
        EXPECT_EQ(bar.fillAmount(), kept) << given;
    }
    // NaN is equal to nothing, itself included, so the comparison with 0 would fail if it were
    // stored.
    bar.SetFillAmount(NAN);
    EXPECT_EQ(bar.fillAmount(), 0.0f);

    GameObject& outer = Make("Outer");
    outer.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    GameObject& inner = Make("Inner", &outer);
    inner.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    // Alphas multiply up the hierarchy: 0.5 * 0.5 = 0.25. Ignoring parent groups leaves the inner
    // 0.5 alone.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(inner), 0.25f);
    inner.GetComponent<CanvasGroup>()->SetIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(inner), 0.5f);

    auto& line = inner.AddComponent<LayoutElement>();
    // -1 is what an element reports until a height has been set.
    EXPECT_EQ(line.preferredHeight(), -1.0f);
    line.SetPreferredHeight(48);
    EXPECT_EQ(line.preferredHeight(), 48.0f);
}

/// Draws a clock overlay every frame, as a debug component would.
class ClockOverlay : public Component {
public:
    void Update() override {
        // Each widget call draws the widget and returns its new value. The result has to be stored
        // and passed in again next frame, or the click would be lost.
        stopTime = GUI::Toggle({8, 8, 128, 20}, stopTime, "Stop Time?");
        GUI::Label({8, 28, 128, 20}, "Time: 6 AM");
        fraction = GUI::HorizontalSlider({8, 48, 128, 20}, fraction, 0.0f, 1.0f);
        if (GUI::Button({8, 68, 128, 20}, "Skip")) {
            ++skips;
        }
    }
    bool stopTime = false;
    float fraction = 0.25f;
    int skips = 0;
};

TEST_F(UI, OverlayWidgetsAreReadableAndTakeClicksOnTheNextFrame) {
    auto& clock = Make("Clock").AddComponent<ClockOverlay>();
    Overlay& overlay = engine().System<Overlay>();
    RunFrames(1);
    // Toggle, label, slider and button make four. The same count at the end shows that the list is
    // rebuilt each frame and does not grow.
    ASSERT_EQ(overlay.widgetCount(), 4u);
    ASSERT_NE(overlay.Find("Time: 6 AM"), nullptr);
    EXPECT_EQ(overlay.Find("Time: 6 AM")->rect, Rect(8, 28, 128, 20));

    overlay.Click({10, 10});
    RunFrames(1);
    EXPECT_TRUE(clock.stopTime);
    EXPECT_EQ(overlay.Find("Stop Time?")->value, 1.0f);
    // 96 of the slider's 128 pixels is 0.75 of its range.
    overlay.Click({8 + 96, 50});
    RunFrames(1);
    EXPECT_FLOAT_EQ(clock.fraction, 0.75f);
    overlay.Click({20, 70});
    // Two frames run but the counter rises by one: a click is used up by the frame that takes it.
    RunFrames(2);
    EXPECT_EQ(clock.skips, 1);
    overlay.Click({500, 500});
    RunFrames(1);
    EXPECT_EQ(clock.skips, 1);
    EXPECT_EQ(overlay.widgetCount(), 4u);
}

} // namespace
} // namespace kindling::test

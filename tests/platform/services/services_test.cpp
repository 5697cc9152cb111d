/*
 * Checks the platform services through their recording backends, and the event list that callbacks
 * are added to. Advertising calls queue their answers, which reach listeners when frames run.
 * Analytics calls check an event first and then hand it to the backend, by default one that
 * appends JSON lines to a file. Review operations are polled by a coroutine until they are done.
 * The event tests cover callbacks that change the list while it runs and callbacks whose owner is
 * destroyed.
 */
#include "platform/engine/routine.h"
#include "platform/services/advertising.h"
#include "platform/services/analytics.h"
#include "platform/services/engine_event.h"
#include "platform/services/review_service.h"
#include "support/engine_fixture.h"

#include <fstream>

namespace kindling::test {
namespace {

/// Writes what the advertising service tells it.
class AdEar : public Component, public IAdvertisingListener {
public:
    void OnAdsReady(const std::string& p) override { heard.push_back("ready " + p); }
    void OnAdsDidError(const std::string& m) override { heard.push_back("error " + m); }
    void OnAdsDidStart(const std::string& p) override { heard.push_back("start " + p); }
    void OnAdsDidFinish(const std::string& p, ShowResult r) override {
        heard.push_back("finish " + p + " " + std::to_string(static_cast<int>(r)));
        // Runs after the finish is recorded, and lets a test call the service again from inside a
        // callback.
        if (onFinish) {
            onFinish(p);
        }
    }
    std::vector<std::string> heard;
    std::function<void(const std::string&)> onFinish;
};

/// "<tag><number>", built by appending: g++ 12 at -O3 warns falsely on "literal" + std::to_string(...).
std::string Tagged(const char* tag, int number) {
    std::string text(tag);
    text += std::to_string(number);
    return text;
}

using Services = EngineTest;

TEST_F(Services, AdvertisingLoadsShowsAndFinishesOnTheNextFrame) {
    Advertising& ads = engine().System<Advertising>();
    AdEar& ear = Make("Ads").AddComponent<AdEar>();
    ads.AddListener(ear);
    // Asked before Initialize: the call itself reports nothing, and the error arrives with the
    // next frame.
    ads.Load("rewardedVideo");
    RunFrames(1);
    EXPECT_EQ(ear.heard,
              (std::vector<std::string>{"error Advertising is not initialized; cannot load \"rewardedVideo\"."}));
    ear.heard.clear();

    ads.Initialize("1234567", false);
    EXPECT_EQ(ads.gameId(), "1234567");
    ads.Load("rewardedVideo");
    RecordedAdvertising& network = *ads.recorded();
    // Makes this placement fail to load, so the Show below has nothing to present.
    network.SetAvailable("Android_Interstitial", false);
    ads.Load("Android_Interstitial");
    EXPECT_TRUE(ads.IsReady("rewardedVideo"));
    EXPECT_FALSE(ads.IsReady("Android_Interstitial"));
    network.SetResult("rewardedVideo", ShowResult::Skipped);
    ads.Show("rewardedVideo");
    ads.Show("Android_Interstitial");
    EXPECT_TRUE(ear.heard.empty()); // nothing inside the calls
    // A listener that asks again from its finish hears the answer a frame later.
    ear.onFinish = [&](const std::string& p) { ads.Load(p == "rewardedVideo" ? "banner" : "x"); };
    // Delivers the queued answers in the order of the calls. Both finishes trigger a new Load, of
    // "banner" and of "x", whose answers must wait for the following frame.
    RunFrames(1);
    // The numbers are ShowResult values: 1 is Skipped, as set for the first placement, and 0 is
    // Failed. The placement that was not ready still gets a finish after its error, so a game
    // waiting for one is not left hanging.
    EXPECT_EQ(ear.heard,
              (std::vector<std::string>{"ready rewardedVideo", "start rewardedVideo", "finish rewardedVideo 1",
                                        "error Placement \"Android_Interstitial\" is not ready.",
                                        "finish Android_Interstitial 0"}));
    ear.heard.clear();
    RunFrames(1);
    EXPECT_EQ(ear.heard, (std::vector<std::string>{"ready banner", "ready x"}));
    EXPECT_TRUE(ads.IsReady("rewardedVideo")); // the next advertisement is loaded by the service
    // The failed attempt is recorded as a show as well.
    ASSERT_EQ(network.shows().size(), 2u);
    EXPECT_EQ(network.shows()[1].result, ShowResult::Failed);

    ads.RemoveListener(ear);
    ads.Show("rewardedVideo");
    RunFrames(1);
    // Still the two "ready" lines from before: the removed listener heard nothing of this show.
    EXPECT_EQ(ear.heard.size(), 2u);
    AdEar& gone = Make("Gone").AddComponent<AdEar>();
    ads.AddListener(gone);
    // Destroyed without RemoveListener, so the service still has it registered when the next show
    // is answered.
    engine().Destroy(gone.gameObject());
    ads.Show("rewardedVideo");
    RunFrames(2); // a destroyed listener is skipped, not called
}

TEST_F(Services, AnalyticsAppendsOrderedJsonLinesToTheDataFolder) {
    Analytics& analytics = engine().System<Analytics>();
    const RecordedAnalytics& file = *analytics.recorded();
    EXPECT_EQ(file.path(), settings().saveFolder + "/analytics.jsonl");
    EXPECT_EQ(analytics.GameStart(), AnalyticsResult::Ok);
    // Moves the clock on, so that the later events carry time 0.1 while the first one has 0.0.
    RunFrames(6);
    EXPECT_EQ(analytics.LevelQuit("Quit from scene"), AnalyticsResult::Ok);
    // One parameter each of float, string, integer and boolean, to show how each is written in the
    // JSON.
    EXPECT_EQ(analytics.CustomEvent("Death", {{"minutes_played", 0.1f},
                                              {"suspect", std::string("Zombie(Clone)")},
                                              {"tree chopped", 3},
                                              {"have used light", false}}),
              AnalyticsResult::Ok);
    AnalyticsParameters eleven;
    // Builds "v0" to "v10", eleven parameters, which is more than one event may carry.
    for (int i = 0; i < 11; ++i) {
        eleven.emplace_back(Tagged("v", i), i);
    }
    EXPECT_EQ(analytics.CustomEvent("Big", eleven), AnalyticsResult::TooManyItems);
    EXPECT_EQ(analytics.CustomEvent("", {}), AnalyticsResult::InvalidData);
    analytics.SetEnabled(false);
    EXPECT_EQ(analytics.GameStart(), AnalyticsResult::Disabled);

    std::ifstream in(file.path());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    // Only the three accepted events appear, in the order of the calls. The last line's raw
    // strings use the delimiter x, because the text contains a bracket followed by a quote, which
    // would end a plain raw string.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         R"({"event":"game_start","time":0.0,"params":{}})",
                         R"({"event":"level_quit","time":0.1,"params":{"level_name":"Quit from scene"}})",
                         R"x({"event":"Death","time":0.1,"params":{"minutes_played":0.1,"suspect":"Zombie(Clone)",)x"
                         R"x("tree chopped":3,"have used light":false}})x",
                     }));
    EXPECT_EQ(file.sent().size(), 3u);
    // The two rejected events warn, while the call made when analytics was disabled adds no
    // warning.
    EXPECT_EQ(log().warnings().size(), 2u);
}

TEST_F(Services, AnalyticsThatCannotWriteSaysSoOnceAndGoesOn) {
    { std::ofstream blocker(settings().saveFolder); } // a file where the folder should be
    Analytics& analytics = engine().System<Analytics>();
    // The result says whether the event was accepted, not whether it reached the disk, so it is Ok
    // even though the folder cannot be used.
    EXPECT_EQ(analytics.GameStart(), AnalyticsResult::Ok);
    EXPECT_EQ(analytics.GameStart(), AnalyticsResult::Ok);
    // Both events are still kept in memory.
    EXPECT_EQ(analytics.recorded()->sent().size(), 2u);
    int reports = 0;
    for (const auto& line : log().errors()) {
        // rfind with position 0 can match only at the start of the line, so this counts the lines
        // that begin with the text.
        reports += line.rfind("Analytics: cannot write", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(reports, 1);
}

TEST_F(Services, AnotherAnalyticsBackendGetsTheCheckedEventsInsteadOfTheFile) {
    struct Collector : AnalyticsBackend {
        void Send(const AnalyticsEvent& event) override { names.push_back(event.name); }
        std::vector<std::string> names;
    };
    Analytics& analytics = engine().System<Analytics>();
    auto collector = std::make_unique<Collector>();
    // Taken before the move. Moving the unique_ptr hands over ownership but leaves the object
    // where it is, so the reference stays valid as long as the service keeps this backend.
    Collector& heard = *collector;
    analytics.SetBackend(std::move(collector));
    EXPECT_EQ(analytics.recorded(), nullptr);
    analytics.GameStart();
    EXPECT_EQ(analytics.CustomEvent("", {}), AnalyticsResult::InvalidData);
    analytics.LevelQuit("City");
    // The event without a name was rejected before it reached the backend.
    EXPECT_EQ(heard.names, (std::vector<std::string>{"game_start", "level_quit"}));
    // With the backend replaced before the first event, the default file is never created.
    EXPECT_FALSE(std::ifstream(settings().saveFolder + "/analytics.jsonl").good());
}

/// Requests a review ticket, then launches the flow with it, as a menu would.
class Reviewer : public Component {
public:
    // Polls two operations one after the other. Both are held in locals, because the wait
    // conditions keep only plain pointers to them.
    Routine C_Review() {
        auto& review = gameObject().engine().System<ReviewService>();
        auto request = review.RequestReviewFlow();
        // Plain pointers in the conditions: with g++ 12 a shared_ptr captured in a braced WaitUntil inside a
        // routine is destroyed twice by the second co_await. The operations live on in the locals above.
        const ReviewOperation* requested = request.get();
        co_await WaitUntil{[requested] { return requested->isDone(); }};
        requestError = request->error();
        // Called even when the request failed. The launch then reports InvalidRequest, so the
        // caller needs no branch of its own.
        auto launch = review.LaunchReviewFlow(request->result());
        const ReviewOperation* launched = launch.get();
        co_await WaitUntil{[launched] { return launched->isDone(); }};
        launchError = launch->error();
        done = true;
    }
    // No case expects this starting value, so a routine that never stored its result would be
    // noticed.
    ReviewErrorCode requestError = ReviewErrorCode::PlayStoreNotFound;
    ReviewErrorCode launchError = ReviewErrorCode::PlayStoreNotFound;
    bool done = false;
};

TEST_F(Services, ReviewFlowsCompleteWithTheConfiguredOutcome) {
    struct Case {
        ReviewErrorCode request, launch, expectedLaunch;
        int launches;
    };
    const std::vector<Case> cases{
        {ReviewErrorCode::NoError, ReviewErrorCode::NoError, ReviewErrorCode::NoError, 1},
        {ReviewErrorCode::NoError, ReviewErrorCode::ErrorLaunchingFlow, ReviewErrorCode::ErrorLaunchingFlow, 1},
        // No ticket: the launch cannot reach the store.
        {ReviewErrorCode::ErrorRequestingFlow, ReviewErrorCode::NoError, ReviewErrorCode::InvalidRequest, 0},
    };
    for (const Case& c : cases) {
        // A fresh engine per case starts the request and launch counts from zero.
        RestartEngine();
        ReviewService& review = engine().System<ReviewService>();
        review.SetRequestError(c.request);
        review.SetLaunchError(c.launch);
        Reviewer& reviewer = Make("Menu").AddComponent<Reviewer>();
        reviewer.StartCoroutine(reviewer.C_Review());
        RunFrames(4);
        EXPECT_TRUE(reviewer.done);
        EXPECT_EQ(reviewer.requestError, c.request);
        EXPECT_EQ(reviewer.launchError, c.expectedLaunch);
        EXPECT_EQ(review.requestCount(), 1);
        // A launch that ends in an error still counts as one, but a launch without a ticket does
        // not.
        EXPECT_EQ(review.launchCount(), c.launches);
    }
    Application::OpenURL("market://details?id=" + Application::identifier());
    EXPECT_EQ(engine().application().openedUrls,
              (std::vector<std::string>{"market://details?id=com.kindling.survival"}));
}

// Needs no engine, since the callbacks here are added without an owner.
TEST(EngineEventTest, RunsInOrderAndSurvivesChangesWhileRunning) {
    EngineEvent<int> list;
    std::vector<std::string> heard;
    int second = 0;
    list.Add(Unowned([&](int v) { heard.push_back(Tagged("a", v)); }));
    // The id is known only once Add has returned, so the callback captures the variable by
    // reference and reads it when it runs.
    second = list.Add(Unowned([&](int v) {
        heard.push_back(Tagged("b", v));
        // The callback removes itself while it is running, then adds another, which must not be
        // called until the next Invoke.
        list.Remove(second);
        list.Add(Unowned([&](int w) { heard.push_back(Tagged("c", w)); }));
    }));
    list.Invoke(1);
    list.Invoke(2);
    // The first Invoke runs a and b. By the second, b is gone and c has joined, which gives a2 and
    // c2 and leaves two callbacks in the list.
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1", "a2", "c2"}));
    EXPECT_EQ(list.count(), 2);
    list.RemoveAllListeners();
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(list.Remove(second)) << "removing what is not there says so";
}

TEST_F(Services, AnEngineEventCallbackEndsWithItsOwner) {
    EngineEvent<> hour;
    int heard = 0;
    GameObject& lamp = Make("Lamp");
    // Tied to the lamp, so the callback needs no explicit Remove.
    hour.Add(lamp, [&heard] { ++heard; });
    hour.Invoke();
    engine().Destroy(lamp);
    // No frame runs between the destruction and this call, so the callback has to stop at once and
    // not at the end of a frame.
    hour.Invoke();
    EXPECT_EQ(heard, 1);
    // The entry of the destroyed owner is no longer counted either.
    EXPECT_EQ(hour.count(), 0);
}

} // namespace
} // namespace kindling::test

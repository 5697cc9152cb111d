// Event channels against direct std::function calls doing the same work.
//
// Each *Ratio benchmark times the channel and its baseline in the same run and reports channel time over baseline
// time as the counter "ratio": Value<float>::Set with one change listener (goal: at most 2), Activity::TryStart with
// three tryers and a start listener, Message<float>::Send to ten listeners. Listeners are bound both ways for the
// value (`{object, &Type::Method}` and `Bind<&Type::Method>(object)`), with Bind for the others.
#include "events/activity.h"
#include "events/message.h"
#include "events/value.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <functional>
#include <vector>

namespace kindling {
namespace {

constexpr int kBatch = 1000;

/// Times `channel` and `baseline` over batches in turn and reports their ratio.
template <typename Channel, typename Baseline>
void MeasureRatio(benchmark::State& state, Channel&& channel, Baseline&& baseline) {
    double channelNs = 0.0;
    double baselineNs = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kBatch; ++i) {
            channel(i);
        }
        benchmark::ClobberMemory();
        const auto t1 = std::chrono::steady_clock::now();
        for (int i = 0; i < kBatch; ++i) {
            baseline(i);
        }
        benchmark::ClobberMemory();
        const auto t2 = std::chrono::steady_clock::now();
        channelNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        baselineNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    state.counters["ratio"] = baselineNs > 0.0 ? channelNs / baselineNs : 0.0;
    state.counters["channel_ns"] = channelNs / static_cast<double>(state.iterations() * kBatch);
    state.counters["baseline_ns"] = baselineNs / static_cast<double>(state.iterations() * kBatch);
}

/// A listener's work: read the value and keep a sum.
struct Meter {
    Value<float>* value = nullptr;
    float sum = 0.0f;
    void OnChanged() { sum += value->Get(); }
};

/// Value<float>::Set with one change listener against the same work without the channel: store, compare, call
/// the one listener through a std::function.
template <typename MakeListener>
void ValueSetRatio(benchmark::State& state, MakeListener makeListener) {
    Value<float> value(0.0f);
    Meter meter{&value};
    value.AddChangeListener(makeListener(meter));

    float plain = 0.0f;
    float plainSum = 0.0f;
    std::function<void()> direct = [&] { plainSum += plain; };

    MeasureRatio(
        state, [&](int i) { value.Set(static_cast<float>(i & 1)); },
        [&](int i) {
            const float next = static_cast<float>(i & 1);
            const bool changed = next != plain;
            plain = next;
            if (changed) {
                direct();
            }
        });
    benchmark::DoNotOptimize(meter.sum);
    benchmark::DoNotOptimize(plainSum);
}

void BM_ValueSetRatio(benchmark::State& state) {
    ValueSetRatio(state, [](Meter& meter) { return Value<float>::Listener{&meter, &Meter::OnChanged}; });
}
BENCHMARK(BM_ValueSetRatio);

/// The same with the listener fixed at compile time (Bind<&Meter::OnChanged>).
void BM_ValueSetBoundRatio(benchmark::State& state) {
    ValueSetRatio(state, [](Meter& meter) { return Bind<&Meter::OnChanged>(&meter); });
}
BENCHMARK(BM_ValueSetBoundRatio);

struct Guard {
    int asked = 0;
    bool Allow() {
        ++asked;
        return true;
    }
};

void BM_ActivityTryStartRatio(benchmark::State& state) {
    Activity run;
    std::array<Guard, 3> guards{};
    for (Guard& guard : guards) {
        run.AddStartTryer(Bind<&Guard::Allow>(&guard));
    }
    int started = 0;
    run.AddStartListener(Unowned([&started] { ++started; }));

    std::array<Guard, 3> plainGuards{};
    std::vector<std::function<bool()>> tryers;
    for (Guard& guard : plainGuards) {
        tryers.emplace_back([&guard] { return guard.Allow(); });
    }
    std::function<void()> onStart = [&started] { ++started; };
    bool active = false;

    MeasureRatio(
        state, [&](int) { benchmark::DoNotOptimize(run.TryStart()); },
        [&](int) {
            bool agreed = true;
            for (const auto& tryer : tryers) {
                if (!tryer()) {
                    agreed = false;
                    break;
                }
            }
            if (agreed) {
                active = true;
                onStart();
            }
            benchmark::DoNotOptimize(agreed);
        });
    benchmark::DoNotOptimize(active);
    benchmark::DoNotOptimize(started);
}
BENCHMARK(BM_ActivityTryStartRatio);

struct Hearer {
    float heard = 0.0f;
    void On_Land(float speed) { heard += speed; }
};

void BM_MessageSendRatio(benchmark::State& state) {
    Message<float> land;
    std::array<Hearer, 10> hearers{};
    for (Hearer& hearer : hearers) {
        land.AddListener(Bind<&Hearer::On_Land>(&hearer));
    }
    std::array<Hearer, 10> plainHearers{};
    std::vector<std::function<void(float)>> listeners;
    for (Hearer& hearer : plainHearers) {
        listeners.emplace_back([&hearer](float speed) { hearer.On_Land(speed); });
    }

    MeasureRatio(
        state, [&](int i) { land.Send(static_cast<float>(i)); },
        [&](int i) {
            for (const auto& listener : listeners) {
                listener(static_cast<float>(i));
            }
        });
    benchmark::DoNotOptimize(hearers.front().heard);
    benchmark::DoNotOptimize(plainHearers.front().heard);
}
BENCHMARK(BM_MessageSendRatio);

} // namespace
} // namespace kindling

BENCHMARK_MAIN();

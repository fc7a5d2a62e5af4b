// The route's natives against their translated forms in one run
// (bench_support::RunPaired, rounds taken in turns, the ratio from this run's
// times). Each case loads one route built with the tests' route builder,
// with the plausible title words, and times kCallsPerRound calls; a call
// that moves its position word gets the word back before every call, on both
// sides alike.
#include <benchmark/benchmark.h>
#include <xmmintrin.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "guest/byte_order.h"
#include "qel_pch.h"
#include "support/guest_image.h"
#include "support/paired.h"
#include "support/route_files.h"
#include "support/route_load.h"
#include "support/title_constants.h"
#include "track_route/distances.h"
#include "track_route/following.h"
#include "track_route/locating.h"
#include "track_route/normalising.h"
#include "track_route/route_index.h"

namespace {

namespace tc = test_support::course;
using test_support::GuestImage;

constexpr uint32_t kRoute = tc::kRouteRecord;
constexpr uint32_t kPosition = test_support::kScratch + 0x100;
constexpr uint32_t kOther = test_support::kScratch + 0x104;
constexpr uint32_t kPoint = test_support::kScratch + 0x110;
constexpr uint32_t kOut = test_support::kScratch + 0x120;
constexpr uint32_t kPath = test_support::kScratch + 0x200;
constexpr uint32_t kStack = test_support::kStackTop - 0x100;
constexpr int kRounds = 5;
constexpr int64_t kCallsPerRound = 20000;

// One route loaded in an image of its own.
std::unique_ptr<GuestImage> LoadedRoute(const tc::RouteBuilder& route) {
    auto image = std::make_unique<GuestImage>();
    test_support::physics::WriteTitleConstants(*image, test_support::physics::ConstantSet::kPlausible);
    tc::LoadRoute(*image, route.Build(), tc::Form::kNative);
    return image;
}

void WriteWord(const GuestImage& image, uint32_t at, int16_t section, int16_t offset) {
    image.Write<int16_t>(at, section);
    image.Write<int16_t>(at + 2, offset);
}

// One call of a form: the context as the guest would enter (r1 kStack), the
// position word put back first.
using Call = std::function<void(PPCContext&, uint8_t*)>;

struct Side {
    const GuestImage* image;
    std::function<void(const GuestImage&)> reset;
    Call call;
    int64_t calls = kCallsPerRound;
    PPCContext ctx{};

    int64_t operator()() {
        uint8_t* b = image->base();
        ctx.fp_control = 0x1F80;
        _mm_setcsr(ctx.fp_control);
        for (int64_t i = 0; i < calls; ++i) {
            reset(*image);
            ctx.r1 = kStack;
            call(ctx, b);
            benchmark::DoNotOptimize(ctx.r3);
            benchmark::ClobberMemory();
        }
        return calls;
    }
};

void Paired(benchmark::State& state, const tc::RouteBuilder& route, std::function<void(const GuestImage&)> reset,
            Call native, Call translated, int64_t calls = kCallsPerRound) {
    const auto image = LoadedRoute(route);
    Side n{image.get(), reset, std::move(native), calls}, t{image.get(), reset, std::move(translated), calls};
    bench_support::PairedTimes times;
    for (auto _ : state) times = bench_support::RunPaired(kRounds, n, t);
    state.counters["native_ns"] = times.native.median_ns;
    state.counters["translated_ns"] = times.host.median_ns;
    state.counters["ratio"] = times.RatioOfMedians();
    state.counters["ratio_min"] = times.RatioOfMinima();
}

// Normalize from the start of a chain to its last section: the offset lies
// past `sections` - 1 sections of 4 slices.
void NormalizeAcross(benchmark::State& state) {
    const int sections = static_cast<int>(state.range(0));
    const auto offset = static_cast<int16_t>(4 * (sections - 1) + 1);
    Paired(
        state, tc::StraightChain(sections, 4), [=](const GuestImage& image) { WriteWord(image, kPosition, 0, offset); },
        [](PPCContext& ctx, uint8_t* b) { ctx.r3 = track_route::Normalize(b, kRoute, kPosition, 0); },
        [](PPCContext& ctx, uint8_t* b) {
            ctx.r3 = kRoute, ctx.r4 = kPosition, ctx.r5 = 0;
            __imp__sub_820F9FE8(ctx, b);
        });
}

// ClampPosition of a position past the route's end, against the route's size.
void ClampPastTheEnd(benchmark::State& state) {
    const int sections = static_cast<int>(state.range(0));
    const uint32_t packed = (static_cast<uint32_t>(sections - 1) << 16) | 9u;
    Paired(
        state, tc::StraightChain(sections, 4), [](const GuestImage&) {},
        [=](PPCContext&, uint8_t* b) { track_route::ClampPosition(b, kOut, packed); },
        [=](PPCContext& ctx, uint8_t* b) {
            ctx.r3 = kOut, ctx.r4 = packed;
            __imp__sub_820F8420(ctx, b);
        });
}

// The point on slice 2 of a straight chain's section 0, a little off centre:
// LocateAt's shoulder tests and OnSlice's box, locate and score.
void PlacePoint(const GuestImage& image) {
    WriteWord(image, kPosition, 0, 2);
    image.Write<float>(kPoint, 0.25f);
    image.Write<float>(kPoint + 4, 0.5f);
    image.Write<float>(kPoint + 8, 2.2f);
}

void LocateAt(benchmark::State& state) {
    Paired(
        state, tc::StraightChain(4, 8), PlacePoint,
        [](PPCContext& ctx, uint8_t* b) { ctx.r3 = track_route::LocateAt(b, kRoute, kPoint, kPosition, kStack - 112); },
        [](PPCContext& ctx, uint8_t* b) {
            ctx.r3 = kRoute, ctx.r4 = kPoint, ctx.r5 = kPosition;
            __imp__sub_820FB888(ctx, b);
        });
}

void OnSlice(benchmark::State& state) {
    Paired(
        state, tc::StraightChain(4, 8), PlacePoint,
        [](PPCContext& ctx, uint8_t* b) {
            ctx.r3 = track_route::OnSlice(b, kRoute, kPoint, kPosition, kOut, kStack - 128);
        },
        [](PPCContext& ctx, uint8_t* b) {
            ctx.r3 = kRoute, ctx.r4 = kPoint, ctx.r5 = kPosition, ctx.r6 = kOut;
            __imp__sub_820FB1B8(ctx, b);
        });
}

// Distance from (0, 1) to (`links`, 2) of a chain: on one section, or across
// a chain of one to three links (depth-first through the links behind B).
void DistanceOver(benchmark::State& state) {
    const auto links = static_cast<int16_t>(state.range(0));
    Paired(
        state, tc::StraightChain(6, 4),
        [=](const GuestImage& image) {
            WriteWord(image, kPosition, 0, 1);
            WriteWord(image, kOther, links, 2);
        },
        [](PPCContext& ctx, uint8_t* b) {
            bool linked = false;
            ctx.f1 = track_route::Distance(b, kRoute, kPosition, kOther, &linked);
            ctx.r3 = linked;
        },
        [](PPCContext& ctx, uint8_t* b) {
            ctx.r3 = kRoute, ctx.r4 = kPosition, ctx.r5 = kOther;
            __imp__sub_820F9278(ctx, b);
        });
}

// PathDistance from (0, 0) to (n - 1, 2) along the path 0, 1, ..., n - 1.
void PathDistanceOver(benchmark::State& state) {
    const int sections = static_cast<int>(state.range(0));
    const uint32_t a = 0, b_word = (static_cast<uint32_t>(sections - 1) << 16) | 2u;
    Paired(
        state, tc::StraightChain(sections, 4),
        [=](const GuestImage& image) {
            for (int k = 0; k < sections; ++k) image.Write<int16_t>(kPath + 2 * k, static_cast<int16_t>(k));
        },
        [=](PPCContext& ctx, uint8_t* b) {
            ctx.f1 = track_route::PathDistance(b, kRoute, a, b_word, kPath, sections, kStack - 288);
        },
        [=](PPCContext& ctx, uint8_t* b) {
            ctx.r3 = kRoute, ctx.r4 = a, ctx.r5 = b_word, ctx.r6 = kPath, ctx.r7 = static_cast<uint32_t>(sections);
            __imp__sub_820FA9D0(ctx, b);
        });
}

// A case that does not do what it says is no measure of it.
void RequirePosition(uint8_t* b, uint32_t expected, const char* what) {
    const uint32_t got = guest::load_be<uint32_t>(b, kPosition);
    if (got == expected) return;
    std::fprintf(stderr, "route benchmark: %s left %08X, the case expects %08X\n", what, got, expected);
    std::abort();
}

// Follow from (0, 2) of a chain whose slices lie 2 apart along +z, with
// `previous` at kOther. The case stops with a line unless both forms move the
// position to `expected` (section, offset).
void FollowCase(benchmark::State& state, const tc::RouteBuilder& route, float point_z, uint32_t expected,
                int64_t calls = kCallsPerRound) {
    Paired(
        state, route,
        [=](const GuestImage& image) {
            WriteWord(image, kPosition, 0, 2);
            WriteWord(image, kOther, 0, 2);
            image.Write<float>(kPoint, 0.25f);
            image.Write<float>(kPoint + 4, 0.0f);
            image.Write<float>(kPoint + 8, point_z);
        },
        [=](PPCContext&, uint8_t* b) {
            track_route::Follow(b, kRoute, kPosition, kPoint, kOther, kStack - 176);
            RequirePosition(b, expected, "native Follow");
        },
        [=](PPCContext& ctx, uint8_t* b) {
            ctx.r3 = kRoute, ctx.r4 = kPosition, ctx.r5 = kPoint, ctx.r6 = kOther;
            __imp__sub_820FB680(ctx, b);
            RequirePosition(b, expected, "translated Follow");
        },
        calls);
}

// The point on the current slice: one shoulder test.
void FollowOnTheSlice(benchmark::State& state) { FollowCase(state, tc::StraightChain(4, 8), 4.2f, 0x00000002u); }
// The point on the next slice: one step, then the hit.
void FollowOneStep(benchmark::State& state) { FollowCase(state, tc::StraightChain(4, 8), 6.3f, 0x00000003u); }

// The point on the last section of a chain of `sections` whose kind bytes
// the whole-route search takes (48 and above): six steps ahead find nothing,
// stage 1 tests section 1's box, stage 3 every section's box and the last
// section's slices.
void FollowSixPassesAndFullSearch(benchmark::State& state) {
    const int sections = static_cast<int>(state.range(0));
    tc::RouteBuilder route = tc::StraightChain(sections, 8);
    for (tc::RouteSection& section : route.sections) section.kind = 0x30;
    FollowCase(state, route, 2.0f * static_cast<float>(8 * (sections - 1) + 4),
               (static_cast<uint32_t>(sections - 1) << 16) | 4u, 1000);
}

}  // namespace

BENCHMARK(NormalizeAcross)->Arg(1)->Arg(8)->Arg(64)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ClampPastTheEnd)->Arg(16)->Arg(128)->Arg(1024)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(LocateAt)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(OnSlice)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(DistanceOver)->Arg(0)->Arg(1)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PathDistanceOver)->Arg(1)->Arg(8)->Arg(32)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(FollowOnTheSlice)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(FollowOneStep)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(FollowSixPassesAndFullSearch)->Arg(16)->Arg(128)->Arg(1024)->Iterations(1)->Unit(benchmark::kMillisecond);

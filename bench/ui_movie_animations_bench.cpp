// The UI movies' animation starts and stops on a long play list: a named
// start appended behind 30 entries and its stop (the loop list searched,
// the play list scanned to the end, the entry applied and removed), the
// PlayNamed and StopNamed translated, with the game side's natives, and the
// host model of the links; LoopLast and its move back in both forms.
// The application itself answers at once there (the suite's stand-in).
// Then one animation of 20 tracks (five nodes, four tracks each: linear,
// cubic, eased and step keys on f32 and i32 fields, set and added) applied
// by the translated ApplyAnimation, its track sampling and the cubic key
// curve both forms, against a host model of the sampling over the same
// tracks decoded once.
// Counter: nanoseconds per start and stop, per application of the animation.
#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "list_model.h"
#include "qel_pch.h"
#include "records/ui_movies.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"
#include "support/ui_movie_file.h"
#include "track_model.h"
#include "ui_movies/flags.h"

namespace {

namespace um = ui_movies;
namespace mv = ui_movies::movie;
namespace nm = ui_movies::named;

constexpr uint32_t kMovie = test_support::kScratch + 0x100000;
constexpr uint32_t kRecord = test_support::kScratch + 0x800;
constexpr uint32_t kScene = test_support::kScratch + 0x900;

struct LongList {
    test_support::GuestImage image;
    test_support::FakeCallees fakes{image};
    PPCContext ctx = test_support::MakeContext();
    LongList() {
        image.Write<float>(kRecord + um::animation::kLength, 2.0f);
        for (uint32_t n = 0; n < 3; ++n) {
            image.Write<uint32_t>(kMovie + mv::kNamed + nm::kBytes * n + nm::kScene, kScene);
            image.Write<uint32_t>(kMovie + mv::kNamed + nm::kBytes * n + nm::kAnimation, kRecord);
        }
        image.Write<uint32_t>(kMovie + mv::kNamedCount, 3);  // named animations 0 to 2 registered
        fakes.BindBody(um::fn::kApplyAnimation, [](PPCContext& c, uint8_t*) { c.r3 = 0; });
        ctx.r3 = kMovie;
        sub_8211A9E8(ctx, image.base());
        for (uint32_t k = 0; k < 30; ++k) PlayNamed(k % 2);
    }
    void PlayNamed(uint32_t n) {
        ctx.r3 = kMovie, ctx.r4 = n, ctx.r5 = 0, ctx.r6 = 0, ctx.r7 = 1, ctx.r8 = 0;
        sub_8211DAC8(ctx, image.base());
    }
};

// The start and stop with the game side's natives off (translated) or on
// (the start and the list primitives the stop calls native).
void PlayNamedAndStop(benchmark::State& state, bool native) {
    test_support::ScopedSwitch game(FLAGS_native_ui_movies_game_storage_(), native);
    LongList l;
    for (auto _ : state) {
        l.PlayNamed(2);
        l.ctx.r3 = kMovie, l.ctx.r4 = 2;
        sub_8211DF20(l.ctx, l.image.base());
        benchmark::DoNotOptimize(l.ctx.r3);
    }
}
void BM_PlayNamedAndStopTranslated(benchmark::State& state) { PlayNamedAndStop(state, false); }
BENCHMARK(BM_PlayNamedAndStopTranslated);
void BM_PlayNamedAndStopNative(benchmark::State& state) { PlayNamedAndStop(state, true); }
BENCHMARK(BM_PlayNamedAndStopNative);

// LoopLast of the last start (named 1, behind 29 entries) and its move back
// (UnloopNamed, translated, reaching the list primitives), either form.
void LoopLastAndBack(benchmark::State& state, bool native) {
    test_support::ScopedSwitch game(FLAGS_native_ui_movies_game_storage_(), native);
    LongList l;
    for (auto _ : state) {
        l.ctx.r3 = kMovie;
        sub_8211DDE8(l.ctx, l.image.base());
        benchmark::DoNotOptimize(l.ctx.r3);
        l.ctx.r3 = kMovie, l.ctx.r4 = 1;
        sub_8211DE30(l.ctx, l.image.base());
    }
}
void BM_LoopLastTranslated(benchmark::State& state) { LoopLastAndBack(state, false); }
BENCHMARK(BM_LoopLastTranslated);
void BM_LoopLastNative(benchmark::State& state) { LoopLastAndBack(state, true); }
BENCHMARK(BM_LoopLastNative);

void BM_PlayNamedAndStopHostModel(benchmark::State& state) {
    ui_movie_animations_test::ListModel play;
    std::array<uint32_t, 10> entry{0xFFFFFFFFu, 0xFFFFFFFFu, 0, kScene, kRecord, 0, 0, 0, 1, 0};
    for (uint32_t k = 0; k < 30; ++k) entry[2] = k % 2, play.Insert(play.count, entry);
    entry[2] = 2;
    for (auto _ : state) {
        play.Insert(play.count, entry);
        int found = -1;
        int p = 0;
        for (int link = play.next[ui_movie_animations_test::ListModel::kUsed]; link >= 0; link = play.next[link], ++p) {
            if (play.entries[play.slot[link]][2] == 2) {
                found = p;
                break;
            }
        }
        play.Remove(found);
        benchmark::DoNotOptimize(play.count);
    }
}
BENCHMARK(BM_PlayNamedAndStopHostModel);

// --- One animation of 20 tracks ------------------------------------------

namespace mf = test_support::ui_movie;
namespace smp = ui_movies::sampling;
using ui_movie_animations_test::FieldKind;
using ui_movie_animations_test::ModelKey;
using ui_movie_animations_test::TrackWords;

constexpr uint32_t kCopy = test_support::kScratch + 0x200000;
constexpr float kTime = 2.2f;
// Track r of every node: its property, the field's offset and kind, set or
// added, and the type of its keys.
struct TrackPlan {
    uint32_t property, offset;
    FieldKind kind;
    bool set;
    uint32_t type;
};
constexpr TrackPlan kTrackPlans[4] = {
    {0, 12, FieldKind::kF32, false, smp::kLinear},  // x, added
    {4, 28, FieldKind::kF32, true, smp::kCubic},    // alpha, set
    {11, 56, FieldKind::kI32, true, smp::kEased},   // red, set
    {2, 20, FieldKind::kI32, false, smp::kStep},    // pivot x, added
};

struct TwentyTracks {
    test_support::GuestImage image;
    mf::MovieFile file;
    uint32_t scene = 0, animation = 0;
    std::vector<uint32_t> nodes;

    TwentyTracks() {
        test_support::physics::WriteTitleConstants(image, test_support::physics::ConstantSet::kPlausible);
        mf::MoviePlan movie;
        movie.scenes[0].name = "hud";
        for (uint32_t id = 10; id < 15; ++id) movie.scenes[0].nodes.push_back({.tag = mf::kTransform, .id = id});
        movie.scenes[0].animations = {0};
        movie.animations = {{.name = "slide", .length = 4.0f, .targets = {10, 11, 12, 13, 14}, .tracks = 4, .keys = 4}};
        file = mf::BuildMovieFile(movie);
        for (uint32_t r = 0; r < 4; ++r) {
            const uint32_t track = file.tracks[0][r];
            for (uint32_t k = 0; k < 4; ++k) {
                const uint32_t key = track + smp::kKeys + smp::kKeyBytes * k;
                file.SetWord(key + smp::kType, kTrackPlans[r].type);
                file.SetWord(key + smp::kShapeQ, std::bit_cast<uint32_t>(-0.2f));
                file.SetWord(key + smp::kShapeP, std::bit_cast<uint32_t>(0.3f));
                if (kTrackPlans[r].kind == FieldKind::kI32) file.SetWord(key + smp::kValue, 1000 * (r + 1) + 37 * k);
            }
        }
        const uint32_t a = file.animations[0];
        const uint32_t targets = file.Word(a + smp::kBindings);
        for (uint32_t t = 0; t < targets; ++t) {
            const uint32_t binding = a + file.Word(a + smp::kEntries + 8 * t);
            for (uint32_t r = 0; r < 4; ++r) {
                file.SetWord(binding + smp::kRefs + smp::kRefBytes * r + smp::kRefProperty, kTrackPlans[r].property);
            }
        }
        mf::Place(image, kCopy, mf::FixedUp(file.bytes, kCopy));
        scene = kCopy + file.scenes[0];
        animation = kCopy + a;
        for (uint32_t n : file.nodes[0]) nodes.push_back(kCopy + n);
    }
    void Apply(PPCContext& ctx) {
        ctx.r3 = scene, ctx.r4 = animation, ctx.r5 = 0, ctx.r6 = 0;
        ctx.f1 = kTime;
        sub_825A08E0(ctx, image.base());
    }
};

// The host model: the nodes' fields as host words, each track's keys
// decoded once, the segment around the time found and sampled as the title
// does (every track here is inside its keys at kTime).
struct HostTrack {
    uint32_t node, plan;
    float start;
    std::vector<ModelKey> keys;
};
struct HostTwentyTracks {
    TrackWords words{};
    std::vector<HostTrack> tracks;
    std::vector<std::array<uint32_t, 4>> fields;

    explicit HostTwentyTracks(const TwentyTracks& movie) : words(TrackWords::From(movie.image)) {
        const test_support::GuestImage& image = movie.image;
        fields.resize(movie.nodes.size());
        for (uint32_t n = 0; n < movie.nodes.size(); ++n) {
            for (uint32_t r = 0; r < 4; ++r)
                fields[n][r] = image.Read<uint32_t>(movie.nodes[n] + kTrackPlans[r].offset);
            for (uint32_t r = 0; r < 4; ++r) {
                HostTrack track{n, r, 0.5f * static_cast<float>(r), {}};
                const uint32_t list = kCopy + movie.file.tracks[0][r];
                for (uint32_t k = 0; k < image.Read<uint32_t>(list + smp::kKeyCount); ++k) {
                    const uint32_t key = list + smp::kKeys + smp::kKeyBytes * k;
                    auto f = [&](uint32_t at) { return std::bit_cast<float>(image.Read<uint32_t>(at)); };
                    track.keys.push_back({image.Read<uint32_t>(key + smp::kType), f(key + smp::kTime),
                                          image.Read<uint32_t>(key + smp::kValue), f(key + smp::kShapeQ),
                                          f(key + smp::kShapeP)});
                }
                tracks.push_back(std::move(track));
            }
        }
    }
    void Apply(float time) {
        for (const HostTrack& track : tracks) {
            const float local = time - track.start;
            if (words.zero > local) continue;
            for (size_t v = 0; v + 1 < track.keys.size(); ++v) {
                const ModelKey& a = track.keys[v];
                const ModelKey& b = track.keys[v + 1];
                if (a.time > local || !(b.time > local)) continue;
                float t = (local - a.time) / (b.time - a.time);
                if (words.zero > t) t = words.zero;
                if (t > words.one) t = words.one;
                const TrackPlan& plan = kTrackPlans[track.plan];
                const uint32_t value = ui_movie_animations_test::Interpolate(words, a, b, t, plan.kind);
                uint32_t& field = fields[track.node][track.plan];
                if (plan.kind == FieldKind::kF32) {
                    const float base = plan.set ? words.zero : std::bit_cast<float>(field);
                    field = std::bit_cast<uint32_t>(base + std::bit_cast<float>(value));
                } else {
                    field = plan.set ? value : field + value;
                }
                break;
            }
        }
    }
};

void ApplyTwentyTracks(benchmark::State& state, bool native) {
    test_support::ScopedSwitch curves(FLAGS_native_ui_movies_storage_(), native);
    TwentyTracks movie;
    HostTwentyTracks model(movie);
    PPCContext ctx = test_support::MakeContext();
    const std::vector<std::array<uint32_t, 4>> before = model.fields;
    movie.Apply(ctx);
    model.Apply(kTime);
    if (model.fields == before) {
        state.SkipWithError("the animation changed no field");
        return;
    }
    for (uint32_t n = 0; n < movie.nodes.size(); ++n) {
        for (uint32_t r = 0; r < 4; ++r) {
            if (movie.image.Read<uint32_t>(movie.nodes[n] + kTrackPlans[r].offset) != model.fields[n][r]) {
                state.SkipWithError("the translated application and the host model differ");
                return;
            }
        }
    }
    for (auto _ : state) {
        movie.Apply(ctx);
        benchmark::DoNotOptimize(ctx.r3);
    }
}

void BM_ApplyAnimationTwentyTracksTranslated(benchmark::State& state) { ApplyTwentyTracks(state, false); }
BENCHMARK(BM_ApplyAnimationTwentyTracksTranslated);

// The same with the key curves native (the sampling itself translated).
void BM_ApplyAnimationTwentyTracksNativeCurves(benchmark::State& state) { ApplyTwentyTracks(state, true); }
BENCHMARK(BM_ApplyAnimationTwentyTracksNativeCurves);

void BM_ApplyAnimationTwentyTracksHostModel(benchmark::State& state) {
    TwentyTracks movie;
    HostTwentyTracks model(movie);
    for (auto _ : state) {
        model.Apply(kTime);
        benchmark::DoNotOptimize(model.fields.data());
    }
}
BENCHMARK(BM_ApplyAnimationTwentyTracksHostModel);

}  // namespace

// The camera sequence (the director's camera object): its per-tick
// operation, its update, the shot's step and the fade events' step, against
// a host model written from the sequence's rules. The camera animations are
// fakes that answer a pose made from the id and the frame and a length per
// id; the in-race screen's routines, the viewport setters and the overlay
// fades record their calls; the car's matrix, the matrix copy and the vector
// transform are the real ones (the model's transform runs natively on a
// scratch image). Every tick the model and the image must agree on the
// sequence's and the shots' words, the viewport's words and every recorded
// call, on both shared title-word sets.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "matrix_math/transforms.h"
#include "qel_pch.h"
#include "race_cameras/race_cameras_world.h"
#include "records/race_cameras.h"
#include "records/viewport.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"
#include "track_zones/route_ranges.h"

namespace {
namespace QEL_TEST_UNIT {

using race_cameras_test::RaceCamerasWorld;
using test_support::GuestImage;
using test_support::physics::ConstantSet;
namespace rc = race_cameras;
namespace sq = race_cameras::sequence;
namespace shot = race_cameras::shot;
namespace flag = race_cameras::shot::flag;
namespace fade = race_cameras::fade;
namespace view = race_cameras::view;
namespace ll = track_zones::link_list;

using Vec4 = std::array<float, 4>;

// Comparing floats as words tells -0 from +0 and lets two equal NaN patterns match, which a float
// comparison would not do.
uint32_t F(float v) { return std::bit_cast<uint32_t>(v); }
float AsFloat(uint32_t bits) { return std::bit_cast<float>(bits); }

constexpr uint32_t kSequence = race_cameras_test::kTask + rc::kDirector;
constexpr uint32_t kViewport = race_cameras_test::kViewports[0];
constexpr uint32_t kScreen = kSequence + sq::kScreen;
// Tick starts the stack pointer here, leaving 0x400 bytes between it and the stack top.
constexpr uint32_t kTickR1 = test_support::kStackTop - 0x400;

// SequenceWorld binds a fake body to each of the callee addresses below. For those that record,
// the same constant is the tag in Call::callee, so the model must push the identical constant for
// the lists to match.
constexpr uint32_t kSample = 0x82150960u, kLength = 0x82150A98u;  // CameraAnims::Sample, ::Length
constexpr uint32_t kScreenTick = rc::sequence_fn::kMovieStart;
constexpr uint32_t kScreenDone = rc::sequence_fn::kMovieRelease;
constexpr uint32_t kMovie = rc::sequence_fn::kStopNamedInMovie;
constexpr uint32_t kSetZoom = rc::fn::kViewportSetZoom, kSetNear = rc::fn::kSetNear, kSetRoll = rc::fn::kViewportSetRoll;
constexpr uint32_t kOverlaySet = rc::sequence_fn::kOverlaySet, kOverlayColour = rc::sequence_fn::kOverlaySetToColour;

// --- The scripted input ----------------------------------------------------

struct FadeScript {
    // The overlay call is due while the fade's counter equals start, and it passes end - start as
    // the length, followed by args. The counter climbs until it reaches end; a nonzero still keeps
    // it from moving at all.
    uint32_t start, end, kind, args[3], still;
};
// fades[i] is laid in slot fade_order[i], so a fade_order that is not empty needs one distinct
// slot for each fade.
struct ShotScript {
    uint32_t animation;
    uint32_t vehicle;  // 0: no car
    uint32_t flags;
    std::vector<FadeScript> fades;
    std::vector<int16_t> fade_order;  // the fade list's slots in list order (empty: 0, 1, ...)
};
// shots[i] is the i-th to play and is laid in slot shot_order[i]; an empty shot_order means slots
// 0, 1 and so on. The default screen_flags let the shots play, while a nonzero hold stops them.
struct SequenceScript {
    std::vector<ShotScript> shots;
    std::vector<int16_t> shot_order;  // the shot list's slots in list order
    uint32_t screen_flags = sq::kScreenWithShots;
    uint32_t hold = 0;
    int32_t scene = 3;
};

// The animations the fake table holds: a length per id; the pose is made
// from the id and the frame (so a frame past the end still answers).
std::map<uint32_t, float> Lengths() { return {{22824, 40.0f}, {22825, 7.0f}, {22826, 25.0f}, {22830, 3.0f}}; }

struct Pose {
    Vec4 target, eye;
    float roll, zoom;
};
// The fake sampler and the model both call this, so any difference between them comes from what is
// done with the pose afterwards. For id 22824 at frame 8, t is 3 and k is 24: the target is (27,
// 0.75, -69, one), the eye (-46.5, 26.25, 1, one), the roll -0.3125 and the zoom 2.
Pose PoseOf(uint32_t id, uint32_t frame, float one) {
    const float t = static_cast<float>(static_cast<int32_t>(frame)) * 0.375f;
    const float k = static_cast<float>(id - 22800);
    return {{k + t, 1.5f - 0.25f * t, -3.0f * k + t, one},
            {-2.0f * k + 0.5f * t, 2.25f + k, 4.0f - t, one},
            0.0625f * t - 0.5f,
            1.25f + 0.03125f * k};
}

// Node order: `order` (slot numbers) threaded as the used chain, the other
// slots as the free chain in ascending order.
void WriteList(const GuestImage& image, uint32_t list, const std::vector<int16_t>& order) {
    // The slots in order index this 16-entry table directly, so each must lie in 0 to 15, and none
    // may repeat or the links would be overwritten.
    std::vector<bool> used(16, false);
    for (int16_t s : order) used[static_cast<size_t>(s)] = true;
    std::vector<int16_t> free;
    for (int16_t s = 0; s < 16; ++s)
        if (!used[static_cast<size_t>(s)]) free.push_back(s);
    // The head takes the first slot, or 0xFFFF for an empty chain, and each node's first halfword
    // takes the slot after it, with 0xFFFF at the end. For {5, 0, 9} the used head is 5, the links
    // run 5 to 0 to 9, and the free chain starts at 1.
    const auto chain = [&](const std::vector<int16_t>& nodes, uint32_t head) {
        image.Write<uint16_t>(head, nodes.empty() ? 0xFFFFu : static_cast<uint16_t>(nodes[0]));
        image.Write<uint16_t>(head + 2, 0xFFFFu);
        for (size_t i = 0; i < nodes.size(); ++i)
            image.Write<uint16_t>(list + 4u * nodes[i], i + 1 < nodes.size() ? static_cast<uint16_t>(nodes[i + 1]) : 0xFFFFu);
    };
    // The second halfword of each node holds the node's own slot number, whichever chain the node
    // is on.
    for (uint32_t i = 0; i < 16; ++i) image.Write<uint16_t>(list + 4 * i + 2, static_cast<uint16_t>(i));
    chain(order, list + ll::UsedHead(16));
    chain(free, list + ll::FreeHead(16));
    image.Write<uint16_t>(list + ll::Count(16), static_cast<uint16_t>(order.size()));
}

std::vector<int16_t> InOrder(size_t n) {
    std::vector<int16_t> order;
    for (size_t i = 0; i < n; ++i) order.push_back(static_cast<int16_t>(i));
    return order;
}

// Payloads are found by slot, not by place in the play order: with shot_order {5, 0, 9} the first
// shot to play lies at ShotAt(5).
uint32_t ShotAt(int16_t slot) { return kSequence + sq::kShotPayloads + shot::kSize * static_cast<uint32_t>(slot); }
uint32_t FadeAt(uint32_t s, int16_t slot) { return s + shot::kFadePayloads + fade::kSize * static_cast<uint32_t>(slot); }

// --- The recorded calls ----------------------------------------------------

struct Call {
    // Two calls are equal when the callee and every word match, so the number of words recorded
    // for a callee has to be the same in the fake and in the model.
    uint32_t callee;
    std::vector<uint32_t> words;  // the arguments as the callee saw them (floats as bits)
    bool operator==(const Call&) const = default;
};
// One line for each call, in call order, so the image's and the model's lists can be read side by
// side in a failure message.
std::string Describe(const std::vector<Call>& calls) {
    std::string out;
    for (const Call& c : calls) {
        char line[64];
        std::snprintf(line, sizeof line, "  %08X", c.callee);
        out += line;
        for (uint32_t w : c.words) {
            std::snprintf(line, sizeof line, " %08X", w);
            out += line;
        }
        out += "\n";
    }
    return out;
}

// --- The world ---------------------------------------------------------------

class SequenceWorld {
public:
    // The fake bodies bound here capture this, so a SequenceWorld must stay at one address for as
    // long as its fakes may run.
    explicit SequenceWorld(ConstantSet set) : world(set) {
        one = AsFloat(world.Read<uint32_t>(rc::k::kOne));
        for (const auto& [id, length] : Lengths()) loaded[id] = length;
        // The bodies below copy this lambda, so they can go on recording after the constructor has
        // returned.
        const auto record = [this](uint32_t callee, std::vector<uint32_t> words) {
            calls.push_back({callee, std::move(words)});
        };
        auto& fakes = world.fakes;
        // An id that is not loaded answers 0 and leaves the output buffer untouched. A loaded one
        // fills 40 bytes, the target at 0, the eye at 16, the roll at 32 and the zoom at 36, and
        // answers 1. Sampling is not recorded as a call.
        fakes.BindBody(kSample, [this](PPCContext& ctx, uint8_t* base) {
            const uint32_t out = static_cast<uint32_t>(ctx.r3), id = static_cast<uint32_t>(ctx.r4);
            if (!loaded.contains(id)) {
                ctx.r3 = 0;
                return;
            }
            const Pose p = PoseOf(id, static_cast<uint32_t>(ctx.r5), one);
            for (uint32_t k = 0; k < 4; ++k) guest::store_be<uint32_t>(base, out + 4 * k, F(p.target[k]));
            for (uint32_t k = 0; k < 4; ++k) guest::store_be<uint32_t>(base, out + 16 + 4 * k, F(p.eye[k]));
            guest::store_be<uint32_t>(base, out + 32, F(p.roll));
            guest::store_be<uint32_t>(base, out + 36, F(p.zoom));
            ctx.r3 = 1;
        });
        // An id that is not loaded gets the image's own zero word as its length, not a literal 0.
        fakes.BindBody(kLength, [this](PPCContext& ctx, uint8_t*) {
            const auto it = loaded.find(static_cast<uint32_t>(ctx.r3));
            ctx.f1 = it == loaded.end() ? AsFloat(world.Read<uint32_t>(rc::k::kZero)) : it->second;
        });
        for (const uint32_t callee : {kScreenTick, kScreenDone})
            fakes.BindBody(callee, [record, callee](PPCContext& ctx, uint8_t*) {
                record(callee, {static_cast<uint32_t>(ctx.r3)});
            });
        // Besides the argument, this keeps the stack pointer and the link register of each call,
        // which the depth test reads.
        fakes.BindBody(kMovie, [record, this](PPCContext& ctx, uint8_t*) {
            record(kMovie, {static_cast<uint32_t>(ctx.r3)});
            movie_r1.push_back(static_cast<uint32_t>(ctx.r1));
            movie_lr.push_back(static_cast<uint32_t>(ctx.lr));
        });
        fakes.BindBody(kSetZoom, [record](PPCContext& ctx, uint8_t*) {
            record(kSetZoom, {static_cast<uint32_t>(ctx.r3), F(static_cast<float>(ctx.f1))});
        });
        fakes.BindBody(kSetRoll, [record](PPCContext& ctx, uint8_t*) {
            record(kSetRoll, {static_cast<uint32_t>(ctx.r3), F(static_cast<float>(ctx.f1))});
        });
        fakes.BindBody(kSetNear, [record](PPCContext& ctx, uint8_t*) {
            record(kSetNear, {F(static_cast<float>(ctx.f1))});
        });
        for (const uint32_t callee : {kOverlaySet, kOverlayColour})
            fakes.BindBody(callee, [record, callee](PPCContext& ctx, uint8_t*) {
                // Five argument registers are kept; the model's overlay calls list the same five
                // words, the last one zero.
                record(callee, {static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
                                static_cast<uint32_t>(ctx.r5), static_cast<uint32_t>(ctx.r6),
                                static_cast<uint32_t>(ctx.r7)});
            });
        // The viewport's near-plane ratio and its up offset; the car point.
        world.Write<float>(kViewport + view::kNearNumerator, 0.75f);
        // The ratio 0.75 / 1.5 is exactly 0.5, so the expected near value is half the zoom, with
        // no rounding from the division.
        world.Write<float>(kViewport + view::kNearDenominator, 1.5f);
        // Every lane gets a different value, here 0.125 to 0.5 and below 10 down to 7, so a
        // swapped or dropped lane shows up in the comparison.
        for (uint32_t k = 0; k < 4; ++k) world.Write<float>(kViewport + view::kVector1712 + 4 * k, 0.125f * (k + 1));
        for (uint32_t k = 0; k < 4; ++k) world.Write<float>(kSequence + rc::object::kTarget + 4 * k, 10.0f - k);
        world.Write<uint32_t>(kSequence + rc::object::kViewport, kViewport);
    }

    void Lay(const SequenceScript& script) {
        // The stage list's flags: another bit set, the finished bit clear.
        world.Write<uint32_t>(world.Read<uint32_t>(rc::global::kRaceData) + rc::race::kStageFlags, 0x80u);
        // The counters start at zero because a new SequenceModel starts at tick 0, shot 0 and
        // frame 0.
        world.Write<uint32_t>(kSequence + sq::kScene, static_cast<uint32_t>(script.scene));
        world.Write<uint32_t>(kSequence + sq::kTicks, 0);
        world.Write<uint32_t>(kSequence + sq::kPlaying, 0);
        world.Write<uint32_t>(kSequence + sq::kHold, script.hold);
        world.Write<uint32_t>(kSequence + sq::kScreenFlags, script.screen_flags);
        const std::vector<int16_t> order =
            script.shot_order.empty() ? InOrder(script.shots.size()) : script.shot_order;
        WriteList(world.image, kSequence + sq::kShots, order);
        for (size_t i = 0; i < script.shots.size(); ++i) {
            const ShotScript& s = script.shots[i];
            // i is the place in the play order and order[i] the slot that holds the payload.
            // ExpectAgree uses the same mapping to find the shot again.
            const uint32_t at = ShotAt(order[i]);
            world.Write<uint32_t>(at + shot::kKind, s.animation - shot::kFirstAnimation);
            world.Write<uint32_t>(at + shot::kAnimation, s.animation);
            world.Write<uint32_t>(at + shot::kVehicle, s.vehicle);
            world.Write<uint32_t>(at + shot::kFrame, 0);
            world.Write<uint32_t>(at + shot::kFlags, s.flags);
            const std::vector<int16_t> fades = s.fade_order.empty() ? InOrder(s.fades.size()) : s.fade_order;
            WriteList(world.image, at + shot::kFades, fades);
            for (size_t e = 0; e < s.fades.size(); ++e) {
                const FadeScript& f = s.fades[e];
                const uint32_t fa = FadeAt(at, fades[e]);
                // All eight words of the fade are written, zero included, so nothing the image
                // held before is left in the payload.
                const uint32_t words[8] = {f.start, f.end, f.kind, f.args[0], f.args[1], f.args[2], 0, f.still};
                for (uint32_t k = 0; k < 8; ++k) world.Write<uint32_t>(fa + 4 * k, words[k]);
            }
        }
    }

    // CameraSequence::Tick through slot 0 of the class table, as the task
    // calls it, from a frame at kTickR1.
    void Tick() {
        // Each tick gets a fresh context, so state passes from one tick to the next only through
        // the image. The check after the call catches a stack pointer that was not restored.
        PPCContext ctx = test_support::MakeContext(kTickR1);
        ctx.r3 = kSequence;
        ctx.lr = 0x82F80000u;
        sub_821561F8(ctx, world.base());
        EXPECT_EQ(static_cast<uint32_t>(ctx.r1), kTickR1) << "the frames closed";
    }

    RaceCamerasWorld world;
    float one = 1.0f;
    std::map<uint32_t, float> loaded;
    // This list is not cleared between ticks, so comparing it with the model's list covers the
    // whole run so far.
    std::vector<Call> calls;
    std::vector<uint32_t> movie_r1, movie_lr;
};

// --- The model -----------------------------------------------------------------

struct ModelFade {
    FadeScript script;
    uint32_t current = 0;
};
// The frame and the flags change as the shot plays, while script keeps the values it was laid
// with.
struct ModelShot {
    ShotScript script;
    int32_t frame = 0;
    uint32_t flags = 0;
    std::vector<ModelFade> fades;  // in list order
};
struct ViewportWords {
    Vec4 eye, target, up, fourth;
};

class SequenceModel {
public:
    // The constants, the viewport's vectors, the car point and the body matrices are read once,
    // here. The world must therefore be set up before the model is built, and later changes to
    // those words would not reach it.
    SequenceModel(const SequenceWorld& w, const SequenceScript& script) : script_(script) {
        k30_ = w.world.Read<uint32_t>(rc::k::kOne);
        k34_ = AsFloat(w.world.Read<uint32_t>(rc::k::kZero));
        axis_ = AsFloat(w.world.Read<uint32_t>(rc::sequence_words::kAxisScale));
        roll_scale_ = AsFloat(w.world.Read<uint32_t>(rc::sequence_words::kRollScale));
        for (const ShotScript& s : script.shots) {
            ModelShot m{s, 0, s.flags, {}};
            for (const FadeScript& f : s.fades) m.fades.push_back({f, 0});
            shots_.push_back(m);
        }
        for (uint32_t k = 0; k < 4; ++k) {
            up_[k] = w.world.Read<float>(kViewport + view::kVector1712 + 4 * k);
            car_point_[k] = w.world.Read<float>(kSequence + rc::object::kTarget + 4 * k);
        }
        near_ratio_ = w.world.Read<float>(kViewport + view::kNearNumerator) /
                      w.world.Read<float>(kViewport + view::kNearDenominator);
        // The matrices are kept as raw words, so copying them to the scratch image later cannot
        // alter a bit pattern.
        for (uint32_t v = 0; v < 2; ++v) {
            const uint32_t body = race_cameras_test::kBodies[v];
            for (uint32_t k = 0; k < 16; ++k)
                matrices_[v][k] = w.world.Read<uint32_t>(body + rc::vehicle::kBodyMatrix + 4 * k);
        }
    }

    // One CameraSequence::Tick.
    void Tick() {
        // With no scene, Update does not run, so no call is recorded, not even the screen's tick.
        // Once set, finished stays set.
        if (script_.scene == sq::kNoScene || Update() == 0) finished = true;
    }

    std::vector<Call> calls;
    // Empty until a shot first places the camera; until then the viewport must still hold the
    // words it had before the first tick.
    std::optional<ViewportWords> viewport;  // the last words written
    uint32_t ticks = 0, playing = 0;
    bool finished = false;
    const std::vector<ModelShot>& shots() const { return shots_; }

private:
    // Returns 0 only on the tick that finishes the last shot. On later ticks, with no shots or
    // under a hold, it returns 1.
    int Update() {
        int result = 1;
        // This call comes before the tests on shots and hold, so it is made even on ticks when no
        // shot plays.
        if ((script_.screen_flags & sq::kScreenSkipsTick) == 0) calls.push_back({kScreenTick, {kScreen}});
        if ((script_.screen_flags & sq::kScreenWithShots) == 0) return result;
        if (playing >= shots_.size() || script_.hold != 0) return result;
        Vec4 eye{}, target{};
        float roll = 0, zoom = 0;
        const uint32_t f = Play(shots_[playing], eye, target, roll, zoom);
        // Moving on to the next shot does not end the tick: the pose just played is still written
        // below. On the last shot the screen's finishing call therefore precedes that tick's zoom,
        // near and roll calls.
        if ((f & flag::kFinished) != 0) {
            ++playing;
            if (playing >= shots_.size()) {
                result = 0;
                calls.push_back({kScreenDone, {kScreen}});
            }
        }
        // Leaving here skips the tick counter too, so it counts the ticks that placed the camera
        // and not the ticks that ran. The result may already be 0.
        if ((f & flag::kNoViewport) != 0) return result;
        // The call lists are compared in order, so zoom, near, roll and then the movie call must
        // be pushed in just this sequence.
        calls.push_back({kSetZoom, {kViewport, F(zoom)}});
        calls.push_back({kSetNear, {F(near_ratio_ * zoom)}});
        calls.push_back({kSetRoll, {kViewport, F(roll)}});
        viewport = ViewportWords{eye, target, up_, car_point_};
        if ((script_.screen_flags & sq::kScreenWithShots) != 0) calls.push_back({kMovie, {kScreen}});
        ++ticks;
        return result;
    }

    uint32_t Play(ModelShot& s, Vec4& eye, Vec4& target, float& roll, float& zoom) {
        const auto lengths = Lengths();
        const auto length = lengths.find(s.script.animation);
        // The flag goes only into the returned value. The shot's own flags, its frame and its
        // fades stay as they were, so the sequence remains on this shot.
        if (length == lengths.end()) return s.flags | flag::kNoViewport;  // not sampled: the viewport stays
        // A sampled shot loses the three cleared flags but keeps others such as kFrozen. Clearing
        // kNoViewport here lets a shot laid with that flag place the camera from its first sample.
        s.flags = (s.flags & ~(flag::kFinished | flag::kNoViewport | flag::kNew)) | flag::kSampled;
        const bool placed = s.script.vehicle != 0;
        if (placed) {
            const Pose p = PoseOf(s.script.animation, static_cast<uint32_t>(s.frame), AsFloat(k30_));
            Vec4 t = p.target, e = p.eye;
            // Lane 2 is scaled before the swap, so the scaled value ends up in lane 0: (27, 0.75,
            // -69, 1) becomes (-69 axis, 0.75, 27, 1).
            t[2] = t[2] * axis_;
            e[2] = e[2] * axis_;
            std::swap(t[0], t[2]);
            std::swap(e[0], e[2]);
            // Any vehicle other than the first takes the second matrix, so the scripts may name
            // only the world's two vehicles.
            const uint32_t v = s.script.vehicle == race_cameras_test::kVehicles[0] ? 0 : 1;
            eye = Transform(matrices_[v], e);
            target = Transform(matrices_[v], t);
            roll = roll_scale_ * p.roll;
            zoom = p.zoom;
        }
        for (ModelFade& e : s.fades) {
            // The start is tested before the counter moves, so a fade with start 0 fires on the
            // shot's first tick. A counter that rests on its start fires again on each tick.
            if (e.current == e.script.start) {
                if (e.script.kind == fade::kSet || e.script.kind == fade::kToColour)
                    calls.push_back({e.script.kind == fade::kSet ? kOverlaySet : kOverlayColour,
                                     {e.script.end - e.script.start, e.script.args[0], e.script.args[1],
                                      e.script.args[2], 0}});
            }
            // Fades of any kind count here, including kinds that make no overlay call. The
            // comparison is signed, and a counter at or past end stays where it is.
            if (e.script.still == 0 && static_cast<int32_t>(e.script.end) > static_cast<int32_t>(e.current))
                ++e.current;
        }
        if ((s.flags & flag::kFrozen) == 0) ++s.frame;
        // The frame has already moved on, so a length of 3 finishes on the third tick, after
        // frames 0, 1 and 2 have been shown. The assignment replaces every other flag, kSampled
        // included.
        if (static_cast<float>(s.frame) >= length->second) s.flags = flag::kFinished;
        // A shot without a car reports kNoViewport to Update but does not store it, so the flags
        // compared with the image do not contain it.
        return s.flags | (placed ? 0u : flag::kNoViewport);
    }

    // Vec4::Transform natively, on a scratch image.
    Vec4 Transform(const std::array<uint32_t, 16>& m, const Vec4& v) {
        // The matrix takes bytes 0 to 63, the vector starts at 64 and the result at 128, so none
        // of them overlap. The scratch image belongs to the model, so these writes cannot disturb
        // the image under test.
        constexpr uint32_t at = test_support::kScratch;
        for (uint32_t k = 0; k < 16; ++k) scratch_.Write<uint32_t>(at + 4 * k, m[k]);
        for (uint32_t k = 0; k < 4; ++k) scratch_.Write<float>(at + 64 + 4 * k, v[k]);
        matrix_math::Vec4Transform(scratch_.base(), at + 128, at, at + 64);
        Vec4 out;
        for (uint32_t k = 0; k < 4; ++k) out[k] = scratch_.Read<float>(at + 128 + 4 * k);
        return out;
    }

    SequenceScript script_;
    std::vector<ModelShot> shots_;
    uint32_t k30_ = 0;
    float k34_ = 0, axis_ = 0, roll_scale_ = 0, near_ratio_ = 0;
    Vec4 up_{}, car_point_{};
    std::array<std::array<uint32_t, 16>, 2> matrices_{};
    GuestImage scratch_;
};

// The image against the model after a tick.
void ExpectAgree(const SequenceWorld& w, const SequenceModel& m, const SequenceScript& script,
                 const std::vector<uint32_t>& viewport_before, const std::string& what) {
    EXPECT_EQ(w.world.Read<uint32_t>(kSequence + sq::kTicks), m.ticks) << what << ": the tick counter";
    EXPECT_EQ(w.world.Read<uint32_t>(kSequence + sq::kPlaying), m.playing) << what << ": the playing shot";
    const uint32_t stage_flags =
        w.world.Read<uint32_t>(w.world.Read<uint32_t>(rc::global::kRaceData) + rc::race::kStageFlags);
    // The image's bit is compared on every tick, so both setting it too early and losing it later
    // would fail.
    EXPECT_EQ((stage_flags & rc::race::kCamerasFinished) != 0, m.finished) << what << ": the finished bit";
    const std::vector<int16_t> order = script.shot_order.empty() ? InOrder(script.shots.size()) : script.shot_order;
    for (size_t i = 0; i < m.shots().size(); ++i) {
        const ModelShot& s = m.shots()[i];
        const uint32_t at = ShotAt(order[i]);
        EXPECT_EQ(static_cast<int32_t>(w.world.Read<uint32_t>(at + shot::kFrame)), s.frame) << what << " shot " << i;
        EXPECT_EQ(w.world.Read<uint32_t>(at + shot::kFlags), s.flags) << what << " shot " << i;
        const std::vector<int16_t> fades = s.script.fade_order.empty() ? InOrder(s.fades.size()) : s.script.fade_order;
        for (size_t e = 0; e < s.fades.size(); ++e)
            EXPECT_EQ(w.world.Read<uint32_t>(FadeAt(at, fades[e]) + fade::kCurrent), s.fades[e].current)
                << what << " shot " << i << " fade " << e;
    }
    // This order must match the one in ViewportWordsNow, because viewport_before is indexed as 4 f
    // + k, and also the order of the pointers in want.
    const uint32_t fields[4] = {view::kEye, view::kTarget, view::kUp, view::kFourth};
    for (uint32_t f = 0; f < 4; ++f) {
        for (uint32_t k = 0; k < 4; ++k) {
            const uint32_t got = w.world.Read<uint32_t>(kViewport + fields[f] + 4 * k);
            if (!m.viewport) {
                EXPECT_EQ(got, viewport_before[4 * f + k]) << what << ": viewport +" << fields[f] + 4 * k << " kept";
                continue;
            }
            const Vec4* want[4] = {&m.viewport->eye, &m.viewport->target, &m.viewport->up, &m.viewport->fourth};
            EXPECT_EQ(got, F((*want[f])[k])) << what << ": viewport +" << fields[f] + 4 * k;
        }
    }
    // Both lists go into the message because a missing or extra call shifts all the calls after
    // it.
    EXPECT_EQ(w.calls, m.calls) << what << "\nimage:\n" << Describe(w.calls) << "model:\n" << Describe(m.calls);
}

// Sixteen words, four for each vector, in the field order that ExpectAgree indexes.
std::vector<uint32_t> ViewportWordsNow(const SequenceWorld& w) {
    std::vector<uint32_t> words;
    for (const uint32_t f : {view::kEye, view::kTarget, view::kUp, view::kFourth})
        for (uint32_t k = 0; k < 4; ++k) words.push_back(w.world.Read<uint32_t>(kViewport + f + 4 * k));
    return words;
}

// The model is built after Lay and before the first tick, when the words it copies are in place
// and nothing has moved yet.
void RunAgainstModel(ConstantSet set, const SequenceScript& script, uint32_t ticks, const std::string& what) {
    SequenceWorld w(set);
    w.Lay(script);
    SequenceModel m(w, script);
    const std::vector<uint32_t> before = ViewportWordsNow(w);
    for (uint32_t t = 0; t < ticks; ++t) {
        w.Tick();
        m.Tick();
        ExpectAgree(w, m, script, before, what + " tick " + std::to_string(t));
        // Stopping at the first tick that differs keeps later ticks from repeating the same
        // difference. HasFailure covers the whole test, so after one failed run each further run
        // in that test stops after its first tick.
        if (testing::Test::HasFailure()) return;
    }
}

constexpr uint32_t kCar0 = race_cameras_test::kVehicles[0], kCar1 = race_cameras_test::kVehicles[1];
constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};
const char* SetName(ConstantSet set) { return set == ConstantSet::kPlausible ? "plausible" : "scrambled"; }

// Three shots: two cars, fades of both kinds and of another kind, one still
// fade, lists whose order differs from their slots, the middle shot with flag
// 0x04 as built (cleared by its first sample).
SequenceScript ThreeShots(uint32_t screen_flags) {
    SequenceScript s;
    s.screen_flags = screen_flags;
    // The shots last 40, 7 and 25 ticks. The second shot's fade has equal start and end, so its
    // counter rests at 3 and the call, of length 0, comes on each of the shot's last four ticks.
    // The still fade in the third shot never leaves 0 and so calls on all 25 ticks.
    s.shots = {
        {22824, kCar0, flag::kNew,
         {{0, 29, fade::kSet, {0, 0, 0}, 0}, {20, 35, fade::kToColour, {255, 255, 255}, 0},
          {5, 8, 2, {1, 2, 3}, 0}},
         {2, 0, 1}},
        {22825, kCar1, flag::kNew | flag::kNoViewport, {{3, 3, fade::kToColour, {9, 8, 7}, 0}}, {}},
        {22826, kCar0, flag::kNew, {{0, 14, fade::kSet, {255, 255, 255}, 1}, {10, 24, fade::kToColour, {0, 0, 0}, 0}},
         {}},
    };
    s.shot_order = {5, 0, 9};
    return s;
}

TEST(CameraSequence, ThreeShotsOverTwoHundredTicksWithEachScreenFlagCombination) {
    // When the shots play they take 40 + 7 + 25 = 72 ticks, and the other 128 show that nothing
    // moves after the end. Without kScreenWithShots no shot plays, so the viewport must keep its
    // words throughout.
    for (const ConstantSet set : kSets)
        for (const uint32_t screen : {0u, sq::kScreenSkipsTick, sq::kScreenWithShots,
                                      sq::kScreenSkipsTick | sq::kScreenWithShots}) {
            RunAgainstModel(set, ThreeShots(screen), 200,
                            std::string(SetName(set)) + " screen flags " + std::to_string(screen));
        }
}

// The edge cases, each against the model over enough ticks to show it.
struct EdgeCase {
    const char* name;
    SequenceScript script;
    uint32_t ticks;
};
std::vector<EdgeCase> EdgeCases() {
    std::vector<EdgeCase> cases;
    {
        // Id 22900 has no entry in Lengths. The loaded second shot shows that the sequence does
        // not skip ahead: it must stay untouched.
        SequenceScript s;
        s.shots = {{22900, kCar0, flag::kNew, {{0, 5, fade::kSet, {1, 1, 1}, 0}}, {}}, {22824, kCar0, flag::kNew, {}, {}}};
        cases.push_back({"AnUnloadedAnimationNeverAdvancesItsShot", s, 12});
    }
    {
        // Twenty ticks go far past the length of 3. Freezing holds only the frame: the fade still
        // fires on the first tick and its counter still climbs to 6.
        SequenceScript s;
        s.shots = {{22830, kCar0, flag::kNew | flag::kFrozen, {{0, 6, fade::kToColour, {4, 5, 6}, 0}}, {}}};
        cases.push_back({"AFrozenShotStaysOnItsFrameAndNeverFinishes", s, 20});
    }
    {
        // Over 20 ticks the first fade fires once, on the eighth tick, with length 4. The second
        // rests on 0 and fires on every tick. The third stops counting at 2 and never reaches its
        // start of 3.
        SequenceScript s;
        s.shots = {{22824, kCar0, flag::kNew,
                    {{7, 11, fade::kSet, {2, 3, 4}, 0}, {0, 0, fade::kToColour, {5, 6, 7}, 0},
                     {3, 2, fade::kSet, {8, 9, 10}, 0}},
                    {}}};
        cases.push_back({"AFadeStartsOnItsFrameAndStopsAtItsEnd", s, 20});
    }
    {
        // Under the hold the screen's tick call is the only one recorded.
        SequenceScript s;
        s.hold = 1;
        s.shots = {{22824, kCar0, flag::kNew, {}, {}}};
        cases.push_back({"AHoldKeepsTheViewportAndTheTickCounter", s, 5});
    }
    {
        // The first shot runs three ticks and fires its fade without touching the viewport, and
        // the second then places the camera for seven. Of the 14 ticks run, the tick counter
        // therefore ends at 7.
        SequenceScript s;
        s.shots = {{22830, 0, flag::kNew, {{0, 2, fade::kSet, {3, 3, 3}, 0}}, {}}, {22825, kCar1, flag::kNew, {}, {}}};
        cases.push_back({"AShotWithoutACarStepsButLeavesTheViewport", s, 14});
    }
    {
        SequenceScript s;
        s.scene = sq::kNoScene;
        s.shots = {{22824, kCar0, flag::kNew, {}, {}}};
        cases.push_back({"NoSceneFinishesAtOnceAndPlaysNothing", s, 3});
    }
    {
        // With no shots, playing is already at the end of the list, but the finishing path is
        // reached only by playing a shot, so Update keeps returning 1.
        SequenceScript s;
        cases.push_back({"ASceneWithoutShotsWaitsWithoutFinishing", s, 3});
    }
    return cases;
}

TEST(CameraSequence, EdgeCasesFollowTheModel) {
    // Each case gets its own world and model for each constant set, so nothing carries over from
    // one case to the next.
    for (const ConstantSet set : kSets)
        for (const EdgeCase& c : EdgeCases()) RunAgainstModel(set, c.script, c.ticks, std::string(SetName(set)) + " " + c.name);
}

// The pinned behaviours, checked directly on the image.
TEST(CameraSequence, AnUnloadedShotKeepsItsFlagsFrameAndFades) {
    SequenceWorld w(ConstantSet::kScrambled);
    SequenceScript s;
    s.shots = {{22900, kCar0, flag::kNew | flag::kSampled, {{0, 5, fade::kSet, {1, 1, 1}, 0}}, {}}};
    w.Lay(s);
    for (int t = 0; t < 4; ++t) w.Tick();
    // A successful sample would clear kNew, so finding it still set shows that the shot was left
    // alone.
    EXPECT_EQ(w.world.Read<uint32_t>(ShotAt(0) + shot::kFlags), flag::kNew | flag::kSampled);
    EXPECT_EQ(w.world.Read<uint32_t>(ShotAt(0) + shot::kFrame), 0u);
    EXPECT_EQ(w.world.Read<uint32_t>(FadeAt(ShotAt(0), 0) + fade::kCurrent), 0u);
}

// The screen's finishing call comes once, on the tick the last shot
// finishes, and the per-tick operation sets the finished bit on that tick.
TEST(CameraSequence, TheScreensFinishingCallIsMadeExactlyOnce) {
    SequenceWorld w(ConstantSet::kPlausible);
    SequenceScript s;
    s.shots = {{22830, kCar0, flag::kNew, {}, {}}, {22830, kCar1, flag::kNew, {}, {}}};
    w.Lay(s);
    const uint32_t flags_word = w.world.Read<uint32_t>(rc::global::kRaceData) + rc::race::kStageFlags;
    w.world.Write<uint32_t>(flags_word, 0x80u);
    int finished_on = -1;
    // The shots finish after six ticks, and the remaining 34 give a repeated finishing call the
    // chance to show.
    for (int t = 0; t < 40; ++t) {
        w.Tick();
        if (finished_on < 0 && (w.world.Read<uint32_t>(flags_word) & 1u) != 0) finished_on = t;
    }
    size_t done = 0;
    for (const Call& c : w.calls) done += c.callee == kScreenDone ? 1 : 0;
    EXPECT_EQ(done, 1u);
    // Ticks count from 0: the first shot finishes on tick 2 and the second, which starts on the
    // next tick, on tick 5.
    EXPECT_EQ(finished_on, 5) << "two shots of three frames";
    EXPECT_EQ(w.world.Read<uint32_t>(flags_word), 0x81u) << "only bit 0 added";
}

// The movie call runs 48 bytes below the per-tick operation's entry (176
// below RaceCameras::Update's, whose frame is 128) with the link register the
// frame pacing's render-only repeat uses.
TEST(CameraSequence, TheMovieCallRunsAtTheDepthAndLinkTheRepeatUses) {
    SequenceWorld w(ConstantSet::kScrambled);
    SequenceScript s;
    s.shots = {{22824, kCar0, flag::kNew, {}, {}}};
    w.Lay(s);
    w.Tick();
    // An assertion, because the lines below index the first element and would read past the end of
    // an empty list.
    ASSERT_EQ(w.movie_r1.size(), 1u);
    static_assert(rc::task::kUpdateFrame + rc::task::kSequenceFrames == rc::task::kMovieCallDepth);
    EXPECT_EQ(w.movie_r1[0], kTickR1 - rc::task::kSequenceFrames);
    EXPECT_EQ(w.movie_lr[0], rc::sequence_fn::kStopNamedInMovieReturn);
}

// A shot relative to no car on a canary image: nothing is written through
// low guest addresses, and the viewport keeps its words.
TEST(CameraSequence, AShotWithoutACarWritesNothingLow) {
    SequenceWorld w(ConstantSet::kScrambled);
    // Each word holds a value made from its own address, so a word copied from elsewhere in the
    // range shows up as well as a foreign value.
    for (uint32_t a = 0; a < 0x2000; a += 4) w.world.Write<uint32_t>(a, 0xC0DE0000u + a);
    SequenceScript s;
    s.shots = {{22824, 0, flag::kNew, {}, {}}};
    w.Lay(s);
    const std::vector<uint32_t> before = ViewportWordsNow(w);
    for (int t = 0; t < 3; ++t) w.Tick();
    // The assertion ends the test at the first changed word instead of reporting up to 2048 of
    // them.
    for (uint32_t a = 0; a < 0x2000; a += 4) ASSERT_EQ(w.world.Read<uint32_t>(a), 0xC0DE0000u + a) << a;
    EXPECT_EQ(ViewportWordsNow(w), before);
    // The frame count shows that the shot really ran on all three ticks, so the unchanged memory
    // above is not just the result of nothing having happened.
    EXPECT_EQ(w.world.Read<uint32_t>(ShotAt(0) + shot::kFrame), 3u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace

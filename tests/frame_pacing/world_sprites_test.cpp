// World-space sprites are drawn between the last two ticks: the sprite list
// and single sprite recorders see corners blended by the tick's progress, a
// sprite blends only from the logic pass directly before the latest one and
// only while the guest still holds the latest logic pass's corners, and every
// guest word written for the recorder is back afterwards.
#include "frame_pacing/world_sprites.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "debug/flags.h"
#include "interpolation/flags.h"
#include "pacing_world.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"

namespace frame_pacing_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace frame_pacing;

using Corners = std::array<float, 16>;  // corner k / 4, component k % 4 (x, y, z, w)
using Words = std::array<uint32_t, 16>;

// The log tests spell this address out as 40020000, and kSprite as 40060000, so moving either one
// means changing their expected lines too.
constexpr uint32_t kList = test_support::kScratch + 0x20000;
constexpr uint32_t kSprite = test_support::kScratch + 0x60000;
// Placed so that the corners run past the top of the window to guest 0.
constexpr uint32_t kTopList = 0xFFFFFFC0u, kTopSprite = 0xFFFFFFE0u;
// The caller and camera values appear as text in the expected log lines. The two callers only have
// to differ, because a single sprite keeps a separate history for each of them.
constexpr uint32_t kCaller = 0x8215E1A4, kOtherCaller = 0x8213F0C8, kCamera = 0x40071230;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Corners around `origin`, w 1 to 4 above it.
Corners Around(float origin) {
    // Around(1.0f) gives corner 0 as (1, 1.5, 2) with w 1.5 and corner 1 as (3, 3.5, 4) with w 2.
    // An element's offset from the origin depends only on its index, so two results differ by the
    // same amount in all 16 elements.
    Corners c;
    for (int k = 0; k < 16; ++k) c[k] = origin + static_cast<float>(k % 4 == 3 ? k / 4 + 1 : k) * 0.5f;
    return c;
}
// Expected corners are compared bit for bit, so the form of this expression matters: an equivalent
// formula that rounds differently could fail a test at amounts such as a quarter tick.
float Between(float from, float to, float amount) { return from + (to - from) * amount; }
// x, y, z between the two, w the latest's.
Corners Blended(const Corners& previous, const Corners& current, float amount) {
    // Starting from the latest corners leaves each w (k % 4 == 3) at its current value, while the
    // other twelve elements are interpolated.
    Corners c = current;
    for (int k = 0; k < 16; ++k) {
        if (k % 4 != 3) c[k] = Between(previous[k], current[k], amount);
    }
    return c;
}
// Comparing words instead of floats lets a NaN equal itself and tells -0.0 from 0.0, both of which
// float comparison would get wrong here.
Words Bits(const Corners& c) {
    Words w;
    for (int k = 0; k < 16; ++k) w[k] = std::bit_cast<uint32_t>(c[k]);
    return w;
}

// The sprite list and the single sprite have separate overrides and separate state, so shared
// behaviour is tested once with each.
enum class Recorder { kList, kSingle };
std::string Name(Recorder r) { return r == Recorder::kList ? "List" : "Single"; }

// Stands in for the title's two recorders with bodies that copy what guest memory holds while they
// run. That is the only moment at which blended corners can be observed, since the overrides put
// the game's words back before returning.
class WorldSpritesTest : public PacingWorld {
protected:
    WorldSpritesTest() {
        // Sprite history outlives a single fixture, so it is cleared here and again in the
        // destructor; otherwise corners from one test could serve as the previous tick of the
        // next.
        ResetWorldSpritesForTesting();
        GameMessages_SetInRace(true);
        fakes_.BindBody(kRecordSpriteList, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t list = Low(ctx.r3);
            // The count comes from guest memory, as the title would read it, so a test sees as
            // many sprites as PutList announced.
            std::vector<Words> seen(image_.Read<uint32_t>(list + kSpriteListCount));
            for (uint32_t i = 0; i < seen.size(); ++i) seen[i] = GuestWords(list + kSpriteCorners + kSpriteBytes * i);
            seen_lists_.push_back(seen);
        });
        fakes_.BindBody(kRecordSingleSprite, [this](PPCContext& ctx, uint8_t*) {
            seen_singles_.push_back(GuestWords(Low(ctx.r3) + kSpriteCorners));
            seen_cameras_.push_back(Low(ctx.r4));
            // Runs after the corners were copied, so an effect that overwrites them does not alter
            // what the test sees as recorded.
            if (single_effect_) single_effect_(Low(ctx.r3));
        });
    }
    ~WorldSpritesTest() override { ResetWorldSpritesForTesting(); }

    // Starts a pass of the kind, `progress` of a tick after the tick's release.
    void Pass(bool render_only, float progress = 0.0f) {
        GameMessages_SetRenderOnlyPass(render_only);
        // Moves the tick's release back from the current fake time, so call this after
        // FakeClock::Advance, not before it. With progress 0.5 the release lies half a period in
        // the past and TickProgress gives 0.5, however far the clock moved earlier.
        GetFramePacer().tick_start = FakeClock::Now() - static_cast<int64_t>(progress * kPeriod);
    }
    // Progress is cut to a whole clock count in Pass, so an expectation that asks the pacer for
    // the amount does not depend on a fraction such as 0.25 surviving exactly.
    float Amount() const { return GetFramePacer().TickProgress(); }

    // Addresses are 32-bit and wrap, so corners that begin just below the top of the window
    // continue at guest 0. PutCorners relies on the same arithmetic.
    Words GuestWords(uint32_t corners) const {
        Words w;
        for (uint32_t k = 0; k < 16; ++k) w[k] = image_.Read<uint32_t>(corners + 4 * k);
        return w;
    }
    void PutCorners(uint32_t corners, const Corners& c) {
        for (uint32_t k = 0; k < 16; ++k) image_.Write<float>(corners + 4 * k, c[k]);
    }
    // Writes the count and the corners only. A matrix stored at the start of the list stays as it
    // was, which the log tests use by writing it first.
    void PutList(uint32_t list, const std::vector<Corners>& sprites) {
        image_.Write<uint32_t>(list + kSpriteListCount, static_cast<uint32_t>(sprites.size()));
        for (uint32_t i = 0; i < sprites.size(); ++i) PutCorners(list + kSpriteCorners + kSpriteBytes * i, sprites[i]);
    }
    // One call of the list recorder's override: what the title's recorder saw.
    std::vector<Words> RecordList(uint32_t list = kList) {
        PPCContext ctx = Context();
        ctx.r3 = list;
        // Comparing the size before and after detects an override that skipped the title's
        // recorder. An empty result is then returned in place of the words left from an earlier
        // call.
        const size_t before = seen_lists_.size();
        sub_82128750(ctx, image_.base());
        EXPECT_EQ(seen_lists_.size(), before + 1) << "the title's recorder runs once";
        return seen_lists_.size() == before ? std::vector<Words>{} : seen_lists_.back();
    }
    Words RecordSingle(uint32_t sprite = kSprite, uint32_t caller = kCaller) {
        PPCContext ctx = Context();
        ctx.r3 = sprite;
        ctx.r4 = kCamera;
        ctx.lr = 0xFFFFFFFF00000000ull | caller;  // only the low word names the caller
        const size_t before = seen_singles_.size();
        sub_821281A8(ctx, image_.base());
        EXPECT_EQ(seen_singles_.size(), before + 1) << "the title's recorder runs once";
        EXPECT_EQ(seen_cameras_.back(), kCamera) << "r4 is passed on";
        return seen_singles_.size() == before ? Words{} : seen_singles_.back();
    }

    // The window holds 40 lines: records on in it (`record` writes one line
    // a call) and once more after it.
    static void ExpectFortyLinesAWindow(const test_support::LogFileCapture& log, const std::string& line,
                                        const std::function<void()>& record) {
        // Lines already in the log count towards the 40. Both callers arrive with two written, so
        // 38 of these 45 calls add a line and seven stay silent. The capture must therefore cover
        // the whole test, and `line` must match only the kind of line that `record` produces.
        for (int k = 0; k < 45; ++k) record();
        EXPECT_EQ(test_support::Occurrences(log.Text(), line), 40u) << "40 lines a window";
        FakeClock::Advance(2'000'000'000);
        record();
        EXPECT_EQ(test_support::Occurrences(log.Text(), line), 41u) << "a new window";
    }

    std::vector<std::vector<Words>> seen_lists_;
    std::vector<Words> seen_singles_;
    std::vector<uint32_t> seen_cameras_;
    std::function<void(uint32_t)> single_effect_;  // what the title's single recorder does besides
    // Both switches start on, so a sprite that fails to blend does so for the reason its test sets
    // up. Tests of the switches turn them off themselves.
    test_support::ScopedSwitch interpolate_{FLAGS_interpolate_draw_state_storage_(), true};
    test_support::ScopedSwitch blend_{FLAGS_blend_world_sprites_storage_(), true};
};

// --- Both recorders ------------------------------------------------------------

// One sprite through either recorder: sprite 0 of a one-sprite list, or the
// single sprite.
class SpriteBlend : public WorldSpritesTest {
protected:
    // Only chooses addresses and writes nothing to the guest, so it can be called again within a
    // test to return to the base address.
    void Use(Recorder recorder, bool at_the_top = false) {
        recorder_ = recorder;
        if (recorder == Recorder::kList) {
            address_ = at_the_top ? kTopList : kList;
            corners_ = address_ + kSpriteCorners;
        } else {
            address_ = at_the_top ? kTopSprite : kSprite;
            corners_ = address_ + kSpriteCorners;
        }
    }
    void Put(const Corners& c) {
        if (recorder_ == Recorder::kList) {
            // A one-sprite list puts its corners at the same offset from the list as a single
            // sprite's from the sprite, which is why corners_ is computed alike for both.
            PutList(address_, {c});
        } else {
            PutCorners(corners_, c);
        }
    }
    // The caller matters to the single sprite only; the list path ignores it. The empty check
    // keeps a list that was not recorded from being indexed.
    Words Record(uint32_t caller = kCaller) {
        if (recorder_ == Recorder::kSingle) return RecordSingle(address_, caller);
        const std::vector<Words> seen = RecordList(address_);
        return seen.empty() ? Words{} : seen[0];
    }
    Words Guest() const { return GuestWords(corners_); }
    // Two logic passes a tick apart, recording `first` and then `second`.
    void TwoTicks(const Corners& first, const Corners& second) {
        Pass(false);
        Put(first);
        Record();
        FakeClock::Advance(kPeriod);
        Pass(false);
        Put(second);
        Record();
    }

    Recorder recorder_ = Recorder::kList;
    uint32_t address_ = kList;
    uint32_t corners_ = kList + kSpriteCorners;
};

// Every element moves by 2.5 between the two, which is within the largest step that still blends.
// Halfway, the first x is 2.25.
const Corners kA = Around(1.0f);
const Corners kB = Around(3.5f);

struct Placement {
    Recorder recorder;
    bool at_the_top;
};
// Adds the two placements at the top of the window, where corner addresses wrap, to the ordinary
// ones.
class Placed : public SpriteBlend, public testing::WithParamInterface<Placement> {
protected:
    Placed() { Use(GetParam().recorder, GetParam().at_the_top); }
};

TEST_P(Placed, FirstLogicPassIsRecordedAsWrittenAndLaterPassesSeeTheTwoTicksBlended) {
    Pass(false, 0.5f);
    Put(kA);
    EXPECT_EQ(Record(), Bits(kA)) << "no earlier tick to blend from";

    FakeClock::Advance(kPeriod);
    // A quarter tick on, the first x is expected at 1 + 2.5 * 0.25 = 1.625. A nonzero amount is
    // needed here: at 0 the blend would equal kA.
    Pass(false, 0.25f);
    Put(kB);
    EXPECT_EQ(Record(), Bits(Blended(kA, kB, Amount()))) << "a logic pass blends too";
    EXPECT_EQ(Guest(), Bits(kB)) << "every written word is back";

    // The corners are not put again, so this recording blends only if the previous one restored kB
    // exactly. It also shows that the history still runs from kA to kB after a logic pass has
    // blended.
    Pass(true, 0.5f);
    const Words seen = Record();
    EXPECT_EQ(seen, Bits(Blended(kA, kB, 0.5f)));
    // The first w is 1.5 in kA and 4 in kB; the recorder must see 4, not the halfway 2.75.
    for (int w : {3, 7, 11, 15}) EXPECT_EQ(seen[w], Bits(kB)[w]) << "w is never written: " << w;
    EXPECT_EQ(Guest(), Bits(kB));
}

INSTANTIATE_TEST_SUITE_P(Kinds, Placed,
                         testing::Values(Placement{Recorder::kList, false}, Placement{Recorder::kSingle, false},
                                         Placement{Recorder::kList, true}, Placement{Recorder::kSingle, true}),
                         [](const testing::TestParamInfo<Placement>& info) {
                             return Name(info.param.recorder) + (info.param.at_the_top ? "AtTheTopOfTheWindow" : "");
                         });

class Each : public SpriteBlend, public testing::WithParamInterface<Recorder> {
protected:
    Each() { Use(GetParam()); }
};

TEST_P(Each, BlendsOnlyFromTheDirectlyPrecedingLogicPass) {
    // Recorded on one logic pass, not on the next, again on the third: the
    // first corners are two ticks old and are not blended from.
    Pass(false);
    // kB is within blending distance of kA, so only the logic pass in between can stop the blend.
    Put(kA);
    Record();
    FakeClock::Advance(kPeriod);
    Pass(false);
    FakeClock::Advance(kPeriod);
    Pass(false, 0.25f);
    Put(kB);
    EXPECT_EQ(Record(), Bits(kB));
    // A render-only pass must reach the same decision as the logic pass before it; blending here
    // would bring the old corners back halfway through the tick.
    Pass(true, 0.5f);
    EXPECT_EQ(Record(), Bits(kB));
    // Recorded on the next logic pass too: blends again, from kB.
    FakeClock::Advance(kPeriod);
    // This logic pass directly follows the one that recorded kB, so the gap no longer counts. The
    // first x goes from 3.5 to 4 and is seen at 3.75.
    Pass(false);
    const Corners c = Around(4.0f);
    Put(c);
    Record();
    Pass(true, 0.5f);
    EXPECT_EQ(Record(), Bits(Blended(kB, c, 0.5f)));
}

TEST_P(Each, RenderOnlyPassAfterALogicPassThatDidNotRecordTheSpriteDoesNotBlend) {
    // Guest corners equal to the recorded ones are not enough: without the check on the latest
    // logic pass this would show the halfway corners of a tick that is over.
    TwoTicks(kA, kB);
    FakeClock::Advance(kPeriod);
    Pass(false);  // a logic pass without this sprite; the guest still holds kB
    Pass(true, 0.5f);
    EXPECT_EQ(Record(), Bits(kB));
}

TEST_P(Each, EachRecordingOfOneAddressInAPassKeepsItsOwnHistory) {
    // These lie about 20 units from kA and kB, too far to blend with them, so a mixed-up history
    // shows as unblended corners.
    const Corners c = Around(-20.0f), d = Around(-18.5f);
    Pass(false);
    Put(kA);
    Record();
    Put(c);
    Record();
    FakeClock::Advance(kPeriod);
    Pass(false);
    Put(kB);
    Record();
    Put(d);
    Record();
    Pass(true, 0.5f);
    // The address holds d after the logic pass, so each occurrence needs its own corners back
    // before it is recorded. Occurrence 0 would otherwise find d where its history has kB and
    // would not blend.
    Put(kB);
    EXPECT_EQ(Record(), Bits(Blended(kA, kB, 0.5f))) << "occurrence 0";
    Put(d);
    EXPECT_EQ(Record(), Bits(Blended(c, d, 0.5f))) << "occurrence 1";
}

TEST_P(Each, ANegativeZeroTheGameWroteComesBackAsNegativeZero) {
    Corners first = kA, second = kB;
    // Element 4 is the x of corner 1, at byte 16 of the corners. It is zero in both ticks, so the
    // sprite stays eligible when the guest's zero changes sign.
    first[4] = 0.0f;
    second[4] = 0.0f;
    TwoTicks(first, second);
    Pass(true, 0.5f);
    image_.Write<uint32_t>(corners_ + 16, 0x80000000u);  // -0.0 equals the recorded 0.0
    Record();
    // Restoring from the recorded history would leave 0x00000000 here, so the words to put back
    // must come from the guest at the time of the call. The raw word is read because a float
    // comparison would accept either zero.
    EXPECT_EQ(image_.Read<uint32_t>(corners_ + 16), 0x80000000u);
}

TEST_P(Each, StatesStayBoundedAcrossAThousandAddresses) {
    const uint32_t stride = GetParam() == Recorder::kList ? 0x11000 : 0x100;
    for (uint32_t k = 0; k < 1000; ++k) {
        // Returns to the base address before the offset is added; without it the offsets would add
        // up from one round to the next.
        Use(GetParam());
        address_ += k * stride;
        corners_ += k * stride;
        // The clock stands still in this loop, so old states have to be dropped by counting logic
        // passes, not by elapsed time.
        Pass(false);
        Put(kA);
        Record();
        Pass(true);
        Record();
        const size_t states = GetParam() == Recorder::kList ? SpriteListStatesForTesting() : SingleSpriteStatesForTesting();
        // Checked on every round, so growth is caught where it starts. A thousand addresses
        // without dropping would leave a thousand states.
        ASSERT_LE(states, kSpriteStateTicks + 1) << k;
    }
    // One recorded on every logic pass keeps its state and blends.
    Use(GetParam());
    // Ten logic passes move the sprite by 1 each and end on Around(9), with Around(8) before it.
    // Dropping old states must not take the one still in use, or the last recording would show
    // Around(9) unblended.
    for (int tick = 0; tick < 10; ++tick) {
        FakeClock::Advance(kPeriod);
        Pass(false);
        Put(Around(static_cast<float>(tick)));
        Record();
    }
    Pass(true, 0.5f);
    EXPECT_EQ(Record(), Bits(Blended(Around(8.0f), Around(9.0f), 0.5f)));
}

INSTANTIATE_TEST_SUITE_P(Kinds, Each, testing::Values(Recorder::kList, Recorder::kSingle),
                         [](const testing::TestParamInfo<Recorder>& info) { return Name(info.param); });

// Sprites that are recorded with the game's corners on a render-only pass
// half a tick on: the change applied to the corners of the first tick, the
// second tick or the guest after the second logic pass.
struct Ineligible {
    // Forms the end of the test's name, so it must be unique and limited to letters, digits and
    // underscores.
    const char* name;
    // Index into the 16 floats: 5 is the y of corner 1, and 7 and 11 are the w of corners 1 and 2.
    int element;
    float first_delta;   // added to the first tick's element
    float second_delta;  // added to the second tick's element
    float guest_delta;   // added to the guest's element after the second logic pass
    bool blends;
};

class Eligibility : public SpriteBlend, public testing::WithParamInterface<std::tuple<Recorder, Ineligible>> {
protected:
    Eligibility() { Use(std::get<0>(GetParam())); }
};

// Element 5 goes from 3.5 to 6 on its own. Adding 7.5 makes the step exactly 10, which blends;
// adding 8 makes it 10.5, which does not. Taking 9 from the first w of corner 2 gives -6.5 to 5, a
// step of 11.5, so w can rule out a blend although it is never blended itself. One unfit element
// keeps the whole sprite at the guest's corners.
TEST_P(Eligibility, DecidesWhetherTheSpriteBlends) {
    const Ineligible& c = std::get<1>(GetParam());
    Corners first = kA, second = kB;
    first[c.element] += c.first_delta;
    second[c.element] += c.second_delta;
    TwoTicks(first, second);
    Corners guest = second;
    guest[c.element] += c.guest_delta;
    // Written after the second logic pass, as a game changing its corners between passes would.
    // With a guest_delta of 0 the same values are written again and the sprite stays eligible.
    PutCorners(corners_, guest);
    Pass(true, 0.5f);
    const Words seen = Record();
    EXPECT_EQ(seen, c.blends ? Bits(Blended(first, second, 0.5f)) : Bits(guest));
    EXPECT_EQ(Guest(), Bits(guest)) << "every written word is back";
}

// kA and kB are 2.5 apart in every element.
INSTANTIATE_TEST_SUITE_P(
    Cases, Eligibility,
    testing::Combine(testing::Values(Recorder::kList, Recorder::kSingle),
                     testing::Values(Ineligible{"MovedExactlyTheLargestStep", 5, 0.0f, 7.5f, 0.0f, true},
                                     Ineligible{"MovedMoreThanTheLargestStep", 5, 0.0f, 8.0f, 0.0f, false},
                                     Ineligible{"WMovedMoreThanTheLargestStep", 11, -9.0f, 0.0f, 0.0f, false},
                                     Ineligible{"FirstTickNotFinite", 7, kInf, 0.0f, 0.0f, false},
                                     Ineligible{"LatestTickNaN", 1, 0.0f, kNaN, 0.0f, false},
                                     Ineligible{"RewrittenSinceTheLogicPass", 9, 0.0f, 0.0f, 0.5f, false})),
    [](const testing::TestParamInfo<std::tuple<Recorder, Ineligible>>& info) {
        return Name(std::get<0>(info.param)) + std::get<1>(info.param).name;
    });

// With blending off, outside a race or without draw-state interpolation
// nothing blends; the list keeps no history then, the single sprite does.
enum class Gate { kBlendOff, kInterpolationOff, kOutsideARace };
std::string GateName(Gate gate) {
    switch (gate) {
        case Gate::kBlendOff: return "BlendOff";
        case Gate::kInterpolationOff: return "InterpolationOff";
        case Gate::kOutsideARace: return "OutsideARace";
    }
    // Reached only by a value outside the enumerators; the switch covers all three.
    return "";
}
class Gates : public SpriteBlend, public testing::WithParamInterface<std::tuple<Recorder, Gate>> {
protected:
    Gates() { Use(std::get<0>(GetParam())); }
    // Closing and opening go through the same switch, so a test can reopen exactly the gate it
    // closed.
    void Close(bool closed) {
        switch (std::get<1>(GetParam())) {
            case Gate::kBlendOff: FLAGS_blend_world_sprites_storage_().set(!closed); break;
            case Gate::kInterpolationOff: FLAGS_interpolate_draw_state_storage_().set(!closed); break;
            case Gate::kOutsideARace: GameMessages_SetInRace(!closed); break;
        }
    }
};

TEST_P(Gates, NothingBlendsAndOnlyTheSingleSpriteKeepsItsHistory) {
    // The gate is closed over both logic passes and the first render-only pass, then opened with
    // no logic pass in between. Whatever blends afterwards must come from history recorded while
    // it was closed.
    Close(true);
    TwoTicks(kA, kB);
    Pass(true, 0.5f);
    EXPECT_EQ(Record(), Bits(kB));
    Close(false);
    Pass(true, 0.5f);
    const bool single = std::get<0>(GetParam()) == Recorder::kSingle;
    EXPECT_EQ(Record(), single ? Bits(Blended(kA, kB, 0.5f)) : Bits(kB));
}

INSTANTIATE_TEST_SUITE_P(Cases, Gates,
                         testing::Combine(testing::Values(Recorder::kList, Recorder::kSingle),
                                          testing::Values(Gate::kBlendOff, Gate::kInterpolationOff,
                                                          Gate::kOutsideARace)),
                         [](const testing::TestParamInfo<std::tuple<Recorder, Gate>>& info) {
                             return Name(std::get<0>(info.param)) + GateName(std::get<1>(info.param));
                         });

// --- The sprite list -------------------------------------------------------------

TEST_F(WorldSpritesTest, ListOfSixHundredBlendsItsFirstFiveHundredAndEachSpriteOnItsOwn) {
    std::vector<Corners> first(600), second(600);
    for (int i = 0; i < 600; ++i) {
        // Neighbouring sprites get different corners, so a blend that used the wrong index would
        // not match. Each element moves by 1, well within the limit.
        first[i] = Around(static_cast<float>(i % 7));
        second[i] = Around(static_cast<float>(i % 7) + 1.0f);
    }
    // The z of sprite 3's first corner now moves by 21. Sprites 2 and 4 are checked below to show
    // that the refusal stays with this sprite.
    second[3][2] += 20.0f;  // moved too far
    Pass(false);
    PutList(kList, first);
    RecordList();
    FakeClock::Advance(kPeriod);
    Pass(false);
    PutList(kList, second);
    RecordList();
    Pass(true, 0.5f);
    const std::vector<Words> seen = RecordList();
    ASSERT_EQ(seen.size(), 600u);
    // 499 is the last index that blends and 500 the first past the limit; the recorder still sees
    // sprites 500 to 599, with the game's own corners.
    for (int i : {0, 2, 4, 499}) EXPECT_EQ(seen[i], Bits(Blended(first[i], second[i], 0.5f))) << i;
    for (int i : {3, 500, 599}) EXPECT_EQ(seen[i], Bits(second[i])) << i;
    // Covers all 600, so a restore that strayed past the blended part or stopped short of it is
    // caught.
    for (int i = 0; i < 600; ++i) {
        ASSERT_EQ(GuestWords(kList + kSpriteCorners + kSpriteBytes * i), Bits(second[i])) << i;
    }
}

TEST_F(WorldSpritesTest, ListWithMoreSpritesThanItsHistoryBlendsOnlyThoseBothTicksHad) {
    Pass(false);
    PutList(kList, {kA});
    RecordList();
    FakeClock::Advance(kPeriod);
    Pass(false);
    // The second tick puts kA at index 1, the corners index 0 had a tick earlier. History goes by
    // index, so sprite 1 has no earlier tick and is seen as written.
    PutList(kList, {kB, kA});
    RecordList();
    Pass(true, 0.5f);
    const std::vector<Words> seen = RecordList();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], Bits(Blended(kA, kB, 0.5f)));
    EXPECT_EQ(seen[1], Bits(kA));
}

TEST_F(WorldSpritesTest, HiddenListIsNeitherBlendedNorRecorded) {
    // The second entry names the list recorder, so this also covers an address that follows a
    // comma and a space.
    FLAGS_debug_hide_storage_().set("8209CC38, 82128750");
    Pass(false);
    PutList(kList, {kA});
    PPCContext ctx = Context();
    ctx.r3 = kList;
    // Calls the override directly, because RecordList expects the title's recorder to run.
    sub_82128750(ctx, image_.base());
    FLAGS_debug_hide_storage_().set("");
    EXPECT_EQ(fakes_.CallCount(kRecordSpriteList), 0u);
    EXPECT_EQ(SpriteListStatesForTesting(), 0u);
}

TEST_F(WorldSpritesTest, ListLinesShowTheListAndWhatIsKeptWithinTheirBudget) {
    test_support::ScopedSwitch log_on(FLAGS_log_world_sprites_storage_(), true);
    test_support::LogFileCapture log;
    // Bytes 48 to 56 hold the first three values of the matrix's row 3, which the log line prints.
    image_.Write<float>(kList + 48, 1.5f);
    image_.Write<float>(kList + 52, -2.0f);
    image_.Write<float>(kList + 56, 3.25f);
    Pass(false);  // pass 1
    PutList(kList, {kA, kB});
    RecordList();
    // Pass 1 finds nothing kept and logs 0/0. By pass 2 its two sprites are kept but no earlier
    // tick exists, hence 0/2.
    Pass(true, 0.5f);  // pass 2
    RecordList();
    std::string text = log.Text();
    EXPECT_EQ(test_support::Occurrences(text, "world sprites: list 40020000 pass 1 logic in race true amount 0.00 "
                                              "count 2 matrix row3 (1.5 -2 3.25) corner0 (1 1.5 2) corner1 (3 3.5 "
                                              "4) kept 0/0"),
              1u)
        << text;
    EXPECT_EQ(test_support::Occurrences(text, "pass 2 render-only in race true amount 0.50 count 2"), 1u) << text;
    EXPECT_EQ(test_support::Occurrences(text, "kept 0/2"), 1u) << text;
    // The text ends in "pass" to leave out the sprite and matrix lines that the same list can log.
    ExpectFortyLinesAWindow(log, "world sprites: list 40020000 pass", [this] { RecordList(); });
}

TEST_F(WorldSpritesTest, BlendedListBatchShowsBothTicksAtMostEveryHalfSecond) {
    test_support::ScopedSwitch log_on(FLAGS_log_world_sprites_storage_(), true);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            // Each value encodes its row and column, so 21 is row 2, column 1. The expected line
            // ends each row after three values, which shows that the fourth column is left out.
            image_.Write<float>(kList + 16 * row + 4 * column, static_cast<float>(10 * row + column));
        }
    }
    Pass(false);
    PutList(kList, {kA, kB});
    RecordList();
    FakeClock::Advance(kPeriod);
    Pass(false);
    // Swapping the two sprites makes their before and now corners mirror each other, so a line
    // that mixed up ticks or indices would not match.
    PutList(kList, {kB, kA});
    // Opened after the first tick, so the text holds only what the next recordings write.
    test_support::LogFileCapture log;
    RecordList();
    Pass(true, 0.5f);
    RecordList();  // within half a second of the first batch
    const std::string text = log.Text();
    EXPECT_EQ(test_support::Occurrences(text, "world sprites: list 40020000 sprite 0/2 amount 0.00 before (1 1.5 2) "
                                              "(3 3.5 4) now (3.5 4 4.5) (5.5 6 6.5)"),
              1u)
        << text;
    EXPECT_EQ(test_support::Occurrences(text, "sprite 1/2 amount 0.00 before (3.5 4 4.5) (5.5 6 6.5) now (1 1.5 2)"),
              1u)
        << text;
    EXPECT_EQ(test_support::Occurrences(text, "world sprites: list 40020000 matrix 0 1 2 | 10 11 12 | 20 21 22 | 30 "
                                              "31 32"),
              1u)
        << text;
    // Exactly half a second is enough for a second batch. The pass is started again after the
    // advance to bring the progress back to 0.5.
    FakeClock::Advance(500'000'000);
    Pass(true, 0.5f);
    RecordList();
    EXPECT_EQ(test_support::Occurrences(log.Text(), "matrix 0 1 2"), 2u) << log.Text();
}

// --- The single sprite -----------------------------------------------------------

TEST_F(WorldSpritesTest, SingleSpriteFromTwoCallSitesKeepsTwoHistories) {
    // Both pairs are far from kA and kB, so a history shared between the callers would show as a
    // missing blend.
    const Corners c = Around(-30.0f), d = Around(-28.0f);
    Pass(false);
    PutCorners(kSprite + kSpriteCorners, kA);
    RecordSingle(kSprite, kCaller);
    PutCorners(kSprite + kSpriteCorners, c);
    RecordSingle(kSprite, kOtherCaller);
    FakeClock::Advance(kPeriod);
    Pass(false);
    PutCorners(kSprite + kSpriteCorners, kB);
    RecordSingle(kSprite, kCaller);
    PutCorners(kSprite + kSpriteCorners, d);
    RecordSingle(kSprite, kOtherCaller);
    // Recording in reverse separates matching by caller from matching by order within the pass.
    // The guest still holds d, so only the second recording needs its corners put back.
    Pass(true, 0.5f);  // the other order
    EXPECT_EQ(RecordSingle(kSprite, kOtherCaller), Bits(Blended(c, d, 0.5f)));
    PutCorners(kSprite + kSpriteCorners, kB);
    EXPECT_EQ(RecordSingle(kSprite, kCaller), Bits(Blended(kA, kB, 0.5f)));
    EXPECT_EQ(SingleSpriteStatesForTesting(), 2u);
}

TEST_F(WorldSpritesTest, WordsTheRecorderChangesAreBackAsTheGameWroteThem) {
    single_effect_ = [this](uint32_t sprite) {
        // Overwrites all 16 words, including the four w that blending leaves alone, so putting
        // back only the blended words would not be enough.
        for (uint32_t k = 0; k < 16; ++k) image_.Write<uint32_t>(sprite + kSpriteCorners + 4 * k, 0xBAD0 + k);
    };
    Pass(false);
    PutCorners(kSprite + kSpriteCorners, kA);
    RecordSingle();
    FakeClock::Advance(kPeriod);
    Pass(false);
    PutCorners(kSprite + kSpriteCorners, kB);
    RecordSingle();
    // Gives the render-only pass kB to start from, whatever the recorder's overwrite left behind
    // in the pass before.
    PutCorners(kSprite + kSpriteCorners, kB);
    Pass(true, 0.5f);
    RecordSingle();
    EXPECT_EQ(GuestWords(kSprite + kSpriteCorners), Bits(kB)) << "all 16 words, w included";
}

TEST_F(WorldSpritesTest, SingleLinesShowTheSpriteItsCallerAndTheDecisionWithinTheirBudget) {
    test_support::ScopedSwitch log_on(FLAGS_log_single_sprites_storage_(), true);
    test_support::LogFileCapture log;
    image_.Write<float>(kSprite + 48, 7.0f);
    image_.Write<float>(kSprite + 52, 8.5f);
    image_.Write<float>(kSprite + 56, -9.0f);
    Pass(false);
    PutCorners(kSprite + kSpriteCorners, kA);
    RecordSingle();
    FakeClock::Advance(kPeriod);
    Pass(false);
    PutCorners(kSprite + kSpriteCorners, kB);
    // Set between the two recordings, so the first line shows the state with no handler, a zero
    // address and message 4294967295, and the second shows the values given here.
    GameMessages_SetCurrentHandler(0x8215E150, 4);
    RecordSingle();
    std::string text = log.Text();
    EXPECT_EQ(test_support::Occurrences(text, "single sprite: pass 1 logic amount 0.00 sprite 40060000 from 8215E1A4 #0 "
                                              "handler 00000000 message 4294967295 camera 40071230 matrix row3 (7 8.5 "
                                              "-9) corner0 (1 1.5 2) before (0 0 0) blend false"),
              1u)
        << text;
    // The amount is 0.00 and yet the line says blend true: the decision tells whether the sprite
    // is eligible, not whether its corners visibly move.
    EXPECT_EQ(test_support::Occurrences(text, "single sprite: pass 2 logic amount 0.00 sprite 40060000 from 8215E1A4 #0 "
                                              "handler 8215E150 message 4 camera 40071230 matrix row3 (7 8.5 -9) "
                                              "corner0 (3.5 4 4.5) before (1 1.5 2) blend true"),
              1u)
        << text;
    ExpectFortyLinesAWindow(log, "single sprite: pass", [this] { RecordSingle(); });
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace frame_pacing_test

// XACT's sound accessors in both forms, on both title-word sets: the volume
// through the category volume (no settings, silenced two ways, a walk three
// levels deep, a root, the category 0xFFFF), the class-table guard, the
// pitch, and the track and RPC functions that answer only in the common
// case.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "records/xact.h"
#include "support/constant_set_name.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"
#include "support/xact_settings_file.h"
#include "xact/flags.h"
#include "xact_fixture.h"

namespace xact_test {
namespace {
namespace QEL_TEST_UNIT {

namespace xs = ::xact::settings;
namespace xo = ::xact::sound;
namespace file = ::test_support::xact_file;
using test_support::physics::ConstantSet;

// The record sits at an odd address, so its 16-bit category is read unaligned. The settings, the
// engine, the sound and the record are separate blocks that the constructor links by pointers.
constexpr uint32_t kSettings = test_support::kScratch + 0x2000u;
constexpr uint32_t kEngine = test_support::kScratch + 0x2800u;
constexpr uint32_t kBuffer = test_support::kScratch + 0x3000u;
constexpr uint32_t kArrays = test_support::kScratch + 0x4000u;  // +104, +108, +112, +120 at 0x40 apart
constexpr uint32_t kSound = test_support::kScratch + 0x5000u;
constexpr uint32_t kHolder = test_support::kScratch + 0x5100u;
constexpr uint32_t kRecord = test_support::kScratch + 0x5201u;
constexpr uint32_t kOtherTable = test_support::kScratch + 0x6000u;
constexpr float kVolumes[] = {0.8125f, 0.3330078125f, 0.70703125f, 0.5f};

// The volume is reached through a chain: sound to engine, engine to settings, settings to the
// arrays, with the category taken from the sound's record. The constructor links all of it, and a
// test then changes single words to send the function down one branch.
class Sounds : public XactTest, public testing::WithParamInterface<ConstantSet> {
protected:
    Sounds() {
        test_support::physics::WriteTitleConstants(image_, GetParam());
        WriteSettingsClassTable(image_);
        file::Description d;
        // The fourth value is the parent's index. Engines (2) leads to Music (1), then to Global
        // (0), whose parent 0xFFFF ends the walk. Voice (3) is a root by itself.
        d.categories = {{"Global", 8, 1, 0xFFFF, 180, 1},
                        {"Music", 2, 5, 0, 201, 0},
                        {"Engines", 3, 2, 1, 90, 1},
                        {"Voice", 1, 0, 0xFFFF, 7, 0}};
        file::Write(image_, kBuffer, d);
        ConstructSettings(image_, kSettings, kEngine, kBuffer);
        // The settings hold pointers to these arrays, one word for each of the four categories.
        // The neutral state is 0 everywhere except 1 in the +108 array, because a 0 there silences
        // a category once the +116 word is set.
        for (const uint32_t field : {xs::kInstanceCounts, xs::kArray108, xs::kArray112, xs::kVolumes}) {
            const uint32_t array = kArrays + field * 0x10u;
            Put(kSettings + field, array);
            for (uint32_t c = 0; c < 4; ++c) Put(array + 4 * c, field == xs::kArray108 ? 1u : 0u);
        }
        // This replaces the zeros the loop above left in the volume array, so it has to come after
        // that loop.
        for (uint32_t c = 0; c < 4; ++c) image_.Write<float>(W(kSettings + xs::kVolumes) + 4 * c, kVolumes[c]);
        Put(kEngine + xact::kEngineSettings, kSettings);
        Put(kSound + xo::kRecord, kRecord);
        Put(kSound + xo::kEngine, kEngine);
        Put(kSound + xo::kFactorHolder, kHolder);
        image_.Write<float>(kHolder + xo::kHeldFactor, 0.9f);
        image_.Write<float>(kSound + xo::kFactorY, 0.6f);
        image_.Write<float>(kSound + xo::kFactorZ, 1.1f);
        image_.Write<float>(kSound + xo::kFactorA, 0.7f);
    }
    void Category(uint32_t c) const { image_.Write<uint16_t>(kRecord + xo::kRecordCategory, static_cast<uint16_t>(c)); }
    test_support::DifferentialOutcome Both(PPCFunc* function, uint32_t r4 = 0) const {
        const PPCContext ctx = Context(kSound, r4);
        return test_support::RunBothForms(image_, ctx, function, FLAGS_native_xact_storage_(), Frames(ctx));
    }
    float K(uint32_t address) const { return test_support::physics::TitleK(address, GetParam()); }
    // a x (z x (v x (y x x))), each product rounded to single.
    static float Volume(float v) {
        const float t = 0.6f * 0.9f;
        const float u = static_cast<float>(static_cast<double>(v) * t);
        return 0.7f * (1.1f * u);
    }
};

TEST_P(Sounds, TheVolumeInBothForms) {
    const float one = K(xact::kOneWord), zero = K(xact::kZeroWord);
    // The walk starts from the title's word for one, multiplies in the category's own volume and
    // then each parent's, rounding to single every time. The innermost product is therefore the
    // deepest category, number 2.
    const float walked = static_cast<float>(kVolumes[0] * static_cast<double>(static_cast<float>(
                                                              kVolumes[1] * static_cast<double>(static_cast<float>(
                                                                                kVolumes[2] * static_cast<double>(one))))));
    struct Case {
        const char* what;
        uint32_t category;
        uint32_t settings;     // engine +124
        uint32_t word112;      // the category's word in the +112 array
        uint32_t word116;
        uint32_t word108;
        float v;               // the category volume
        uint64_t r3;
    };
    // The last column shows which way was taken: r3 is 0xFFFF when the walk ran to a root and
    // still the engine when it never started. A set +116 word silences only if the +108 word is 0,
    // so the fourth case walks as usual.
    const Case cases[] = {
        {"no settings", 2, 0, 0, 0, 1, one, kEngine},
        {"silenced by +112", 2, kSettings, 1, 0, 1, zero, kEngine},
        {"silenced by +116 and +108", 2, kSettings, 0, 5, 0, zero, kEngine},
        {"+116 with +108 set", 2, kSettings, 0, 5, 1, walked, 0xFFFF},
        {"three levels deep", 2, kSettings, 0, 0, 1, walked, 0xFFFF},
        {"a root", 3, kSettings, 0, 0, 1, static_cast<float>(kVolumes[3] * static_cast<double>(one)), 0xFFFF},
        {"the category 0xFFFF", 0xFFFF, kSettings, 0, 0, 1, one, kEngine},
    };
    for (const Case& c : cases) {
        Category(c.category);
        Put(kEngine + xact::kEngineSettings, c.settings);
        // Category 0xFFFF has no entry in the arrays, and 4 x 0xFFFF would write far outside them.
        // Its case uses entry 2 instead, where the values are neutral anyway.
        const uint32_t at = (c.category & 0xFFFF) == 0xFFFF ? 2 : c.category;
        Put(W(kSettings + xs::kArray112) + 4 * at, c.word112);
        Put(kSettings + xs::kWord116, c.word116);
        Put(W(kSettings + xs::kArray108) + 4 * at, c.word108);
        const auto outcome = Both(&sub_825CB5E8);
        ExpectSame(outcome, c.what);
        EXPECT_EQ(static_cast<float>(outcome.native.f1), Volume(c.v)) << c.what;
        EXPECT_EQ(outcome.native.r3, c.r3) << c.what;
        // The neutral values go back so that a silenced entry does not carry over into a later
        // case. The settings pointer and the +116 word need no such step, since each case writes
        // them anew.
        Put(W(kSettings + xs::kArray112) + 4 * at, 0);
        Put(W(kSettings + xs::kArray108) + 4 * at, 1);
    }
}

TEST_P(Sounds, AMovedParentSlotTakesTheTranslatedPath) {
    Category(2);
    for (uint32_t k = 0; k < 64; k += 4) Put(kOtherTable + k, W(xs::kClassTable + k));
    Put(kOtherTable + xs::kSlotParentCategory, 0x825D8F20u);
    // The replaced slot holds a different address that leads to sub_825C24E8. The guard sees a
    // foreign slot, yet the indirect call still finds a function, so the volume can be compared
    // with the plain run.
    image_.PlaceInLookupTable(0x825D8F20u, &sub_825C24E8);
    Put(kSettings, kOtherTable);
    const auto moved = Both(&sub_825CB5E8);
    ExpectSame(moved, "moved slot");
    // With the usual class table back, the second run takes the common path. Equal volumes show
    // that both paths agree on the same data.
    Put(kSettings, xs::kClassTable);
    const auto plain = Both(&sub_825CB5E8);
    EXPECT_EQ(moved.native.f1, plain.native.f1);
    EXPECT_EQ(moved.native.r3, 0xFFFFu);
}

TEST_P(Sounds, ThePitchInBothForms) {
    image_.Write<float>(kSound + xo::kPitchA, 1.5f);
    image_.Write<float>(kSound + xo::kPitchB, -0.25f);
    const auto outcome = Both(&sub_825CAC48);
    ExpectSame(outcome, "pitch");
    EXPECT_EQ(outcome.native.f1, 1.25);
    // 2^24 + 1 = 16777217 has no single-precision form and rounds to the even neighbour 16777216.
    // A sum left in double precision would return 16777217 and fail.
    image_.Write<float>(kSound + xo::kPitchA, 16777216.0f);
    image_.Write<float>(kSound + xo::kPitchB, 1.0f);
    const auto rounded = Both(&sub_825CAC48);
    ExpectSame(rounded, "pitch rounded to single");
    EXPECT_EQ(rounded.native.f1, 16777216.0);
}

TEST_P(Sounds, TrackAndRpcFunctionsInBothForms) {
    // The work with tracks, optional sections or RPCs is XACT's own code past
    // the tests: fakes stand there and mark the sound.
    test_support::FakeCallees fakes(image_);
    for (const uint32_t address : {xact::work::kTrackParameter, xact::work::kTrackRecord, xact::work::kSoundRpcs}) {
        fakes.Bind(address, [](PPCContext& ctx, uint8_t* base) {
            // The mark is written through r3, so it lands in the sound only if the sound was still
            // in r3 at the call. It also leaves a trace in memory that the comparison of both
            // forms covers.
            PPC_STORE_U32(static_cast<uint32_t>(ctx.r3) + xo::kPitchA, 0x7EA70000u);
            ctx.r3 = 0x7EA7u;
        });
    }
    struct Case {
        const char* what;
        PPCFunc* function;
        uint32_t sound;
        uint8_t flags;       // the record's byte +0
        uint32_t tracks;     // the word at +40
        uint32_t r4;
        uint64_t r3;         // in both forms
    };
    constexpr uint32_t kTop = 0u - 0x80u;  // a sound whose fields end near 2^32
    // Track records start 10 bytes into the record and are 5 bytes each: index 3 gives 10 + 15 =
    // 25, and 0x10002 is cut to 2 and gives 20. Flag 0x04 or 0x10 sends the call to the fake,
    // while 0xE1 has neither. SetUpRpcs looks at 0x02 alone, so 0xFD returns 0. A track list whose
    // next word points back to its own head is empty.
    const Case cases[] = {
        {"GetTrackRecord 3, flags 0x01", &sub_825CC9C8, kSound, 0x01, 0, 3, kRecord + 25},
        {"GetTrackRecord 0x10002, flags 0x20", &sub_825CC9C8, kSound, 0x20, 0, 0x10002u, kRecord + 20},
        {"GetTrackRecord 0xFFFF, flags 0xE1", &sub_825CC9C8, kSound, 0xE1, 0, 0xFFFFu, kRecord + 10 + 5 * 0xFFFFu},
        {"GetTrackRecord, flags 0x04", &sub_825CC9C8, kSound, 0x04, 0, 3, 0x7EA7u},
        {"GetTrackRecord, flags 0x10", &sub_825CC9C8, kSound, 0x10, 0, 0, 0x7EA7u},
        {"SetUpRpcs, flags 0x01", &sub_825CB470, kSound, 0x01, 0, 0, 0},
        {"SetUpRpcs, flags 0xFD", &sub_825CB470, kSound, 0xFD, 0, 0, 0},
        {"SetUpRpcs, flags 0x02", &sub_825CB470, kSound, 0x02, 0, 0, 0x7EA7u},
        {"SetTrackParameter without tracks", &sub_825CA980, kSound, 0, kSound + xo::kTracks, 0, kSound},
        {"SetTrackParameter with a track", &sub_825CA980, kSound, 0, 0x40777000u, 0, 0x7EA7u},
        {"SetTrackParameter at the top, no tracks", &sub_825CA980, kTop, 0, kTop + xo::kTracks, 0, kTop},
    };
    // The fixture linked only kSound to the record, so the sound at the top needs its own pointer
    // before the loop runs.
    Put(kTop + xo::kRecord, kRecord);
    for (const Case& c : cases) {
        image_.Write<uint8_t>(kRecord + xo::kRecordFlags, c.flags);
        Put(c.sound + xo::kTracksNext, c.tracks);
        const uint64_t before = fakes.Calls().size();
        const PPCContext ctx = Context(c.sound, c.r4);
        const auto outcome =
            test_support::RunBothForms(image_, ctx, c.function, FLAGS_native_xact_storage_(), Frames(ctx));
        ExpectSame(outcome, c.what);
        // Each form is checked against the table as well as against the other, so a mistake that
        // both share would still fail. A result of 0x7EA7 must come with two calls, one per form,
        // and any other result with none.
        EXPECT_EQ(outcome.translated.r3, c.r3) << c.what;
        EXPECT_EQ(outcome.native.r3, c.r3) << c.what;
        EXPECT_EQ(fakes.Calls().size() - before, c.r3 == 0x7EA7u ? 2u : 0u) << c.what;
    }
}

// Every test runs once for each set of title words. Expected values that depend on those words are
// read through K, so the natives have to load them too and cannot rely on fixed numbers.
INSTANTIATE_TEST_SUITE_P(Sets, Sounds, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace xact_test

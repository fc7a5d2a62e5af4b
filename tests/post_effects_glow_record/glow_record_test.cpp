// Glow::Record on the recording world: whole recordings against the host
// writer (a four-line two-pass star at 1280 x 720 under a camera turned 30
// degrees, the first and later recordings, the history switch and the
// updated mark, no lines, no horizontal view direction, a disabled pass,
// samples past the offset limit, the second bank, a star beyond the
// glow's six lines of two passes), the vertex store's count, the
// composite's origin, the parameters read afresh, the loop reaching the
// record through slot 0, a hidden vector transform, every shortfall of
// room, a glow ending at the top of the window, and one recording with the
// program's own recording helpers; on both title-word sets.
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "command_list/checked_slots.h"
#include "command_list/list_record.h"
#include "debug/draw_steps.h"
#include "debug/flags.h"
#include "glow_record_world.h"
#include "post_effects/dropped_sequences.h"
#include "post_effects/star_bound.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/glow.h"
#include "records/post_effects.h"
#include "support/constant_set_name.h"
#include "support/log_file_capture.h"
#include "support/post_effects_image.h"
#include "support/scoped_switch.h"
#include "support/text_count.h"

namespace glow_record_test {
namespace {
namespace QEL_TEST_UNIT {

namespace pe = ::post_effects;
namespace fx = ::post_effects::effect;
namespace gl = ::post_effects::glow;
namespace cl = ::command_list;
namespace cam = test_support::camera;
namespace rv = ::post_effects::recording::vertex;

constexpr uint32_t kResolve = 0x82133F58u;

class GlowRecord : public testing::TestWithParam<ConstantSet> {
protected:
    GlowRecord() : glow_(GetParam()) {
        cl::ResetRecorderReportsForTest();
        pe::ResetDroppedSequenceReportsForTest();
        pe::ResetStarBoundReportForTest();
    }

    const test_support::GuestImage& image() const { return glow_.image(); }
    static void ExpectNone(const std::vector<std::string>& differences) {
        EXPECT_TRUE(differences.empty()) << differences.size() << " differences, the first: " << differences.front()
                                         << (differences.size() > 1 ? "\n " + differences[1] : "");
    }
    uint32_t Word(uint32_t a) const { return image().Read<uint32_t>(a); }
    uint32_t K(uint32_t a) const { return image().Read<uint32_t>(a); }

    // One recording of the glow against the writer; the writer's view of it.
    Expected RecordAndCheck(uint32_t glow = kGlow) {
        glow_.ResetList();
        const uint32_t head = glow_.world().SlotAt(0);
        const Expected want = glow_.Model(glow, head);
        const size_t calls = glow_.HelperCallsSoFar(), from = glow_.world().CallsSoFar();
        const uint32_t used = Word(glow + fx::kVerticesUsed), first = Word(glow + fx::kFirstRecord);
        glow_.Record(glow);
        ExpectNone(glow_.Check(want, head, calls));
        const auto submits = glow_.world().SubmitsSince(from);
        EXPECT_EQ(submits.size(), 1u);
        if (!submits.empty()) {
            EXPECT_EQ(submits[0].unit, head) << "the head";
            EXPECT_EQ(submits[0].layer, Word(glow + fx::kKeyA)) << "the first ordering key";
            EXPECT_EQ(submits[0].f1_bits,
                      std::bit_cast<uint64_t>(static_cast<double>(image().Read<float>(0x82000A34u))));
        }
        EXPECT_EQ(Word(glow + fx::kFirstRecord), 0u) << "+40 cleared (it was " << first << ")";
        EXPECT_EQ(Word(glow + fx::kVerticesUsed), used + 3 * want.quads);
        for (uint32_t v = 0; v < 3; ++v) {
            const uint32_t at = want.history_quad + fx::kVertexSize * v;
            EXPECT_EQ(Word(at + rv::kRed), want.history_rgb) << "history vertex " << v;
            EXPECT_EQ(Word(at + rv::kGreen), want.history_rgb);
            EXPECT_EQ(Word(at + rv::kBlue), want.history_rgb);
            EXPECT_EQ(Word(at + rv::kAlpha), want.history_alpha);
        }
        EXPECT_EQ(image().Read<uint8_t>(glow_.world().list() + cl::kOpenFlag), 0u) << "the chunk closed";
        return want;
    }

    // The resolves into the history texture with flags 0 (the history write).
    uint32_t HistoryWrites(const Expected& e, uint32_t glow = kGlow) const {
        const uint32_t history = Word(Word(glow + gl::kHistoryTexture) + pe::render_texture::kHeader);
        uint32_t n = 0;
        for (const HelperCall& c : e.helpers) n += c.helper == kResolve && c.r5 == history && c.r6 == 0;
        return n;
    }

    GlowWorld glow_;
};

struct RecordingCase {
    const char* name;
    void (*adjust)(GlowSetup&);
    uint32_t star_passes;
    uint32_t history_writes;
};

// The whole sequence of one recording, slot by slot and helper call by
// helper call, against the host writer.
TEST_P(GlowRecord, WholeRecordingsMatchTheHostWriter) {
    const RecordingCase cases[] = {
        {"FirstRecording", [](GlowSetup&) {}, 8, 1},
        {"LaterRecording", [](GlowSetup& s) { s.first_record = 0; }, 8, 1},
        {"NoHistorySwitch", [](GlowSetup& s) { s.no_history = 1; }, 8, 0},
        {"NotUpdated", [](GlowSetup& s) { s.updated = 0; }, 8, 0},
        {"NoLines", [](GlowSetup& s) { s.lines.clear(); s.line_count_word = 0; }, 0, 1},
        {"NoHorizontalPart", [](GlowSetup& s) { s.look_down = true; }, 8, 1},
        {"PassDisabled", [](GlowSetup& s) { s.pass_enabled = false; }, 8, 1},
        {"SamplesPastTheLimit", [](GlowSetup& s) { s.parameters[8] = 900.0f; }, 8, 1},
        {"SecondBank", [](GlowSetup& s) { s.bank = 1; s.used = 6; }, 8, 1},
        {"MixedPasses",
         [](GlowSetup& s) {
             s.lines = {{1, 0.25f}, {2, 1.0f}, {0, 2.0f}, {2, -1.5f}, {1, 3.0f}, {2, 5.5f}};
             s.line_count_word = 6;
         },
         8, 1},
    };
    for (const RecordingCase& c : cases) {
        SCOPED_TRACE(c.name);
        GlowSetup setup;
        c.adjust(setup);
        glow_.Write(setup);
        const Expected e = RecordAndCheck();
        EXPECT_EQ(e.star_passes, c.star_passes);
        EXPECT_EQ(HistoryWrites(e), c.history_writes);
        const std::string name = c.name;
        if (name == "SamplesPastTheLimit") {
            EXPECT_GT(e.dropped_samples, 0u);
        }
        if (name == "FirstRecording") {
            EXPECT_EQ(e.dropped_samples, 0u);
            EXPECT_EQ(e.history_alpha, K(0x82000A34u)) << "alpha ZERO on the first recording";
        }
        if (name == "LaterRecording") {
            EXPECT_EQ(e.history_alpha, Word(kGlow + gl::kHistoryWeight)) << "the history weight afterwards";
        }
    }
}

// qel-fix: a star of seven lines of three passes records six lines of two
// passes; the line textures past +8380 and colour rows past the two are
// never read; one line says so for the run.
TEST_P(GlowRecord, AStarBeyondSixLinesOfTwoPassesRecordsSixLinesOfTwo) {
    test_support::LogFileCapture log;
    pe::ResetStarBoundReportForTest();
    GlowSetup setup;
    setup.lines.assign(7, {3, 0.5f});
    for (uint32_t d = 0; d < 7; ++d) setup.lines[d].angle = 0.5f + 0.75f * d;
    setup.line_count_word = 7;
    glow_.Write(setup);
    const Expected e = RecordAndCheck();
    EXPECT_EQ(e.star_passes, 12u);
    for (const HelperCall& c : e.helpers)
        if (c.helper == kResolve && c.r6 == 256) {
            bool a_line_texture = false;
            for (uint32_t i = 0; i < gl::kLineTextureCount; ++i)
                a_line_texture = a_line_texture || c.r5 == TextureWord(2 + i);
            EXPECT_TRUE(a_line_texture) << "a star pass resolves into one of the six line textures";
        }
    glow_.Write(setup);
    RecordAndCheck();
    EXPECT_EQ(test_support::Occurrences(log.Text(), "Glow::RecordPasses: the star of glow"), 1u);
}

// A recording adds 2 + 1 + (the lines' passes) + 1 + 2 + 1 quads.
TEST_P(GlowRecord, TheVertexStoreHoldsTheRecordingsQuads) {
    struct Case {
        std::vector<Line> lines;
        uint32_t passes;
    };
    const Case cases[] = {
        {{{2, 0.0f}, {2, 1.5f}, {2, 3.0f}, {2, 4.5f}}, 8},
        {{}, 0},
        {{{1, 0.0f}, {2, 1.0f}, {1, 2.0f}}, 4},
        {{{2, 0.0f}, {2, 1.0f}, {2, 2.0f}, {2, 3.0f}, {2, 4.0f}, {2, 5.0f}}, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} lines", c.lines.size()));
        GlowSetup setup;
        setup.lines = c.lines;
        setup.line_count_word = static_cast<uint32_t>(c.lines.size());
        setup.used = 3;
        glow_.Write(setup);
        glow_.ResetList();
        glow_.Record();
        EXPECT_EQ(Word(kGlow + fx::kVerticesUsed), 3 + 3 * (2 + 1 + c.passes + 1 + 2 + 1));
    }
}

// Every quarter-size quad starts at (0, 0); the composite, the last quad,
// at the effect's origin and at its full size.
TEST_P(GlowRecord, TheCompositeIsTheOnlyQuadAtTheOrigin) {
    GlowSetup setup;
    glow_.Write(setup);
    glow_.ResetList();
    glow_.Record();
    const uint32_t quads = Word(kGlow + fx::kVerticesUsed) / 3;
    ASSERT_EQ(quads, 15u);
    for (uint32_t q = 0; q < quads; ++q) {
        const uint32_t v0 = kGlow + fx::kVertices + fx::kVertexSize * 3 * q;
        const uint32_t v1 = v0 + fx::kVertexSize, v2 = v1 + fx::kVertexSize;
        const bool last = q + 1 == quads;
        SCOPED_TRACE(fmt::format("quad {}", q));
        EXPECT_EQ(image().Read<float>(v0 + rv::kX), last ? float(setup.x) : 0.0f);
        EXPECT_EQ(image().Read<float>(v0 + rv::kY), last ? float(setup.y) : 0.0f);
        EXPECT_EQ(image().Read<float>(v1 + rv::kX), last ? float(setup.x + setup.width) : float(setup.width / 4));
        EXPECT_EQ(image().Read<float>(v2 + rv::kY), last ? float(setup.y + setup.height) : float(setup.height / 4));
    }
}

// Frame pacing rewrites parameters between recordings: each recording
// reads them, +40, +44 and +48 from the glow as they are.
TEST_P(GlowRecord, EachRecordingReadsTheParametersAfresh) {
    GlowSetup setup;
    glow_.Write(setup);
    RecordAndCheck();
    image().Write<float>(kGlow + gl::kParam8436, -2.5f);
    image().Write<float>(kGlow + gl::kParam8440, 3.75f);
    image().Write<float>(kGlow + gl::kStrength, 0.0625f);
    image().Write<float>(kGlow + gl::kHistoryWeight, 0.875f);
    image().Write<float>(kGlow + gl::kStreakStep, 0.5f);
    image().Write<uint32_t>(kGlow + fx::kUpdated, 0);
    const Expected e = RecordAndCheck();
    EXPECT_EQ(e.history_alpha, std::bit_cast<uint32_t>(0.875f));
    EXPECT_EQ(HistoryWrites(e), 0u);
    std::vector<uint32_t> c33_x;
    for (const HelperCall& c : e.helpers)
        if (c.helper == 0x82133D00u && c.r6 == 33) c33_x.push_back(c.data[0]);
    EXPECT_EQ(c33_x, (std::vector<uint32_t>{std::bit_cast<uint32_t>(3.75f), std::bit_cast<uint32_t>(-2.5f)}));
}

// PostEffects::RecordAll reaches Glow::Record through slot 0 of the glow's
// table; a disabled pass or +52 not 0 records nothing and keeps +8056,
// +48 and +8060.
TEST_P(GlowRecord, TheLoopReachesTheRecordThroughSlotZero) {
    constexpr uint32_t kSlot = 1;
    const uint32_t descriptor_pass = pe::descriptor::At(kSlot) + pe::descriptor::kCameraPass;
    test_support::post_effects_image::WriteGlowClassTable(image());
    image().PlaceInLookupTable(gl::fn::kRecord, &sub_821379D8);
    for (uint32_t s = 0; s < pe::table::kEffectSlots; ++s) image().Write<uint32_t>(pe::table::Slot(s), 0);
    image().Write<uint32_t>(pe::table::Slot(kSlot), kGlow);
    struct Case {
        const char* name;
        uint32_t pass_enabled, off;
        bool records;
    };
    for (const Case& c : {Case{"Recorded", 1, 0, true}, Case{"PassDisabled", 0, 0, false},
                          Case{"Off", 1, 1, false}}) {
        SCOPED_TRACE(c.name);
        GlowSetup setup;
        setup.used = 9;
        setup.bank = 1;
        glow_.Write(setup);
        image().Write<uint32_t>(descriptor_pass, setup.camera_pass);
        image().Write<uint32_t>(camera_pass::Pass(setup.camera_pass) + camera_pass::kEnabled, c.pass_enabled);
        image().Write<uint32_t>(kGlow + fx::kOff, c.off);
        glow_.ResetList();
        const uint32_t head = glow_.world().SlotAt(0);
        const Expected want = glow_.Model(kGlow, head);
        const size_t calls = glow_.HelperCallsSoFar(), from = glow_.world().CallsSoFar();
        glow_.world().Run(&__imp__sub_82133960, glow_.world().Context());
        const auto submits = glow_.world().SubmitsSince(from);
        if (c.records) {
            ExpectNone(glow_.Check(want, head, calls));
            ASSERT_EQ(submits.size(), 1u);
            EXPECT_EQ(submits[0].unit, head);
            EXPECT_EQ(Word(kGlow + fx::kVerticesUsed), 0u);
            EXPECT_EQ(Word(kGlow + fx::kUpdated), 0u);
            EXPECT_EQ(Word(kGlow + fx::kBank), 0u);
            EXPECT_EQ(Word(kGlow + fx::kFirstRecord), 0u);
        } else {
            EXPECT_TRUE(submits.empty());
            EXPECT_EQ(glow_.HelperCallsSoFar(), calls);
            EXPECT_EQ(glow_.Used(), 0u);
            EXPECT_EQ(Word(kGlow + fx::kVerticesUsed), 9u);
            EXPECT_EQ(Word(kGlow + fx::kUpdated), 1u);
            EXPECT_EQ(Word(kGlow + fx::kBank), 1u);
            EXPECT_EQ(Word(kGlow + fx::kFirstRecord), 1u);
        }
    }
}

// The transform is a draw step of the debugging aids: hidden, it does not
// run and the frame's vector keeps what the stack held there, from which
// the rotation is then taken (its y still set to ZERO).
TEST_P(GlowRecord, AHiddenTransformLeavesTheFramesVectorAsItWas) {
    GlowSetup setup;
    glow_.Write(setup);
    const uint32_t x = std::bit_cast<uint32_t>(0.6f), z = std::bit_cast<uint32_t>(-0.8f);
    const uint32_t kept[4] = {x, 0x41200000u, z, 0x40000000u};
    for (uint32_t k = 0; k < 4; ++k) image().Write<uint32_t>(kDirectionInFrame + 4 * k, kept[k]);
    glow_.ResetList();
    const uint32_t head = glow_.world().SlotAt(0);
    const Expected hidden = glow_.Model(kGlow, head, std::pair{x, z});
    const Expected shown = glow_.Model(kGlow, head);
    const size_t calls = glow_.HelperCallsSoFar();
    {
        const test_support::ScopedText hide(FLAGS_debug_hide_storage_(), "820AB560");
        debug::ResetDrawStepsForTesting();
        glow_.Record();
        ExpectNone(glow_.Check(hidden, head, calls));
    }
    debug::ResetDrawStepsForTesting();
    EXPECT_EQ(Word(kDirectionInFrame), x);
    EXPECT_EQ(Word(kDirectionInFrame + 8), z);
    EXPECT_EQ(Word(kDirectionInFrame + 12), kept[3]) << "w as the stack held it";
    const std::vector<std::string> against_shown = glow_.Check(shown, head, calls);
    EXPECT_FALSE(against_shown.empty()) << "the kept vector turns the star otherwise";
    for (const std::string& d : against_shown) EXPECT_EQ(d.find("helper"), std::string::npos) << d;
}

// qel-fix: with room for k slots, k below the sequence's length, nothing
// is submitted, nothing reaches guest page 0, the chunk is closed and +40
// stays; with exactly enough, the whole sequence.
TEST_P(GlowRecord, EveryShortfallOfRoomSubmitsNothing) {
    GlowSetup setup;
    setup.lines = {{2, 0.0f}, {1, 2.0f}};
    setup.line_count_word = 2;
    glow_.Write(setup);
    glow_.ResetList();
    const uint32_t head = glow_.world().SlotAt(0);
    const Expected want = glow_.Model(kGlow, head);
    const uint32_t length = static_cast<uint32_t>(want.slots.size());
    for (uint32_t room = 0; room <= length; ++room) {
        SCOPED_TRACE(fmt::format("room for {} of {} slots", room, length));
        glow_.Write(setup);
        glow_.ResetList();
        glow_.world().SetFreeSlots(room + 1);  // a slot is given while used + 1 is below the capacity
        const size_t calls = glow_.HelperCallsSoFar(), from = glow_.world().CallsSoFar();
        glow_.Record();
        const auto submits = glow_.world().SubmitsSince(from);
        EXPECT_TRUE(glow_.world().ZeroPageUntouched(image()));
        EXPECT_EQ(image().Read<uint8_t>(glow_.world().list() + cl::kOpenFlag), 0u) << "the chunk closed";
        if (room < length) {
            EXPECT_TRUE(submits.empty());
            EXPECT_EQ(Word(kGlow + fx::kFirstRecord), 1u);
        } else {
            ASSERT_EQ(submits.size(), 1u);
            ExpectNone(glow_.Check(want, head, calls));
            EXPECT_EQ(Word(kGlow + fx::kFirstRecord), 0u);
        }
        if (testing::Test::HasFailure()) break;
    }
}

// A glow whose record ends at 2^32: its vertex store, fields and
// parameters where the guest's 32-bit arithmetic puts them.
TEST_P(GlowRecord, AGlowEndingAtTheTopOfTheWindow) {
    GlowSetup setup;
    setup.bank = 1;
    setup.used = 73;  // the composite's quad is the bank's last three vertices
    setup.lines = {{2, 0.0f}};
    setup.line_count_word = 1;
    glow_.Write(setup, kTopGlow);
    const Expected e = RecordAndCheck(kTopGlow);
    EXPECT_EQ(e.quads, 9u);
    const uint32_t last = kTopGlow + fx::kVertices + fx::kVertexSize * (fx::kBankVertices + 97);
    EXPECT_EQ(image().Read<float>(last + rv::kX), float(setup.x));
    EXPECT_EQ(last + 3 * fx::kVertexSize, kTopGlow + fx::kVerticesUsed);
}

// With the recording helpers as the program has them (natively behind
// native_post_effects): the whole sequence is submitted, every slot of the
// record's own where the writer puts it, the helpers' slots in between, the
// pixel constants holding c33 and c34 as the record built them in its
// frame, each resolve naming its texture with its flags and exponent.
class GlowRecordWithTheProgramsHelpers : public testing::TestWithParam<ConstantSet> {
protected:
    GlowRecordWithTheProgramsHelpers() : glow_(GetParam(), /*fake_helpers=*/false) {
        cl::ResetRecorderReportsForTest();
    }
    GlowWorld glow_;
};

TEST_P(GlowRecordWithTheProgramsHelpers, TheWholeSequenceIsSubmitted) {
    const auto& image = glow_.image();
    GlowSetup setup;
    setup.first_record = 0;
    glow_.Write(setup);
    glow_.ResetList();
    const uint32_t head = glow_.world().SlotAt(0);
    const Expected want = glow_.Model(kGlow, head);
    const size_t from = glow_.world().CallsSoFar();
    glow_.Record();
    const auto submits = glow_.world().SubmitsSince(from);
    ASSERT_EQ(submits.size(), 1u);
    EXPECT_EQ(submits[0].unit, head);
    EXPECT_EQ(glow_.Used(), want.slots.size()) << "the helpers take the slot counts the writer gives them";

    std::vector<bool> helper_slot(want.slots.size(), false);
    for (size_t h = 0; h < want.helpers.size(); ++h) {
        const uint32_t first = want.helper_slots[h];
        const HelperCall& call = want.helpers[h];
        const uint32_t at = head + 16 * first;
        uint32_t slots = 0;
        if (call.helper == 0x82133D00u) {
            slots = 2;
            EXPECT_EQ(image.Read<uint32_t>(at + 0), 7u);
            EXPECT_EQ(image.Read<uint32_t>(at + 8), 0x01010000u | call.r6 << 8 | 1u) << "c" << call.r6;
            for (uint32_t k = 0; k < 4; ++k)
                EXPECT_EQ(image.Read<uint32_t>(at + 16 + 4 * k), call.data[k]) << "c" << call.r6 << " word " << k;
        } else if (call.helper == kResolve) {
            slots = 6;
            EXPECT_EQ(image.Read<uint32_t>(at + 0), 25u);
            EXPECT_EQ(image.Read<uint32_t>(at + 16 + 24), call.r5) << "the resolve's texture";
            EXPECT_EQ(image.Read<uint32_t>(at + 16 + 4), call.r6 | call.r7 << 26) << "flags and exponent";
        } else {  // the writer's marked slots of the helper
            while (first + slots < want.slots.size() && want.slots[first + slots].w[0] == Marker(call.helper, slots))
                ++slots;
        }
        for (uint32_t i = first; i < first + slots; ++i) helper_slot[i] = true;
    }
    for (uint32_t i = 0; i < want.slots.size(); ++i) {
        if (helper_slot[i]) continue;
        for (uint32_t w = 0; w < 4; ++w) {
            if (want.slots[i].w[w] == kLeft) continue;
            EXPECT_EQ(image.Read<uint32_t>(head + 16 * i + 4 * w), static_cast<uint32_t>(want.slots[i].w[w]))
                << "slot " << i << " word " << w;
        }
    }
    EXPECT_EQ(image.Read<uint32_t>(head + 16 * (glow_.Used() - 1)), 36u) << "the end slot last";
    for (uint32_t v = 0; v < 3; ++v)
        EXPECT_EQ(image.Read<uint32_t>(want.history_quad + fx::kVertexSize * v + rv::kAlpha), want.history_alpha);
}

INSTANTIATE_TEST_SUITE_P(Sets, GlowRecordWithTheProgramsHelpers,
                         testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

INSTANTIATE_TEST_SUITE_P(Sets, GlowRecord, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace glow_record_test

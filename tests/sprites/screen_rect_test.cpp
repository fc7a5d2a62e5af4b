// The screen rectangle: the translated recording against the host writer of
// its 24 slots on a pattern-filled list (the unwritten slot and word 3 of
// every slot left as they were), for both blend values; a table of the
// room, chunk and hidden cases, each run in both forms and against the
// writer; the render-target object's call on the recorder's 272-byte frame;
// and the words at the top of the guest window.
#include <bit>
#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "command_list/list_record.h"
#include "interpolation/flags.h"
#include "qel_pch.h"
#include "records/overlay_sprites.h"
#include "sprites/flags.h"
#include "sprites_fixture.h"
#include "support/differential.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"

namespace sprites_test {
namespace {
namespace QEL_TEST_UNIT {

namespace cl = ::command_list;
namespace sr = ::overlay_sprites::screen_rect;

using ScreenRectTest = SpritesTest;

// A run of one form from the context, with the host's mode taken from it.
PPCContext RunForm(const GuestImage& image, PPCFunc* function, PPCContext ctx, bool native) {
    test_support::ScopedSwitch on(FLAGS_native_sprites_storage_(), native);
    const uint32_t host = _mm_getcsr();
    _mm_setcsr(ctx.fp_control);
    function(ctx, image.base());
    _mm_setcsr(host);
    return ctx;
}

TEST_P(ScreenRectTest, RecordsTheTwentyFourSlotsTheWriterGives) {
    for (const uint32_t blend : {0u, 1u, 0x80000000u}) {
        SCOPED_TRACE(testing::Message() << "blend " << blend);
        WriteRect(image_, kRect, PlainRect(blend));
        ResetList(image_, kList, kBuffer, kUsedBefore, kBufferSlots - kUsedBefore);
        submitted_.clear();
        GuestImage model = image_.Clone();
        WriteRecordingModel(model, kList, kRect);
        const PPCContext ctx = Context(kRect, 0x44u, kHighWordGarbage | 0x55u);
        const PPCContext out = RunForm(image_, &sub_82128E70, ctx, false);
        EXPECT_EQ(Differences(image_, model), std::vector<uint32_t>{});
        // The slot after command 15 and word 3 of every slot keep the pattern.
        const uint32_t first = kBuffer + 16 * kUsedBefore;
        EXPECT_EQ(image_.Read<uint32_t>(first + 16 * 22), kPatternBase + 16 * (kUsedBefore + 22));
        EXPECT_EQ(image_.Read<uint32_t>(first + 16 * 3 + 12), kPatternBase + 16 * (kUsedBefore + 3) + 12);
        ASSERT_EQ(submitted_.size(), 1u);
        const Submission& s = submitted_[0];
        EXPECT_EQ(s.object, kTargets);
        EXPECT_EQ(s.head, first);
        EXPECT_EQ(s.r5, kHighWordGarbage | 0x55u);
        EXPECT_EQ(s.f1_bits, std::bit_cast<uint64_t>(static_cast<double>(image_.Read<float>(0x82000A34u))));
        EXPECT_EQ(s.r1, static_cast<uint32_t>(ctx.r1) - sr::kFrame);
        EXPECT_EQ(image_.Read<uint32_t>(s.r1), static_cast<uint32_t>(ctx.r1));  // the back chain
        EXPECT_TRUE(sr::Site(sr::step::kSubmit) > sr::fn::kRecord && sr::Site(sr::step::kSubmit) < sr::fn::kDraw);
        EXPECT_EQ(s.lr, sr::Site(sr::step::kSubmit));
        EXPECT_EQ(out.r1, ctx.r1);
        EXPECT_EQ(out.lr, ctx.lr);
    }
}

struct RectCase {
    const char* name;
    bool draw;            // through ScreenRect::Draw
    uint32_t hidden;      // the rectangle's +64
    uint32_t room;        // slots before the capacity
    bool own_open;        // this list's chunk open before
    bool other_open;      // another list's chunk open
    int32_t width, height;
    bool records;
};

const RectCase kCases[] = {
    {"Plain", false, 0, 40, false, false, 300, 45, true},
    {"ThroughDraw", true, 0, 40, false, false, 300, 45, true},
    {"Hidden", true, 7, 40, false, false, 300, 45, false},
    {"HiddenWithItsOwnChunkOpen", true, 1, 40, true, false, 300, 45, false},
    {"UsedPlus24IsTheCapacity", false, 0, 24, false, false, 300, 45, false},
    {"UsedPlus25IsTheCapacity", false, 0, 25, false, false, 300, 45, true},
    {"ItsOwnChunkOpen", false, 0, 40, true, false, 300, 45, true},
    {"AnotherListsChunkOpen", false, 0, 40, false, true, 300, 45, false},
    {"NegativeWidthAndHeight", false, 0, 40, false, false, -500, -2000000000, true},
    {"EdgesThatWrap", true, 0, 40, false, false, 0x7FFFFFF0, 0x7FFFFFFF, true},
};

class ScreenRectCases : public SpritesTest {
protected:
    void Arrange(const RectCase& c) {
        Rect rect = PlainRect(1);
        rect.width = c.width;
        rect.height = c.height;
        if (c.width == 0x7FFFFFF0) rect.left = 100;  // l + w passes 2^31
        WriteRect(image_, kRect, rect, c.hidden);
        ResetList(image_, kList, kBuffer, kUsedBefore, c.room);
        if (c.own_open) {
            // Opened earlier at the write base; two slots recorded since.
            image_.Write<uint32_t>(kList + cl::kWritePointer, kBuffer + 16 * (kUsedBefore + 2));
            image_.Write<uint32_t>(kList + cl::kUsed, kUsedBefore + 2);
            image_.Write<uint32_t>(kList + cl::kCapacity, kUsedBefore + 2 + c.room);
            image_.Write<uint8_t>(kList + cl::kOpenFlag, 1);
            image_.Write<uint32_t>(cl::kOpenChunkCount, 1);
        }
        if (c.other_open) image_.Write<uint32_t>(cl::kOpenChunkCount, 1);
    }
};

TEST_P(ScreenRectCases, EachCaseAsTheWriterGivesItInBothForms) {
    for (const RectCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Arrange(c);
        PPCFunc* const function = c.draw ? &sub_82129280 : &sub_82128E70;
        const PPCContext ctx = Context(kRect, 0x44u, 0x55u);
        submitted_.clear();
        const test_support::DifferentialOutcome both =
            test_support::RunBothForms(image_, ctx, function, FLAGS_native_sprites_storage_());
        for (const std::string& d : both.differences) ADD_FAILURE() << d;
        EXPECT_EQ(submitted_.size(), c.records ? 2u : 0u);

        GuestImage model = image_.Clone();
        if (c.hidden == 0) WriteRecordingModel(model, kList, kRect);
        RunForm(image_, function, ctx, false);
        EXPECT_EQ(Differences(image_, model), std::vector<uint32_t>{});
        const uint32_t used = image_.Read<uint32_t>(kList + cl::kUsed);
        const uint32_t used_before = model.Read<uint32_t>(kList + cl::kUsed);
        if (c.records) { EXPECT_EQ(image_.Read<uint8_t>(kList + cl::kOpenFlag), 0); }
        if (!c.records) { EXPECT_EQ(used, used_before); }
        if (std::string(c.name) == "UsedPlus25IsTheCapacity") {
            EXPECT_EQ(used, kUsedBefore + 24);
            EXPECT_EQ(image_.Read<uint32_t>(kList + cl::kWritePointer), kBuffer + 16 * kUsedBefore + 384);
        }
    }
}

// The recording at the top of the guest window: a rectangle whose fields end
// at 2^32, a list record that ends there, and 24 slots that run past it and
// on from guest 0.
TEST_P(ScreenRectTest, AtTheTopOfTheWindow) {
    constexpr uint32_t kTopRect = 0u - sr::kReadEnd;
    constexpr uint32_t kTopList = 0u - cl::kRecordSize;
    constexpr uint32_t kCrossing = 0xFFFFFF40u;  // slots 0 to 11 below 2^32, 12 to 23 from 0
    struct Place {
        uint32_t rect, list;
        bool crossing;
    };
    for (const Place& at : {Place{kTopRect, kList, false}, Place{kRect, kTopList, false}, Place{kRect, kList, true}}) {
        SCOPED_TRACE(testing::Message() << std::hex << "rect 0x" << at.rect << " list 0x" << at.list);
        Rect rect = PlainRect(1);
        rect.width = 77;
        WriteRect(image_, at.rect, rect);
        ResetList(image_, at.list, kBuffer, kUsedBefore, 40);
        image_.Write<uint32_t>(overlay_sprites::world_sprites::targets::kList, at.list);
        if (at.crossing) {
            for (const uint32_t field : {cl::kWriteBase, cl::kWritePointer}) image_.Write<uint32_t>(at.list + field, kCrossing);
            for (uint32_t o = 0; o < 24 * 16; o += 4) image_.Write<uint32_t>(kCrossing + o, kPatternBase + o);
        }
        const PPCContext ctx = Context(at.rect, 0, 0x55u);
        EXPECT_SAME_FORMS(image_, ctx, &sub_82128E70, FLAGS_native_sprites_storage_());
        GuestImage model = image_.Clone();
        WriteRecordingModel(model, at.list, at.rect);
        RunForm(image_, &sub_82128E70, ctx, false);
        EXPECT_EQ(Differences(image_, model), std::vector<uint32_t>{});
        if (at.crossing) { EXPECT_EQ(image_.Read<uint32_t>(0x000000B0u), 36u); }  // S18 from guest 0
    }
}

// Another list's open chunk: nothing recorded, nothing called, one line
// (the title's recording there would be overwritten before its replay).
TEST_P(ScreenRectTest, AnotherListsOpenChunkRecordsNothingWithOneLine) {
    const std::string log = test_support::LogOfAChild("QEL_SCREEN_RECT_OTHER_OPEN_LOG", "screen-rect-other-open", [this] {
        image_.Write<uint32_t>(cl::kOpenChunkCount, 1);
        const GuestImage before = image_.Clone();
        for (const bool native : {false, true}) RunForm(image_, &sub_82128E70, Context(kRect), native);
        if (!Differences(image_, before).empty() || !submitted_.empty()) std::exit(3);
    });
    size_t lines = 0;
    for (size_t at = log.find("ScreenRect::Record: another command list's chunk is open"); at != std::string::npos;
         at = log.find("ScreenRect::Record: another command list's chunk is open", at + 1))
        ++lines;
    EXPECT_EQ(lines, 2u) << log;  // one for each call
}

// The overrides run the native only while the switch is set and the slot
// logging switches are off; otherwise the translation, whose slot calls
// those switches see.
TEST_P(ScreenRectTest, TheLoggingSwitchesKeepTheTranslation) {
    uint32_t translated = 0;
    fakes_.BindBody(sr::fn::kRecord, [&translated](PPCContext&, uint8_t*) { ++translated; });
    struct {
        kivo::cvar::BoolValue* flag;
        bool native;
    } const kCases[] = {{nullptr, true},
                        {&FLAGS_log_overlay_uploads_storage_(), false},
                        {&FLAGS_log_slot_callers_storage_(), false},
                        {&FLAGS_log_recording_by_pass_storage_(), false}};
    for (const auto& c : kCases) {
        for (PPCFunc* function : {&sub_82128E70, &sub_82129280}) {
            translated = 0;
            submitted_.clear();
            ResetList(image_, kList, kBuffer, kUsedBefore, 40);
            std::optional<test_support::ScopedSwitch> logging;
            if (c.flag != nullptr) logging.emplace(*c.flag, true);
            RunForm(image_, function, Context(kRect), true);
            EXPECT_EQ(translated, c.native ? 0u : 1u);
            EXPECT_EQ(submitted_.size(), c.native ? 1u : 0u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, ScreenRectTest, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);
INSTANTIATE_TEST_SUITE_P(Sets, ScreenRectCases, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace sprites_test

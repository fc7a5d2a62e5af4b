// The per-upload records of the replay diagnostics: the upload status, the
// blend-state counters and their capped table, the moving-product record, the
// upload owners, the overlay misses and the zeroing switch's caller filter.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command_list/slot_tables.h"
#include "interpolation/pixel_constants.h"
#include "replay_logs_fixture.h"

namespace replay_logs_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr int64_t kMs = 1'000'000;

TEST_F(ReplayLogsTest, StatusNamesWhatTheFrameHoldsAtTheAddress) {
    ReplayCameras& cameras = GetReplayCameras();
    EXPECT_EQ(cameras.Status(kPayload, At({1, 2, 3})), "no frame");
    // FrameOf takes the products, the tick and the blend amount; a product given a third argument
    // is paired with that earlier position. The three sit at PayloadOf(0) to PayloadOf(2).
    cameras.currentFrame = FrameOf({Product(1, {1, 2, 3}, Vec3{1, 2, 2}), Product(2, {4, 5, 6}),
                                    Product(3, {std::numeric_limits<float>::quiet_NaN(), 0, 0}, Vec3{0, 0, 0})},
                                   7, 0.5f);
    const Matrix nan = At({std::numeric_limits<float>::quiet_NaN(), 0, 0});
    struct Case {
        uint32_t address;
        Matrix matrix;
        const char* status;
    };
    // The value must match exactly: 3.0001 against 3 already differs. The last row holds the first
    // product's matrix, yet counts as not published, because the address decides which product is
    // compared.
    const std::vector<Case> cases{
        {PayloadOf(0), At({1, 2, 3}), "substituted"},
        {PayloadOf(0), At({1, 2, 3.0001f}), "published, value differs"},  // paired, but not what was recorded
        {PayloadOf(1), At({4, 5, 6}), "published, unpaired"},
        {PayloadOf(2), nan, "published, value differs"},  // NaN equals nothing
        {PayloadOf(3), At({1, 2, 3}), "not published"},
    };
    for (const Case& c : cases) EXPECT_EQ(cameras.Status(c.address, c.matrix), c.status) << std::hex << c.address;
}

TEST_F(ReplayLogsTest, BlendStateCountsUnchangedAndChangedPerAddress) {
    ReplayCameras& cameras = GetReplayCameras();
    CountBlendStateUpload(cameras, kPayload, At({1, 0, 0}), false);  // first seen: changed
    CountBlendStateUpload(cameras, kPayload, At({1, 0, 0}), false);
    CountBlendStateUpload(cameras, kPayload, At({2, 0, 0}), true);  // substituted: counted, not compared
    // Matches the upload before the substituted one, so {2, 0, 0} was not remembered. The five
    // uploads split into two unchanged, two changed and one uncompared.
    CountBlendStateUpload(cameras, kPayload, At({1, 0, 0}), false);
    CountBlendStateUpload(cameras, kPayload, At({3, 0, 0}), false);
    EXPECT_EQ(cameras.uploads, 5u);
    EXPECT_EQ(cameras.unchanged, 2u);
    EXPECT_EQ(cameras.changed, 2u);
}

TEST_F(ReplayLogsTest, ThePreviousUploadsTableStartsAgainPastItsCap) {
    ReplayCameras& cameras = GetReplayCameras();
    // Sixteen bytes apart, so each address is new and the table ends exactly full, not yet
    // cleared.
    for (uint32_t i = 0; i < kPreviousUploadsCap; ++i) CountBlendStateUpload(cameras, 0x50000000u + i * 16, {}, false);
    EXPECT_EQ(cameras.previousUploads.size(), kPreviousUploadsCap);
    CountBlendStateUpload(cameras, 0x50000000u, {}, false);  // known: no growth
    EXPECT_EQ(cameras.previousUploads.size(), kPreviousUploadsCap);
    EXPECT_EQ(cameras.unchanged, 1u);
    // A new address at the cap empties the table before it goes in, leaving one entry. The earlier
    // addresses would count as first seen again.
    CountBlendStateUpload(cameras, 0x60000000u, {}, false);
    EXPECT_EQ(cameras.previousUploads.size(), 1u);
    CountBlendStateUpload(cameras, 0x60000000u, {}, false);
    EXPECT_EQ(cameras.unchanged, 2u);
}

TEST_F(ReplayLogsTest, AMovingProductRecordTakesTheTicksPositionsAndTurn) {
    ReplayCameras& cameras = GetReplayCameras();
    TickProduct turned = Product(0x77, {4, 5, 6}, Vec3{4, 5, 5});
    // Row 3 keeps the position (4, 5, 6); only the axes change, against an earlier matrix without
    // the turn, which gives the pi / 2 = 1.5708 below.
    turned.inputs.A = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1};  // a quarter turn about z
    auto frame = FrameOf({turned, Product(0x78, {1, 1, 1})}, 9, 0.25f);
    // The record's shown position comes from here, not from the product's own two positions.
    cameras.blendedWorld = At({4, 5, 5.5f});
    RecordMovingProduct(cameras, *frame, frame->table.Values()[0], PayloadOf(0), 0);
    RecordMovingProduct(cameras, *frame, frame->table.Values()[1], PayloadOf(1), 3);
    const auto& records = GetMovingProductsLog().records;
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].objectId, 0x77u);
    EXPECT_EQ(records[0].address, PayloadOf(0));
    EXPECT_EQ(records[0].handler, 0x8215E150u);
    EXPECT_EQ(records[0].now, (Vec3{4, 5, 6}));
    EXPECT_EQ(records[0].before, (Vec3{4, 5, 5}));
    EXPECT_EQ(records[0].shown, (Vec3{4, 5, 5.5f}));
    EXPECT_NEAR(records[0].turned, 1.5707963f, 1e-4f);
    EXPECT_EQ(records[0].callersBefore[0], 0x82100008u);
    EXPECT_FALSE(records[1].hasBefore);
    // -1 marks a turn that couldn't be measured, as 0 would read as a product that kept its
    // heading.
    EXPECT_EQ(records[1].turned, -1.0f);
    EXPECT_EQ(records[1].kind, 3u);
}

TEST_F(ReplayLogsTest, UploadOwnersAreWrittenPerTickEveryFiveSeconds) {
    g_now = 1'000 * kMs;
    // Each pass makes two uploads for one caller and one for caller 0, and each tick comes twice:
    // ticks are counted by value, so four passes are two ticks.
    for (uint64_t tick : {40, 40, 41, 41}) {
        RecordUploadOwner(0x82345678u, tick);
        RecordUploadOwner(0x82345678u, tick);
        RecordUploadOwner(0, tick);
    }
    EXPECT_EQ(Count("upload owners"), 0u);
    // The first record is only 4 s old here, so the five seconds are not counted from it.
    g_now = 5'000 * kMs;
    // This upload both triggers the line and is counted in it, which is why its caller appears
    // there.
    RecordUploadOwner(0x82000100u, 41);
    // 8 and 4 uploads in 2 ticks; the single one counts at 0 a tick.
    EXPECT_EQ(Count(Line("upload owners (caller:uploads per tick): 00000000:2 82000100:0 82345678:4")), 1u) << Text();
    EXPECT_TRUE(GetUploadOwnersLog().uploads.empty());
    g_now += 4'999 * kMs;
    RecordUploadOwner(0, 42);
    EXPECT_EQ(Count("upload owners"), 1u);
}

TEST_F(ReplayLogsTest, OverlayMissesWrite30LinesASecond) {
    ReplayCameras& cameras = GetReplayCameras();
    cameras.overlayUploads.insert(kPayload);
    for (int i = 0; i < 35; ++i) {
        LogOverlayMiss(cameras, kPayload, At({1.5f, 2, 3}));
        LogOverlayMiss(cameras, kPayload + 0x100, At({1.5f, 2, 3}));  // not the overlays'
    }
    EXPECT_EQ(Count(Line("overlay miss: tick 0 amount 1.00 payload 40100000 no frame: row3 (1.5 2 3 1)")), 30u) << Text();
    EXPECT_EQ(Count("overlay miss"), 30u);
    // A new second brings a new allowance, and the line now takes tick and amount from the frame,
    // where it had 0 and 1.00 without one.
    g_now += 1'000 * kMs;
    cameras.currentFrame = FrameOf({}, 12, 0.5f);
    LogOverlayMiss(cameras, kPayload, At({1.5f, 2, 3}));
    EXPECT_EQ(Count(Line("overlay miss: tick 12 amount 0.50 payload 40100000 not published: row3 (1.5 2 3 1)")), 1u);
}

TEST_F(ReplayLogsTest, TheCallerFilterMatchesUpperCaseDigitsAndWarnsOnceAboutOthers) {
    struct Case {
        const char* text;
        uint32_t caller;
        bool matches;
        std::size_t warned;
    };
    // The caller is looked for as eight upper-case digits with leading zeros anywhere in the text:
    // 0x08258FD4 is sought as 08258FD4 and isn't found in "8258FD4". Tokens between commas are
    // checked apart from that, and empty ones are passed over without a warning.
    const std::vector<Case> cases{
        {"8258FD48", 0x8258FD48u, true, 0},
        {"82000000,8258FD48,", 0x8258FD48u, true, 0},
        {"82000000,,8258FD48", 0x82000001u, false, 0},
        {"8258fd48", 0x8258FD48u, false, 1},  // lower case never matches: warned
        {"0x8258FD48", 0x8258FD48u, true, 1},  // the digits stand in it: matches, but warned
        {" 8258FD48", 0x8258FD48u, true, 1},
        {"8258FD4", 0x08258FD4u, false, 1},
        {"8258FD48", 0, false, 0},  // caller 0: no entry in the slot-callers table
        {"", 0x8258FD48u, false, 0},
    };
    for (const Case& c : cases) {
        test_support::LogFileCapture log;
        CallerFilter filter;
        EXPECT_EQ(filter.Matches(c.caller, c.text), c.matches) << c.text;
        EXPECT_EQ(filter.Matches(c.caller, c.text), c.matches) << c.text;
        EXPECT_EQ(filter.WarnedTokens(), c.warned) << c.text;
        EXPECT_EQ(test_support::Occurrences(log.Text(), "is not eight upper-case hexadecimal digits"), c.warned)
            << c.text;
    }
}

TEST_F(ReplayLogsTest, TheCallerFilterWarnsAboutATokenOnceAcrossChangesOfTheText) {
    // The filter remembers tokens, not texts: "8258fd48" stands in two of the three texts and
    // comes round three times, yet makes just one of the two warnings.
    CallerFilter filter;
    for (int i = 0; i < 3; ++i) {
        filter.Matches(0x82000000u, "8258fd48");
        filter.Matches(0x82000000u, "8258fd48,82000000");
        filter.Matches(0x82000000u, "82abcdef");
    }
    EXPECT_EQ(filter.WarnedTokens(), 2u);
    EXPECT_EQ(Count(Line("debug_zero_owners: \"8258fd48\" is not eight upper-case hexadecimal digits; callers are "
                         "matched as they are written, so it may match none")),
              1u)
        << Text();
    EXPECT_EQ(Count("\"82abcdef\" is not"), 1u);
    EXPECT_TRUE(filter.Matches(0x82000000u, "8258fd48,82000000"));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace replay_logs_test

namespace replay_logs_test {
namespace {
namespace QEL_TEST_UNIT {

// The blender's last upload as the pixel outcomes record reads it.
class PixelOutcomes : public ReplayLogsTest {
protected:
    // The blender is reached through a global getter, so it is reset before and after each test to
    // keep one test's outcome out of the next.
    PixelOutcomes() {
        GetPixelConstantBlender().ResetForTesting();
        cameras.currentFrame = FrameOf({Product(0x42, {1, 2, 3}, Vec3{1, 2, 2})}, 7, 0.5f);
        // Points into the table of the frame set just above, so the two lines can't change places.
        cameras.currentProduct = &cameras.currentFrame->table.Values()[0];
        cameras.recordedWorld = At({1, 2, 3});
        // An object counts as moving when its blended matrix differs from the recorded one, here
        // by 0.5 in z.
        cameras.blendedWorld = At({1, 2, 2.5f});  // moving
    }
    ~PixelOutcomes() override { GetPixelConstantBlender().ResetForTesting(); }

    // Fills in what a blend would leave behind and records it at start register 0, the "c0" in the
    // lines. Object 0x42 is the product above; details of an outcome, such as rejectedComponent,
    // must be set by the test before the call.
    void Upload(uint32_t outcome, std::vector<float> values) {
        PixelConstantBlender& b = GetPixelConstantBlender();
        b.outcome = outcome;
        b.uploaded = std::move(values);
        b.lastObject = 0x42;
        b.lastOccurrence = 0;
        RecordPixelOutcome(cameras, 0);
    }

    // Initialised before the constructor's body runs, which is why the body can use it though it
    // stands last.
    ReplayCameras& cameras = GetReplayCameras();
};

TEST_F(PixelOutcomes, LightingJumpsAndFlipsBetweenFramesWrite16LinesAWindow) {
    // Frame 0 has nothing to compare, frame 1 is the jump and frames 2 to 19 are 18 flips. The 16
    // lines go to the jump and the flips of frames 2 to 16, of which the eight even frames read 0
    // -> 10 -> 0.
    for (int frame = 0; frame < 20; ++frame) {
        PixelOutcomesStep();
        std::vector<float> lighting(252, 1.0f);
        lighting[40] = frame % 2 == 0 ? 0.0f : 10.0f;  // c10.x, a light slot's
        Upload(PixelConstantBlender::kBlended, lighting);
    }
    EXPECT_EQ(Count("] pixel outcomes: frame "), 16u);
    EXPECT_EQ(Count(Line("pixel outcomes: frame jump c10.x (light slot), object 0000000000000042: - -> 0 -> 10, tick "
                         "7 amount 0.50 (last frame tick 7 amount 0.50), blended")),
              1u)
        << Text();
    EXPECT_EQ(Count(Line("pixel outcomes: frame flip c10.x (light slot), object 0000000000000042: 0 -> 10 -> 0, tick 7 "
                         "amount 0.50 (last frame tick 7 amount 0.50), blended")),
              8u);
    g_now += 2'000 * kMs;
    // This step closes the window. It counts as a frame itself, so 20 uploads over 21 frames print
    // as 1.0, and the summary counts all 18 flips, not just the 15 written.
    PixelOutcomesStep();
    const std::string text = Text();
    EXPECT_EQ(Count(Line("pixel outcomes per frame, moving objects, c0: blended 1.0; blended with switches jumping 0.0")),
              1u)
        << text;
    EXPECT_EQ(Count(Line("pixel outcomes: moving objects' lighting, frame-to-frame jumps (register from "
                         "start.component:count): +10.x:1")),
              1u);
    EXPECT_EQ(Count(Line("pixel outcomes: moving objects' lighting, frame-to-frame flips (register from "
                         "start.component:count): +10.x:18")),
              1u);
    // The histories went with the window: the next frame compares nothing.
    PixelOutcomesStep();
    Upload(PixelConstantBlender::kBlended, std::vector<float>(252, 50.0f));
    EXPECT_TRUE(GetPixelOutcomesLog().jumps.empty());
}

TEST_F(PixelOutcomes, RejectedAndNotAsRecordedUploadsOfMovingObjects) {
    PixelConstantBlender& b = GetPixelConstantBlender();
    PixelOutcomesStep();
    for (int i = 0; i < 14; ++i) {
        // Component 9 is 2 * 4 + 1, the y of c2. Fourteen rejections pass the 12 lines a window
        // allows, but the summary still counts them all.
        b.rejectedComponent = 9;
        b.rejectedFrom = 1.0f;
        b.rejectedTo = 5.5f;
        Upload(PixelConstantBlender::kRejected, std::vector<float>(12, 0.0f));
    }
    for (int i = 0; i < 8; ++i) {
        // Components 1 and 6 are c0.y and c1.z. Eight such uploads show that at most six examples
        // are written.
        b.differences = {{1, 2.0f, 2.5f}, {6, -1.0f, 0.0f}};
        Upload(PixelConstantBlender::kNotAsRecorded, std::vector<float>(12, 0.0f));
    }
    cameras.blendedWorld = cameras.recordedWorld;  // still: only counted
    Upload(PixelConstantBlender::kRejected, std::vector<float>(12, 0.0f));
    EXPECT_EQ(Count(Line("pixel outcomes: rejected c2.y 1->5.5, object 0000000000000042: now 1.000 2.000 3.000 (lr "
                         "82100004 r31 0000001F), before 1.000 2.000 2.000 (lr 82100008 r31 00000008)")),
              12u)
        << Text();
    g_now += 2'000 * kMs;
    // The window holds two steps, so 14 rejections are 7.0 a frame, the 8 not as recorded 4.0, and
    // the still object's single one 0.5.
    PixelOutcomesStep();
    const std::string text = Text();
    EXPECT_EQ(Count(Line("pixel outcomes per frame, moving objects, c0: not as recorded 4.0 rejected 7.0; blended with "
                         "switches jumping 0.0")),
              1u)
        << text;
    EXPECT_EQ(Count(Line("pixel outcomes per frame, still objects, c0: rejected 0.5; blended with switches jumping 0.0")),
              1u);
    EXPECT_EQ(Count("] pixel outcomes: moving objects rejected by (register from start.component:count): +2.y:14; e.g. "
                    "c2.y 1->5.5 c2.y"),
              1u);
    EXPECT_EQ(Count(Line("pixel outcomes: moving objects not as recorded, differing (register from "
                         "start.component:count): +0.y:8 +1.z:8")),
              1u);
    EXPECT_EQ(Count(Line("pixel outcomes: not as recorded, e.g. 2 differ: c0.y 2->2.5 c1.z -1->0")), 6u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace replay_logs_test

namespace replay_logs_test {
namespace {
namespace QEL_TEST_UNIT {

// The 20 floats are c4 to c8, four each: index 12 is c7.x, 15 is c7.w and 16 is c8.x.
std::vector<float> Extras(float c7x, float c8x) {
    std::vector<float> v(20, 0.0f);
    v[12] = c7x;
    v[15] = 1.0f;
    v[16] = c8x;
    return v;
}

TEST_F(ReplayLogsTest, ObjectExtrasCountChangesPerAddressAndWriteEveryTwoSeconds) {
    ObjectExtrasStep();
    // The opening step, these eight and the closing one make the ten frames. At i = 4 the second
    // address makes the fifth change of eight, so its line is still among the six written.
    for (int i = 0; i < 8; ++i) {
        RecordObjectExtras(kPayload, Extras(static_cast<float>(i), 0.5f).data());  // c7 changes after the first
        RecordObjectExtras(kPayload + 0x100, Extras(3.0f, i < 4 ? 1.0f : 2.0f).data());  // c8 changes once
        ObjectExtrasStep();
    }
    // The arguments are whether c4-c7 were replaced, whether c8 was, and, where the camera was
    // blended but c8 was not at its position, how far off it lay.
    CountExtrasSubstitution(true, false, std::nullopt);
    CountExtrasSubstitution(true, true, std::nullopt);
    CountExtrasSubstitution(false, false, 0.125f);
    g_now += 2'000 * kMs;
    ObjectExtrasStep();
    const std::string text = Text();
    // 7 changes over 2 s and 2 addresses: 1.75 a second per address.
    EXPECT_EQ(Count(Line("object extras: 10 frames, 16 substituted x9 uploads; c4-c7 changed in 7 (1.8/s per upload "
                         "address), c8 changed in 1")),
              1u)
        << text;
    EXPECT_EQ(Count(Line("object extras: 40100000 c7 0 0 0 1 -> 1 0 0 1; c8 0.5 0 0 0 -> 0.5 0 0 0")), 1u) << text;
    EXPECT_EQ(Count(Line("object extras: 40100100 c7 3 0 0 1 -> 3 0 0 1; c8 1 0 0 0 -> 2 0 0 0")), 1u) << text;
    EXPECT_EQ(Count("] object extras: 401"), 6u);
    EXPECT_EQ(Count(Line("object extras: replaced c4-c7 in 2, c8 in 1; camera blended but c8 not its position in 1 "
                         "(e.g. 0.125 m away)")),
              1u);
    // Only the counts start again with the window; keeping the last values lets the next upload at
    // a known address be compared at once.
    EXPECT_EQ(GetObjectExtrasLog().last.size(), 2u);  // the values per address stay
    EXPECT_EQ(GetObjectExtrasLog().uploads, 0u);
}

TEST_F(ReplayLogsTest, TheObjectExtrasTableStartsAgainPastItsCap) {
    const std::vector<float> extras = Extras(1, 1);
    for (uint32_t i = 0; i < kObjectExtrasAddressCap; ++i) RecordObjectExtras(0x50000000u + i * 16, extras.data());
    EXPECT_EQ(GetObjectExtrasLog().last.size(), kObjectExtrasAddressCap);
    // An address that isn't in the full table empties it and goes in alone.
    RecordObjectExtras(0x70000000u, extras.data());
    EXPECT_EQ(GetObjectExtrasLog().last.size(), 1u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace replay_logs_test

namespace replay_logs_test {
namespace {
namespace QEL_TEST_UNIT {

class OverlayLogs : public ReplayLogsTest {
protected:
    OverlayLogs() { command_list::ClearSlotTablesForTesting(); }
    ~OverlayLogs() override { command_list::ClearSlotTablesForTesting(); }
    ReplayCameras& cameras = GetReplayCameras();
};

TEST_F(OverlayLogs, OverlayUploadsAreWrittenFor12FramesEvery3Seconds) {
    // The header slot of the first upload and the own slot of the second
    // were the overlays'; the third's were not.
    command_list::StampOverlaySlots(kPayload - 16, 1, OverlaySlot{41, false});
    // The slot's two fields are the pass number and whether the pass was render-only, as the lines
    // print them.
    command_list::StampOverlaySlots(kPayload + 0x100, 1, OverlaySlot{42, true});
    // Six registers need 24 floats, though a line prints no more than the first 20: the x6 upload
    // ends at 19.5.
    std::vector<float> values(24);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i) + 0.5f;
    const float was[4] = {0, 0, 0, 1};
    // The step comes first because it opens the frame that the uploads are numbered in; the third
    // upload, without a stamp, must write nothing.
    auto frame = [&] {
        OverlayUploadsStep();
        RecordOverlayUpload(cameras, UploadRecord{kPayload, 0, 0, 4, values.data(), true, true}, was);
        RecordOverlayUpload(cameras, UploadRecord{kPayload + 0x100, 1, 9, 6, values.data(), false, false}, nullptr);
        RecordOverlayUpload(cameras, UploadRecord{kPayload + 0x200, 0, 0, 4, values.data(), false, false}, nullptr);
    };
    // Frames 1 to 12 write two lines each, the 24 below; 13 to 20 are silent but still numbered,
    // so the frame after the 3 s wait is 21.
    for (int i = 0; i < 20; ++i) frame();
    const std::string text = Text();
    EXPECT_EQ(Count(Line("overlay upload: frame 1 tick 0 amount 1.00 #0 recorded on logic pass 41 vs c0 x4 substituted: "
                         "0.5 1.5 2.5 3.5 4.5 5.5 6.5 7.5 8.5 9.5 10.5 11.5 12.5 13.5 14.5 15.5 (was row3 0 0 0 1)")),
              1u)
        << text;
    EXPECT_EQ(Count(Line("overlay upload: frame 12 tick 0 amount 1.00 #1 recorded on render-only pass 42 ps c9 x6 as "
                         "recorded: 0.5 1.5 2.5 3.5 4.5 5.5 6.5 7.5 8.5 9.5 10.5 11.5 12.5 13.5 14.5 15.5 16.5 17.5 "
                         "18.5 19.5")),
              1u)
        << text;
    EXPECT_EQ(Count("] overlay upload: "), 24u);
    EXPECT_EQ(Count("] overlay upload: frame 13 "), 0u);
    g_now += 3'000 * kMs;
    frame();
    EXPECT_EQ(Count("] overlay upload: frame 21 tick 0 amount 1.00 #0 "), 1u) << Text();
}

TEST_F(OverlayLogs, OverlayProductsGrantABurstOf12FramesEvery3Seconds) {
    TickProduct other = Product(2, {0, 0, 0});
    // The handler decides what is an overlay: this one isn't, while the handler Product gives by
    // default is.
    other.handler = 0x82300000u;
    cameras.currentFrame = FrameOf({Product(1, {1, 2, 3}, Vec3{1, 2, 2}), other}, 30, 0.25f);
    const ReplayedProduct& overlay = cameras.currentFrame->table.Values()[0];
    LogOverlayProduct(cameras, cameras.currentFrame->table.Values()[1], PayloadOf(1), At({0, 0, 0}));
    EXPECT_EQ(cameras.overlayFramesLeft, 0);
    LogOverlayProduct(cameras, overlay, PayloadOf(0), At({1, 2, 2.5f}));
    EXPECT_EQ(cameras.overlayFramesLeft, 12);
    EXPECT_EQ(Count(Line("overlay: tick 30 amount 0.25 payload 40100000 paired true written row3 (1 2 3 1) now (1 2 3 1) "
                         "result (1 2 2.5 1)")),
              1u)
        << Text();
    cameras.overlayFramesLeft = 0;  // the frame starts took the burst off
    // Neither a line nor a new burst comes within 3 s, though no frames are left.
    LogOverlayProduct(cameras, overlay, PayloadOf(0), At({1, 2, 2.5f}));
    EXPECT_EQ(Count("] overlay: tick"), 1u);
    g_now += 3'000 * kMs;
    LogOverlayProduct(cameras, overlay, PayloadOf(0), At({1, 2, 2.5f}));
    EXPECT_EQ(Count("] overlay: tick"), 2u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace replay_logs_test

namespace replay_logs_test {
namespace {
namespace QEL_TEST_UNIT {

TEST_F(PixelOutcomes, ATraceFollowsAMovingObjectsC0UploadForItsTickAndThreeMore) {
    PixelConstantBlender& b = GetPixelConstantBlender();
    // Forty floats reach only c9, which is why c11, c24, c25 and c27 print as "-".
    std::vector<float> recorded(40, 0.0f);
    recorded[32] = 8.0f;  // c8.x
    b.scratch = recorded;
    // The recorded values are read through this pointer, so the line shows c8.x as 8, while c9
    // from the upload shows 1.
    b.recordedValues = &b.scratch;
    // Ticks 7 to 10 are traced, the first and three more; 11 and 12 come after and write nothing.
    for (uint64_t tick = 7; tick < 13; ++tick) {
        cameras.currentFrame = FrameOf({Product(0x42, {1, 2, 3}, Vec3{1, 2, 2})}, tick, 0.5f);
        PixelOutcomesStep();
        Upload(PixelConstantBlender::kBlended, std::vector<float>(40, 1.0f));
    }
    const std::string text = Text();
    EXPECT_EQ(Count(Line("pixel trace: following object 0000000000000042 occurrence 0")), 1u) << text;
    EXPECT_EQ(Count("] pixel trace: tick "), 4u) << text;
    EXPECT_EQ(Count(Line("pixel trace: tick 7 amount 0.50 blended | world now 1.000 2.000 3.000 blend 1.000 2.000 2.500 | "
                         "c8 8.000 0.000 0.000 | c9 0.000 0.000 0.000 | c11 - | c24 - | c25 - | c27 - | uploaded c9 "
                         "1.000 1.000 1.000 | c25 -")),
              1u)
        << text;
    EXPECT_EQ(Count("] pixel trace: tick 11 "), 0u);
    g_now += 5'000 * kMs;
    PixelOutcomesStep();
    Upload(PixelConstantBlender::kBlended, std::vector<float>(40, 1.0f));
    EXPECT_EQ(Count("pixel trace: following object"), 2u);
}

TEST_F(PixelOutcomes, AJumpOfTheLightingCameraIsFollowedForTenFrames) {
    PixelConstantBlender& b = GetPixelConstantBlender();
    // Frame 2 is the jump, with two frames of ones before it for the look back. Frames 2 to 11 are
    // the ten followed, and 12 and 13 show that the lines end.
    for (int frame = 0; frame < 14; ++frame) {
        PixelOutcomesStep();
        std::vector<float> lighting(252, 1.0f);
        // Index 17 is 4 * 4 + 1. The value stays at 60, so there is no second jump to follow.
        if (frame >= 2) lighting[17] = 60.0f;  // c4.y jumps once and stays
        b.scratch = lighting;
        Upload(PixelConstantBlender::kBlended, lighting);
    }
    const std::string text = Text();
    EXPECT_EQ(Count("] pixel follow: object 0000000000000042 c0 jumped at c4.y; two frames ago uploaded c3 1 1 1 1 | "
                    "c4 1 1 1 1 | c8 1 1 1 |"),
              1u)
        << text;
    EXPECT_EQ(Count("] pixel follow: last frame (tick 7 amount 0.50) uploaded c3 1 1 1 1 | c4 1 1 1 1 |"), 1u);
    EXPECT_EQ(Count("] pixel follow: tick 7 amount 0.50 blended: recorded c3 1 1 1 1 | c4 1 60 1 1 |"), 10u) << text;
    EXPECT_EQ(Count("] pixel follow:                       uploaded c3"), 10u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace replay_logs_test

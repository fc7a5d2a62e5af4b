// The replay diagnostic logs driven through scripted frame starts: the
// replayed-constants listing, the stepping and mixed upload groups, the moving
// products and the cockpit judder, each line read back byte for byte and each
// budget filled exactly.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "replay_logs_fixture.h"
#include "support/scoped_switch.h"

namespace replay_logs_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::ScopedSwitch;

// The fake clock g_now counts nanoseconds, so this is one millisecond: loops that add 20 * kMs a
// frame fill a 2 s summary window in exactly 100 frames.
constexpr int64_t kMs = 1'000'000;
// The judder lines name the eye in the blended object's own frame this way.
constexpr const char* kEyeInObject = "eye in part";

// The arguments are reordered for the record, which wants the shader before the register, and
// rewritten fills both of its last two fields. Shader 0 is written in the log as vertex and 1 as
// pixel. The record carries the bare values pointer, so the caller's floats have to outlive the
// call that receives it.
UploadRecord Upload(uint32_t address, uint32_t firstRegister, uint32_t count, const float* values,
                    uint32_t shader = 0, bool rewritten = false) {
    return UploadRecord{address, shader, firstRegister, count, values, rewritten, rewritten};
}

// ---- replayed constants ----

class ReplayedConstants : public ReplayLogsTest {
protected:
    ScopedSwitch on_{FLAGS_log_replayed_constants_storage_(), true};

    // Fills the registers with a rising run, four floats to a register: Replay(4, 4, 300) uploads
    // 300 to 315, so a printed value tells which element it came from. The vector is gone on
    // return while the listing is written at a later frame start, so the log has to take what it
    // prints during this call.
    void Replay(uint32_t firstRegister, uint32_t count, float value) {
        std::vector<float> values(count * 4);
        for (std::size_t i = 0; i < values.size(); ++i) values[i] = value + static_cast<float>(i);
        RecordReplayedUpload(GetReplayCameras(), Upload(kPayload, firstRegister, count, values.data()), At({0, 0, 0}),
                             0, 0);
    }
};

TEST_F(ReplayedConstants, TheThirdFrameOfATickIsListedAtTheStartOfTheNext) {
    ReplayLogs_OnReplayTick();
    for (float frame : {100.0f, 200.0f, 300.0f}) {
        ReplayLogs_OnFrameStart();
        g_now += 16 * kMs;
        Replay(4, 4, frame);
        Replay(8, 4, 50.0f);  // the same in every frame
    }
    // Nothing is out yet although the third frame's uploads are already recorded: the heading
    // gives totals for the whole frame, which are known only once the next one starts.
    EXPECT_EQ(Count("replayed constants:"), 0u);
    ReplayLogs_OnFrameStart();
    const std::string text = Text();
    EXPECT_EQ(Count(Line("replayed constants: frame with 2 uploads, 1 changed since the last frame")), 1u) << text;
    // Upload #0 went from 200 to 300 and counts as changed, while #1 held 50 in both frames. Of
    // the four registers the bracketed form writes the first and the last, with dots for the two
    // between.
    EXPECT_EQ(Count(Line("replayed constants: #0 c4 x4 from 40100000 changed [300 301 302 303 | ... | 312 313 314 "
                         "315]")),
              1u)
        << text;
    EXPECT_EQ(Count(Line("replayed constants: #1 c8 x4 from 40100000 same [50 51 52 53 | ... | 62 63 64 65]")), 1u)
        << text;
    EXPECT_EQ(Count("replayed constants:"), 3u);
}

TEST_F(ReplayedConstants, ATickOfTwoFramesAndATickWithinASecondAreNotListed) {
    auto tick = [&](int frames) {
        ReplayLogs_OnReplayTick();
        for (int i = 0; i < frames; ++i) {
            ReplayLogs_OnFrameStart();
            Replay(4, 4, static_cast<float>(i));
            g_now += 10 * kMs;
        }
    };
    // Ticks of two, two and one frames make five frame starts in a row, but none of them reaches a
    // third frame. A count that ran on from tick to tick would list one here.
    tick(2);
    tick(2);
    tick(1);
    EXPECT_EQ(Count("replayed constants: frame with"), 0u);
    tick(4);  // marked at its third frame, listed at its fourth
    EXPECT_EQ(Count("replayed constants: frame with"), 1u);
    // The mark above was made 70 ms into the test. This tick's third frame starts at 110 ms, only
    // 40 ms later, and is passed over; after the added second the next one comes 1,090 ms after
    // that mark.
    tick(4);  // less than a second after the last mark
    tick(1);
    EXPECT_EQ(Count("replayed constants: frame with"), 1u);
    g_now += 1'000 * kMs;
    tick(4);
    EXPECT_EQ(Count("replayed constants: frame with"), 2u);
}

TEST_F(ReplayedConstants, AMarkedFrameListsAtMost120UploadsAnd12OfC9) {
    ReplayLogs_OnReplayTick();
    ReplayLogs_OnFrameStart();
    ReplayLogs_OnFrameStart();
    ReplayLogs_OnFrameStart();  // marked
    // The frame before had no uploads, so all of these count as changed. A c9 upload is written
    // twice while both budgets last: in full, with a colon after "changed", and shortened like any
    // other upload. The 15 shortened c9 lines also use up part of the 120, which leaves 105 for
    // c20.
    for (int i = 0; i < 15; ++i) Replay(9, 5, static_cast<float>(i));
    for (int i = 0; i < 115; ++i) Replay(20, 4, static_cast<float>(i));
    ReplayLogs_OnFrameStart();
    EXPECT_EQ(Count(" c9 x5 from 40100000 changed: "), 12u);
    EXPECT_EQ(Count("] replayed constants: #"), 132u);  // 12 c9 lines and 120 of every upload
    EXPECT_EQ(Count(" c20 x4 from "), 105u);
    EXPECT_EQ(Count(Line("replayed constants: #3 c9 x5 from 40100000 changed: 3 4 5 6 | 7 8 9 10 | 11 12 13 14 | 15 "
                         "16 17 18 | 19 20 21 22")),
              1u)
        << Text();
    EXPECT_EQ(Count(Line("replayed constants: frame with 130 uploads, 130 changed since the last frame")), 1u);
}

TEST_F(ReplayedConstants, C0UploadsWrite400LinesASecond) {
    std::vector<float> values(16, 0.0f);
    // The upload's first value is 1.5, yet the expected line begins with 1: the numbers written
    // are the first and last rows of the matrix passed beside the upload, At({7, 8, 9}), and not
    // the uploaded floats.
    values[0] = 1.5f;
    values[12] = 7.0f;
    for (int i = 0; i < 450; ++i)
        RecordReplayedUpload(GetReplayCameras(), Upload(kPayload, 0, 4, values.data()), At({7, 8, 9}), 0x82111110u,
                             0x82222220u);
    EXPECT_EQ(Count("] c0 upload t="), 400u);
    // t: the clock in microseconds modulo 100,000,000 (10 s here).
    EXPECT_EQ(Count(Line("c0 upload t=10000000 from 40100000 (slot by 82111110, header by 82222220) x4 no frame: 1 0 0 "
                         "0 ... 7 8 9 1")),
              400u)
        << Text().substr(0, 400);
    g_now += 1'000 * kMs;
    RecordReplayedUpload(GetReplayCameras(), Upload(kPayload, 0, 4, values.data()), At({7, 8, 9}), 0, 0);
    EXPECT_EQ(Count("] c0 upload t="), 401u);
}

// ---- stepping constants ----

class SteppingConstants : public ReplayLogsTest {
protected:
    ScopedSwitch on_{FLAGS_log_stepping_constants_storage_(), true};
};

// 100 frames 20 ms apart after the first summary: a vertex group that changes
// every other frame (25 changes/s), an upload of the same group twice in a
// frame that never changes, and a pixel group seen in every other frame.
TEST_F(SteppingConstants, TickRateGroupsAndSometimesSeenGroupsAreNamed) {
    ReplayLogs_OnFrameStart();  // the first step summarises at once
    EXPECT_EQ(Count(Line("stepping constants: 0 logged of 0 upload groups, 1 frames")), 1u) << Text();
    for (int frame = 1; frame <= 100; ++frame) {
        // Integer division moves the value at frames 2, 4 and so on to 100, which is 50 changes in
        // 2 s. The example in the line is the first frame's value, 0, and stops after eight of the
        // 16 floats.
        std::vector<float> stepping(16, static_cast<float>(frame / 2));
        std::vector<float> still(16, 3.25f);
        RecordSteppingUpload(Upload(kPayload, 0, 4, stepping.data()), 0x82345678u);
        // Shader, register, count and caller are those of the upload above, so this one is kept
        // apart as the second of its kind in the frame, #1. It counts among the 3 groups but gets
        // no line, having never changed.
        RecordSteppingUpload(Upload(kPayload + 0x100, 0, 4, still.data()), 0x82345678u);
        if (frame % 2 == 0) RecordSteppingUpload(Upload(kPayload + 0x200, 3, 2, still.data(), 1), 0);
        g_now += 20 * kMs;
        // Starting a frame closes the one whose uploads were just recorded, so uploads, clock and
        // frame start have to come in this order. The hundredth start is exactly 2 s after the
        // first summary and writes the next one.
        ReplayLogs_OnFrameStart();
    }
    const std::string text = Text();
    EXPECT_EQ(Count(Line("stepping constants: vertex c0 x4 #0 by 82345678: 25 changes/s, e.g. 0 0 0 0 0 0 0 0 ")), 1u)
        << text;
    EXPECT_EQ(Count(Line("mixed constants: pixel c3 x2 #0 by 00000000: in 50 of 100 frames, blended in 0, 0 changes/s "
                         "unblended, e.g. 3.25 3.25 3.25 3.25 3.25 3.25 3.25 3.25 ")),
              1u)
        << text;
    EXPECT_EQ(Count(Line("stepping constants: 1 logged of 3 upload groups, 100 frames")), 1u) << text;
    EXPECT_EQ(Count("#1 by"), 0u);
}

TEST_F(SteppingConstants, GroupsBlendedInSomeFramesAreMixed) {
    ReplayLogs_OnFrameStart();
    for (int frame = 1; frame <= 100; ++frame) {
        std::vector<float> values(8, 1.0f);
        // Blended in 10 of 100 frames: 20 x min(90, 10) > 100.
        RecordSteppingUpload(Upload(kPayload, 5, 2, values.data(), 0, frame % 10 == 0), 0x82000010u);
        // Blended in 4: 20 x 4 = 80 is not above 100.
        RecordSteppingUpload(Upload(kPayload, 6, 2, values.data(), 0, frame % 25 == 0), 0x82000010u);
        g_now += 20 * kMs;
        ReplayLogs_OnFrameStart();
    }
    EXPECT_EQ(Count(Line("mixed constants: vertex c5 x2 #0 by 82000010: in 100 of 100 frames, blended in 10, 0 "
                         "changes/s unblended, e.g. 1 1 1 1 1 1 1 1 ")),
              1u)
        << Text();
    EXPECT_EQ(Count("mixed constants: vertex c6"), 0u);
}

TEST_F(SteppingConstants, A20HzAnd40HzGroupAreSteppingAndTheLinesStopAt60) {
    struct Case {
        int everyFrames;  // frames between changes at 100 frames a 2 s
        bool stepping;
    };
    // 100 frames in 2 s: a change every 2 frames is 25/s, every 3 ~16.5/s,
    // every 1 49.5/s (too fast), every 4 12.5/s (too slow).
    const std::vector<Case> cases{{1, false}, {2, true}, {3, true}, {4, false}};
    ReplayLogs_OnFrameStart();
    for (int frame = 1; frame <= 100; ++frame) {
        // The group number is also the first register, and the four cases repeat over the groups.
        // Of 70 groups, 18 leave remainder 1 and 17 leave remainder 2, which gives the 35 that
        // step.
        for (uint32_t group = 0; group < 70; ++group) {
            const Case& c = cases[group % cases.size()];
            std::vector<float> values(4, static_cast<float>(frame / c.everyFrames));
            RecordSteppingUpload(Upload(kPayload, group, 1, values.data()), 0);
        }
        g_now += 20 * kMs;
        ReplayLogs_OnFrameStart();
    }
    // 35 of the 70 groups step; with 140 such groups the lines stop at 60.
    EXPECT_EQ(Count("] stepping constants: vertex"), 35u) << Text();
    EXPECT_EQ(Count("] stepping constants: vertex c0 "), 0u);
    EXPECT_EQ(Count("] stepping constants: vertex c1 x1 #0 by 00000000: 25 changes/s"), 1u);
    EXPECT_EQ(Count("] stepping constants: vertex c2 x1 #0 by 00000000: "), 1u) << Text();
    // A second window in the same log. Its caller address is new, so its lines can be counted
    // apart from the 35 above, and the 140 groups in its summary show that the first window's
    // groups were dropped.
    for (int frame = 1; frame <= 100; ++frame) {
        for (uint32_t group = 0; group < 140; ++group) {
            std::vector<float> values(4, static_cast<float>(frame / 2));
            RecordSteppingUpload(Upload(kPayload, group, 1, values.data()), 0x82000020u);
        }
        g_now += 20 * kMs;
        ReplayLogs_OnFrameStart();
    }
    EXPECT_EQ(Count("by 82000020: 25 changes/s"), 60u);
    EXPECT_EQ(Count(Line("stepping constants: 60 logged of 140 upload groups, 100 frames")), 1u);
}

// The thresholds are strict: 15 and 45 changes a second are not stepping,
// nor a group compared in exactly half the frames.
TEST_F(SteppingConstants, TheSteppingThresholdsAreStrict) {
    struct Case {
        uint32_t group;  // the first register names the case
        int changes;     // in the 2 s window
        int framesSeen;  // of 100
        bool stepping;
    };
    // The rate is the changes divided by the 2 s of the window. 31 different values make 30
    // changes, as the first upload has nothing before it to differ from; 30 / 2 is 15.0, on the
    // limit and out, while one more change gives 15.5 and is in.
    const std::vector<Case> cases{
        {1, 30, 100, false},  // 15.0 a second
        {2, 31, 100, true},   // 15.5
        {3, 89, 100, true},   // 44.5
        {4, 90, 100, false},  // 45.0
        {5, 40, 50, false},   // 20 a second, but 2 x 50 compared is not above 100 frames
        {6, 40, 51, true},
    };
    ReplayLogs_OnFrameStart();
    for (int frame = 1; frame <= 100; ++frame) {
        for (const Case& c : cases) {
            if (frame > c.framesSeen) continue;
            // Distinct values in the first changes + 1 uploads, then still.
            std::vector<float> values(4, static_cast<float>(std::min(frame, c.changes + 1)));
            RecordSteppingUpload(Upload(kPayload, c.group, 1, values.data()), 0);
        }
        g_now += 20 * kMs;
        ReplayLogs_OnFrameStart();
    }
    for (const Case& c : cases)
        EXPECT_EQ(Count(fmt::format("] stepping constants: vertex c{} x1 ", c.group)), c.stepping ? 1u : 0u)
            << c.group << "\n"
            << Text();
}

// ---- moving products ----

MovingProductsLog::Record Record(uint64_t id, uint32_t kind, Vec3 now, std::optional<Vec3> before, Vec3 shown) {
    MovingProductsLog::Record r{};
    r.objectId = id;
    r.address = PayloadOf(id);
    r.handler = 0x82300000u;
    r.now = now;
    r.shown = shown;
    r.hasBefore = before.has_value();
    if (before) r.before = *before;
    r.turned = before ? 0.25f : -1.0f;
    r.kind = kind;
    // The first word is written as lr and the other eight as r24 to r31. callersBefore is filled
    // even without a previous tick, so the second Describe case also shows that it is left out
    // then.
    r.callersNow = {0x82100004u, 1, 2, 3, 4, 5, 6, 7, 8};
    r.callersBefore = {0x82100008u, 9, 10, 11, 12, 13, 14, 15, 16};
    return r;
}

TEST_F(ReplayLogsTest, DescribeWritesARecordWithAndWithoutItsPreviousTick) {
    const MovingProductsLog& log = GetMovingProductsLog();
    EXPECT_EQ(log.Describe(Record(0xAB, 0, {1, 2, 3}, Vec3{1, 2, 2.5f}, {1, 2, 2.75f})),
              "id 00000000000000AB payload 4010AB00 handler 82300000 blended: before 1.000 2.000 2.500 now 1.000 2.000 "
              "3.000 shown 1.000 2.000 2.750, moved 0.500 turned 0.250; now lr 82100004 r24-r31 00000001 00000002 "
              "00000003 00000004 00000005 00000006 00000007 00000008; before lr 82100008 r24-r31 00000009 0000000A "
              "0000000B 0000000C 0000000D 0000000E 0000000F 00000010");
    EXPECT_EQ(log.Describe(Record(1, 7, {1, 2, 3}, std::nullopt, {1, 2, 3})),
              "id 0000000000000001 payload 40100100 handler 82300000 ?: before - now 1.000 2.000 3.000 shown 1.000 "
              "2.000 3.000, moved 0.000 turned -1.000; now lr 82100004 r24-r31 00000001 00000002 00000003 00000004 "
              "00000005 00000006 00000007 00000008; before -");
}

class MovingProducts : public ReplayLogsTest {
protected:
    ScopedSwitch on_{FLAGS_log_moving_products_storage_(), true};
    MovingProductsLog& log = GetMovingProductsLog();

    // Records are reported at the handover that follows their drawing, labelled with the tick and
    // amount of the handover before it. So a test calls this once to set the labels, fills
    // log.records, and calls it again to have them written.
    void FrameStart(uint64_t tick, float amount) {
        auto frame = FrameOf({}, tick, amount);
        ReplayLogs_OnFrameHandedOver(frame.get());
    }
};

TEST_F(MovingProducts, EachKindOfExampleIsWrittenWithTheBatchsTickAndAmount) {
    FrameStart(10, 0.5f);  // no summary yet: frames was 0
    EXPECT_EQ(Count("moving:"), 0u);
    const auto a = Record(1, 0, {0, 0, 0}, Vec3{-1, 0, 0}, {-0.5f, 0, 0});
    const auto unpaired = Record(2, 3, {1, 0, 0}, std::nullopt, {1, 0, 0});
    const auto farUnpaired = Record(3, 3, {50, 0, 0}, std::nullopt, {50, 0, 0});
    const auto notBlended = Record(4, 2, {2, 0, 0}, Vec3{2, -1, 0}, {2, 0, 0});
    // A step of 5 mm is too little to count as moving: this record gets no line and is not among
    // the neighbors of the others, although it stands 2 m from a.
    const auto stillNotBlended = Record(5, 2, {0, 0, 2}, Vec3{0, 0, 2.005f}, {0, 0, 2});
    const auto d = Record(6, 0, {0, 2, 0}, Vec3{0, 2, -1}, {0, 2, 0});
    log.records = {a, unpaired, farUnpaired, notBlended, stillNotBlended, d};
    FrameStart(10, 0.75f);
    const std::string text = Text();
    EXPECT_EQ(Count(Line("moving: unpaired near moving, tick 10 amount 0.50: " + log.Describe(unpaired))), 1u) << text;
    EXPECT_EQ(Count("moving: unpaired near moving"), 1u);
    EXPECT_EQ(Count(Line("moving: not blended, tick 10 amount 0.50: " + log.Describe(notBlended))), 1u);
    EXPECT_EQ(Count("moving: not blended"), 1u);
    // a, notBlended and d are within 4 m of each other and step three ways.
    EXPECT_EQ(Count(Line("moving: unlike its 2 neighbors, tick 10 amount 0.50: " + log.Describe(a))), 1u) << text;
    EXPECT_EQ(Count("moving: unlike its"), 3u);
    EXPECT_EQ(log.moving, 3);
    EXPECT_TRUE(log.records.empty());

    // The next batch: a drawn far from where it was last shown.
    const auto jumped = Record(1, 0, {0, 0, 0}, Vec3{-1, 0, 0}, {5, 0, 0});
    log.records = {jumped};
    // The object was last shown at x -0.5 and is now at 5, a jump of 5.5 m. It moves 1 m a tick
    // and the amount rose from 0.50 to 0.75 within the same tick, so 0.25 m was expected.
    FrameStart(11, 0.0f);
    EXPECT_EQ(Count(Line("moving: jump of 5.500 (expected 0.250), tick 10 amount 0.75, last frame tick 10 amount 0.50 "
                         "at -0.500 0.000 0.000: " +
                         log.Describe(jumped))),
              1u)
        << Text();
    EXPECT_EQ(log.jumps, 1);
}

TEST_F(MovingProducts, TheLastRecordOfAnObjectIsWhereItWasShown) {
    FrameStart(3, 0.5f);
    // Two drawings of one object in a batch are not compared with each other: these are 10 m apart
    // and the jump count stays 0. The later one becomes the place the next batch is measured from.
    log.records = {Record(9, 0, {0, 0, 0}, Vec3{0, 0, 0}, {0, 0, 0}),
                   Record(9, 0, {0, 0, 0}, Vec3{0, 0, 0}, {10, 0, 0})};
    FrameStart(3, 0.6f);
    // Near the second drawing: no jump; a jump from the first would be 10 m.
    log.records = {Record(9, 0, {0, 0, 0}, Vec3{0, 0, 0}, {10.1f, 0, 0})};
    FrameStart(3, 0.7f);
    EXPECT_EQ(log.jumps, 0);
    log.records = {Record(9, 0, {0, 0, 0}, Vec3{0, 0, 0}, {0, 0, 0})};
    FrameStart(3, 0.8f);
    EXPECT_EQ(log.jumps, 1);
    EXPECT_EQ(log.lastShown.size(), 1u);
}

TEST_F(MovingProducts, ExamplesStopAt40AWindowAndTheSummaryOpensTheNext) {
    FrameStart(1, 0.5f);
    for (int batch = 0; batch < 2; ++batch) {
        for (uint64_t id = 0; id < 25; ++id)
            log.records.push_back(Record(id, 2, {id * 10.0f, 0, 0}, Vec3{id * 10.0f, 1, 0}, {id * 10.0f, 0, 0}));
        FrameStart(1, 0.5f);
    }
    EXPECT_EQ(Count("] moving: not blended"), 40u);
    EXPECT_EQ(log.notBlended, 50);
    g_now += 2'000 * kMs;
    // This handover closes a window of three frames with 2 x 25 moving products, hence 50 / 3 =
    // 16.7 a frame. It is itself counted as the first frame of the next window, so frames ends at
    // 1.
    FrameStart(2, 0.0f);
    EXPECT_EQ(Count(Line("moving: last 2 s, 3 frames, 16.7 moving products a frame; 50 not blended, 0 unpaired near "
                         "moving, 0 unlike their neighbors, 0 jumps")),
              1u)
        << Text();
    EXPECT_EQ(log.frames, 1);
    EXPECT_EQ(log.exampleLines, 0);
}

// ---- cockpit judder ----

class CockpitJudder : public ReplayLogsTest {
protected:
    ScopedSwitch on_{FLAGS_log_cockpit_judder_storage_(), true};
    ReplayCameras& cameras = GetReplayCameras();
    // The part that is drawn. Its own tick, 5, is not where the lines get theirs: they print the
    // tick of the frame last handed over, as the test with ticks from 100 shows.
    std::shared_ptr<ReplayFrame> frame = FrameOf({Product(0xC0C, {1, 2, 3}, Vec3{1, 2, 3})}, 5, 0.5f);

    CockpitJudder() { cameras.currentFrame = frame; }

    // One frame: the frame start, then the part drawn with the camera at
    // eyeX ahead of it along its x axis.
    void Frame(uint64_t tick, float eyeX, std::optional<float> tickEyeX = std::nullopt) {
        ReplayLogs_OnFrameHandedOver(FrameOf({}, tick, 0.5f).get());
        cameras.recordedWorld = At({1, 2, 3});
        cameras.blendedWorld = At({1, 2, 3});
        // The part stands at x 1 and is not turned, so an eye at 1 + eyeX is at (eyeX, 0, 0) in
        // its frame.
        cameras.blendedCameraPosition = Vec3{1 + eyeX, 2, 3};
        cameras.tickCameraPosition = tickEyeX ? std::optional<Vec3>(Vec3{1 + *tickEyeX, 2, 3}) : std::nullopt;
        // The live counters are passed as the earlier ones too, so no counter appears to have
        // grown and both the camera and the world are reported as blended.
        cameras.LogCockpitJudder(frame->table.Values()[0], cameras.stats);
    }
};

TEST_F(CockpitJudder, AJerkAsDrawnNeedsTwoEarlierFramesAndIsWritten) {
    Frame(5, 0.125f);
    Frame(5, 0.25f);
    // A jerk is the second difference of the eye and needs three frames in a row. The next frame
    // supplies the third: 0.5 - 2 x 0.25 + 0.125 = 0.125 m.
    EXPECT_EQ(GetCockpitJudderLog().jerks, 0);
    Frame(5, 0.5f);
    EXPECT_EQ(Count(Line(std::string("cockpit judder: tick 5 amount 0.500: id 0000000000000C0C jerk 0.1250 m, ") +
                         kEyeInObject +
                         " 0.5000 0.0000 0.0000 (last 0.2500 0.0000 0.0000, before 0.1250 0.0000 0.0000); camera "
                         "blended (last blended), world blended (last blended); part at 1.0 2.0 3.0")),
              1u)
        << Text();
    // Missing from one frame restarts the count.
    ReplayLogs_OnFrameHandedOver(frame.get());
    Frame(5, 1.0f);
    Frame(5, 0.0f);
    EXPECT_EQ(GetCockpitJudderLog().jerks, 1);
    Frame(5, 1.0f);
    EXPECT_EQ(GetCockpitJudderLog().jerks, 2);
}

TEST_F(CockpitJudder, JerkLinesStopAt12AndOwnJerkLinesAt6) {
    // The eye swings between 0 and 0.1 m as drawn and between 0 and 0.2 m in the ticks, so from
    // the third frame on the jerks are 0.2 and 0.4 m, 18 of both kinds. The tick is new in each
    // frame, which gives the ticks' own eye its three positions.
    for (int i = 0; i < 20; ++i) Frame(100 + i, (i % 2) * 0.1f, (i % 2) * 0.2f);
    EXPECT_EQ(Count("] cockpit judder: tick 1"), 12u + 6u);
    EXPECT_EQ(Count(std::string("the tick's own ") + kEyeInObject), 6u);
    EXPECT_EQ(GetCockpitJudderLog().jerks, 18);
    EXPECT_EQ(GetCockpitJudderLog().ownJerks, 18);
    EXPECT_EQ(Count(Line(std::string("cockpit judder: tick 102: id 0000000000000C0C the tick's own ") + kEyeInObject +
                         " 0.0000 0.0000 0.0000 (ticks before 0.2000 0.0000 0.0000, 0.0000 0.0000 0.0000), jerk 0.4000 m")),
              1u)
        << Text();
    g_now += 2'000 * kMs;
    ReplayLogs_OnFrameHandedOver(frame.get());
    EXPECT_EQ(Count(Line("cockpit judder: last 2 s, 21 frames, 1.0 parts within 3 m a frame (0 camera not blended, 0 "
                         "rejected, 0 world not blended); jerk mean 0.20000 max 0.20000 m as drawn; the ticks' own: "
                         "mean 0.40000 max 0.40000 m")),
              1u)
        << Text();
    EXPECT_EQ(GetCockpitJudderLog().frames, 0);
}

TEST_F(CockpitJudder, ACameraFartherThan3mOrNotSplittableLeavesNoTrace) {
    Frame(1, 3.5f);
    cameras.blendedCameraPosition.reset();  // falls back to the recorded camera: none here
    cameras.LogCockpitJudder(frame->table.Values()[0], cameras.stats);
    EXPECT_EQ(GetCockpitJudderLog().parts, 0);
    EXPECT_TRUE(GetCockpitJudderLog().thisFrame.empty());
}

TEST_F(CockpitJudder, DoublePrecisionMeasuresFromTheDoublePositions) {
    ScopedSwitch dp(FLAGS_double_precision_blending_storage_(), true);
    cameras.blendedWorld = At({1, 2, 3});
    cameras.blendedCameraPosition = Vec3{100, 100, 100};  // ignored with the flag
    cameras.objectPositionD = {1000.0, 0, 0};
    // The difference from the object is 0.5 m along x. Measured from the float camera above, the
    // part would lie far outside the 3 m range and have no entry, and at() below would throw.
    cameras.cameraPositionD = {1000.5, 0, 0};
    cameras.LogCockpitJudder(frame->table.Values()[0], cameras.stats);
    const auto& eye = GetCockpitJudderLog().thisFrame.at(0xC0C);
    EXPECT_FLOAT_EQ(eye.eye[0], 0.5f);
    // A copy taken before the counters are raised. The log compares it with the live ones: a
    // cameraNotBlended count that grew since then marks the camera as rejected, and a world count
    // that grew marks the object as not blended.
    BlendStats atMatch = cameras.stats;
    cameras.stats.cameraNotBlended += 1;
    cameras.stats.world += 1;
    cameras.LogCockpitJudder(frame->table.Values()[0], atMatch);
    EXPECT_TRUE(GetCockpitJudderLog().thisFrame.at(0xC0C).cameraRejected);
    EXPECT_FALSE(GetCockpitJudderLog().thisFrame.at(0xC0C).objectBlended);
    EXPECT_EQ(GetCockpitJudderLog().rejected, 1);
    EXPECT_EQ(GetCockpitJudderLog().worldNotBlended, 1);
}

// ---- every flag off ----

TEST_F(ReplayLogsTest, WithEveryFlagOffTheFrameStartsWriteAndKeepNothing) {
    auto frame = FrameOf({Product(1, {0, 0, 0})}, 4, 0.5f);
    for (int i = 0; i < 5; ++i) {
        ReplayLogs_OnReplayTick();
        ReplayLogs_OnFrameStart();
        ReplayLogs_OnFrameHandedOver(frame.get());
        // Each round moves on 3 s, past the 2 s window, so a log that was counting frames would
        // have had a summary due.
        g_now += 3'000 * kMs;
    }
    for (const char* prefix : {"] replayed constants", "] stepping constants", "] mixed constants", "] moving:",
                               "] cockpit judder"})
        EXPECT_EQ(Count(prefix), 0u) << prefix;
    EXPECT_EQ(GetReplayedConstantsLog().framesInTick.load(), 0);
    EXPECT_EQ(GetSteppingConstantsLog().frames, 0);
    EXPECT_EQ(GetMovingProductsLog().frames, 0);
    EXPECT_EQ(GetCockpitJudderLog().frames, 0);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace replay_logs_test

// The wall query's hit records: the staged hit into the next record of the
// world's buffer, over the last one once the buffer is full, and into none
// when the buffer has no records; both forms, on the scrambled constants
// (the depth factor's product rounded once, a NaN's payload kept).
#include <bit>
#include <chrono>
#include <string>

#include "course_files_clock.h"
#include "course_fixture.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"
#include "wall_query_fixture.h"

namespace track_collision_test::wall_query_test {
namespace {
namespace QEL_TEST_UNIT {

namespace hit = track_collision::collision_hit;

constexpr uint32_t kCallerR1 = test_support::kStackTop - 0x400u;

class WallQueryAddHit : public WallQueryWorld {
protected:
    WallQueryAddHit() {
        Constants(phys::ConstantSet::kScrambled);
        Query();
    }
    // Hit n's staged fields: values that tell one hit from the next.
    void Stage(uint32_t n) {
        for (uint32_t lane = 0; lane < 12; lane += 4) {
            image_.Write<float>(kQuery + wq::kHitPoint + lane, 1.0f + static_cast<float>(n) + 0.25f * lane);
            image_.Write<float>(kQuery + wq::kHitNormal + lane, -0.5f * static_cast<float>(lane + n));
            image_.Write<float>(kQuery + wq::kHitVector + lane, 0.125f * static_cast<float>(n * lane));
        }
        image_.Write<float>(kQuery + wq::kHitDepth, 0.1f * static_cast<float>(n + 1));
        image_.Write<float>(kQuery + wq::kHitDepth2, 3.0f / static_cast<float>(n + 7));
        image_.Write<uint32_t>(kQuery + wq::kHitWall, 100 + n);
    }
    static PPCContext Entry(uint32_t kind) {
        PPCContext ctx = test_support::MakeContext(kCallerR1);
        ctx.r3 = kQuery;
        ctx.r4 = kind;
        return ctx;
    }
    static void Translated(PPCContext& c, uint8_t* base) {
        __imp__sub_820FC2E0(c, base);
        c.r3 = 0;  // no result
    }
    static void Native(PPCContext& c, uint8_t* base) {
        guest::ClearFlushMode(c);  // as the cell test's adapter leaves it
        track_collision::WallQueryAddHit(base, static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4));
        c.r3 = 0;
    }
    // AddHit's frame holds only its saved registers.
    static test_support::ScratchMask Frame() {
        const uint32_t stack_low = test_support::kStackTop - test_support::kStackSize;
        return {{{stack_low, kCallerR1 - stack_low}}};
    }
    void ExpectSameForms(uint32_t kind = hit::kWallKind) {
        const auto outcome = test_support::RunTwoForms(image_, Entry(kind), &Translated, &Native, Frame());
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    }
    void Call(bool native) {
        PPCContext ctx = Entry(hit::kWallKind);
        if (native)
            Native(ctx, image_.base());
        else
            Translated(ctx, image_.base());
    }
    void Run(uint32_t kind = hit::kWallKind) {
        PPCContext ctx = Entry(kind);
        Native(ctx, image_.base());
    }
    uint32_t Capacity(int32_t capacity) {
        image_.Write<int32_t>(kWorld + 60, capacity);
        return static_cast<uint32_t>(capacity);
    }
};

// Every field of one record, at counts below, at and above the capacity.
TEST_F(WallQueryAddHit, RecordFieldsInBothForms) {
    for (const uint32_t count : {0u, 5u, 31u, 32u, 40u}) {
        SCOPED_TRACE(count);
        image_.Write<uint32_t>(kQuery + wq::kHitCount, count);
        Stage(count);
        ExpectSameForms(0x01000000u + count);
    }
}

// A NaN depth and the factor's word as a signalling NaN: the first operand's
// payload survives in each product.
TEST_F(WallQueryAddHit, NanDepthsInBothForms) {
    Stage(3);
    image_.Write<uint32_t>(kQuery + wq::kHitDepth, 0x7FC01234u);
    image_.Write<uint32_t>(kQuery + wq::kHitDepth2, 0xFF800001u);
    ExpectSameForms();
    image_.Write<uint32_t>(phys::course_words::kWallDepthFactor, 0x7F800055u);
    ExpectSameForms();
}

// 33 hits into 32 records: the count stops at 32, record 31 holds the last
// hit and record 30 the one before; every record has the wall kind and the
// query's param.
TEST_F(WallQueryAddHit, ThirtyThreeHitsIntoThirtyTwo) {
    const float factor = K(phys::course_words::kWallDepthFactor);
    for (uint32_t n = 0; n < 33; ++n) {
        Stage(n);
        Run();
    }
    EXPECT_EQ(HitCount(), 32u);
    for (uint32_t r = 0; r < 32; ++r) {
        const uint32_t n = r == 31 ? 32 : r;  // the hit each record holds
        SCOPED_TRACE(r);
        EXPECT_EQ(W(Hit(r) + hit::kKind), hit::kWallKind);
        EXPECT_EQ(F(Hit(r) + hit::kParam), 2.625f);
        EXPECT_EQ(W(Hit(r) + hit::kWall), 100 + n);
        EXPECT_EQ(F(Hit(r) + hit::kPoint + 8), 1.0f + static_cast<float>(n) + 2.0f);
        EXPECT_EQ(F(Hit(r) + hit::kDepth), 0.1f * static_cast<float>(n + 1) * factor);
        EXPECT_EQ(F(Hit(r) + hit::kDepth2), factor * (3.0f / static_cast<float>(n + 7)));
        // The words between the fields keep the buffer's marks.
        for (const uint32_t gap : {12u, 28u, 44u, 68u, 72u, 76u})
            EXPECT_EQ(W(Hit(r) + gap), 0xB0B00000u + 80 * r + gap) << "+" << gap;
    }
    EXPECT_EQ(W(Hit(32)), 0xB0B00000u + 80 * 32);  // nothing past the capacity
}

// A buffer of one record takes every hit into it.
TEST_F(WallQueryAddHit, OneRecordIsOverwritten) {
    Capacity(1);
    for (uint32_t n = 0; n < 3; ++n) {
        Stage(n);
        ExpectSameForms();
        Run();
    }
    EXPECT_EQ(HitCount(), 1u);
    EXPECT_EQ(W(Hit(0) + hit::kWall), 102u);
    EXPECT_EQ(W(Hit(1) + hit::kWall), 0xB0B00000u + 80 + hit::kWall);
}

// A buffer of no records, or a negative capacity: nothing is written or
// counted (the title wrote record capacity - 1, before the buffer), and an
// error line says so, once for calls within a second (on a still clock, so
// that a slow run cannot let a second line through).
TEST_F(WallQueryAddHit, NoRecordsWritesNothing) {
    for (const int32_t capacity : {0, -1, INT32_MIN}) {
        for (const bool native : {false, true}) {
            SCOPED_TRACE(testing::Message() << capacity << (native ? " native" : " translated"));
            Capacity(capacity);
            image_.Write<uint32_t>(kQuery + wq::kHitCount, 0);
            Stage(1);
            StillWarningClock clock;
            test_support::LogFileCapture log;
            const test_support::GuestImage before = image_.Clone();
            for (int call = 0; call < 3; ++call) Call(native);
            const auto changed = ChangedOutside(before, image_, {{kCallerR1 - 0x200, 0x200}});
            EXPECT_TRUE(changed.empty()) << changed.front();
            EXPECT_EQ(test_support::Occurrences(log.Text(), "hit buffer holds"), 1u) << log.Text();
        }
    }
}

// The error line comes back once a second has passed since the last one, and
// not a moment before, from either form (one limiter serves both).
TEST_F(WallQueryAddHit, NoRecordsLineComesBackAfterASecond) {
    using std::chrono::milliseconds;
    Capacity(0);
    Stage(1);
    StillWarningClock clock;
    test_support::LogFileCapture log;
    const auto lines = [&] { return test_support::Occurrences(log.Text(), "hit buffer holds"); };
    Call(false);
    EXPECT_EQ(lines(), 1u);
    clock.Advance(milliseconds(999));
    Call(true);
    EXPECT_EQ(lines(), 1u);
    clock.Advance(milliseconds(1));
    Call(true);
    EXPECT_EQ(lines(), 2u);
    clock.Advance(milliseconds(500));
    Call(false);
    EXPECT_EQ(lines(), 2u);
    clock.Advance(milliseconds(500));
    Call(false);
    EXPECT_EQ(lines(), 3u) << log.Text();
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_collision_test::wall_query_test

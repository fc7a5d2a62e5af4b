// The stream character output: write_char, write_multi_char and __iob_func
// through their overrides, over a stream record built in guest memory.
#include <gtest/gtest.h>

#include "c_runtime/flags.h"
#include "c_runtime/format_stream_output.h"
#include "c_runtime/number_guest_data.h"
#include "number_tables.h"
#include "qel_pch.h"
#include "support/differential.h"
#include "support/fake_callees.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::MakeContext;

constexpr uint32_t kWriteChar = 0x825AF000;
constexpr uint32_t kWriteMultiChar = 0x825AF098;
constexpr uint32_t kStream = 0x40010000;
constexpr uint32_t kBuffer = 0x40011000;
constexpr uint32_t kCount = 0x40012000;
constexpr uint32_t kSource = 0x40013000;

// Each test starts with 100 bytes of room, a count of 7, "hello" as the source and the native
// forms switched on. The bound bodies leave 0x5EE in the count and 0x99 in r3, values the native
// paths do not give in these tests, so a fallback can be told from native work.
class StreamTest : public testing::Test {
protected:
    StreamTest() {
        SetStream(kBuffer, 100, kBuffer, 0);
        image_.Write<uint32_t>(kCount, 7);
        image_.WriteText(kSource, "hello");
        for (uint32_t body : {kWriteChar, kWriteMultiChar}) {
            fakes_.BindBody(body, [](PPCContext& ctx, uint8_t* base) {
                guest::store_be<uint32_t>(base, kCount, 0x5EEu);  // what the title's flush would leave
                ctx.r3 = 0x99;
            });
        }
        FLAGS_native_c_runtime_storage_().set(true);
    }
    void SetStream(uint32_t next, int32_t room, uint32_t buffer, uint32_t flags) {
        image_.Write<uint32_t>(kStream + c_runtime::kStreamNext, next);
        image_.Write<int32_t>(kStream + c_runtime::kStreamRoom, room);
        image_.Write<uint32_t>(kStream + c_runtime::kStreamBuffer, buffer);
        image_.Write<uint32_t>(kStream + c_runtime::kStreamFlags, flags);
    }
    PPCContext CharContext(uint64_t character) const {
        PPCContext ctx = MakeContext();
        ctx.r3 = character;
        ctx.r4 = kStream;
        ctx.r5 = kCount;
        return ctx;
    }
    // The cast makes a negative number arrive zero-extended, -3 as 0xFFFFFFFD in r4, so the
    // routine has to read the low 32 bits as signed.
    PPCContext MultiContext(int32_t number, uint32_t source = kSource) const {
        PPCContext ctx = MakeContext();
        ctx.r3 = source;
        ctx.r4 = static_cast<uint32_t>(number);
        ctx.r5 = kStream;
        ctx.r6 = kCount;
        return ctx;
    }
    uint32_t Next() const { return image_.Read<uint32_t>(kStream + c_runtime::kStreamNext); }
    int32_t Room() const { return image_.Read<int32_t>(kStream + c_runtime::kStreamRoom); }
    uint32_t Count() const { return image_.Read<uint32_t>(kCount); }

    GuestImage image_;
    // Must stay after `image_`, because members are initialised in declaration order and this one
    // takes the image.
    FakeCallees fakes_{image_};
};

TEST_F(StreamTest, WriteCharPutsTheLowByteAndCounts) {
    // 0x151 has a bit above the low byte, so the stored byte (0x51) and the value left in r3 can
    // be told apart.
    PPCContext ctx = CharContext(0x151);
    sub_825AF000(ctx, image_.base());
    EXPECT_EQ(image_.Read<uint8_t>(kBuffer), 0x51);
    EXPECT_EQ(Next(), kBuffer + 1);
    EXPECT_EQ(Room(), 99);
    EXPECT_EQ(Count(), 8u);
    EXPECT_EQ(ctx.r3, 0x151u) << "the character stays in r3";
    EXPECT_TRUE(fakes_.CallsTo(kWriteChar).empty());
}

TEST_F(StreamTest, AStringStreamWithoutABufferOnlyCounts) {
    // The next pointer still leads to usable memory; only the string flag together with a zero
    // buffer field stops the write. The count goes from 7 to 8, then to 13.
    SetStream(kBuffer, 0, 0, c_runtime::kStreamIsString);
    PPCContext ctx = CharContext('a');
    sub_825AF000(ctx, image_.base());
    EXPECT_EQ(Count(), 8u);
    EXPECT_EQ(Next(), kBuffer);
    EXPECT_EQ(Room(), 0);

    ctx = MultiContext(5);
    sub_825AF098(ctx, image_.base());
    EXPECT_EQ(Count(), 13u);
    EXPECT_EQ(image_.Read<uint8_t>(kBuffer), 0);
    EXPECT_EQ(ctx.r3, kSource);
}

TEST_F(StreamTest, AStringStreamWithABufferWrites) {
    // The string flag alone does not stop output as long as the buffer field is set.
    SetStream(kBuffer, 4, kBuffer, c_runtime::kStreamIsString);
    PPCContext ctx = CharContext('z');
    sub_825AF000(ctx, image_.base());
    EXPECT_EQ(image_.Read<uint8_t>(kBuffer), 'z');
    EXPECT_EQ(Room(), 3);
}

TEST_F(StreamTest, AFullBufferGoesToTheTitlesWriteCharUnchanged) {
    // No room is left and the string flag is clear, so neither the store nor the count-only path
    // applies.
    SetStream(kBuffer, 0, kBuffer, 0);
    PPCContext ctx = CharContext('a');
    sub_825AF000(ctx, image_.base());
    const auto calls = fakes_.CallsTo(kWriteChar);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].at_entry.r3, static_cast<uint64_t>('a'));
    EXPECT_SAME_FORMS(image_, CharContext('a'), &sub_825AF000, FLAGS_native_c_runtime_storage_());
}

TEST_F(StreamTest, WriteMultiCharCopiesAndLeavesTheLastByte) {
    PPCContext ctx = MultiContext(5);
    sub_825AF098(ctx, image_.base());
    EXPECT_EQ(number_test::ReadNarrow(image_, kBuffer), "hello");
    EXPECT_EQ(Next(), kBuffer + 5);
    EXPECT_EQ(Room(), 95);
    EXPECT_EQ(Count(), 12u);
    // After a copy r3 holds the last byte written; when nothing is stored it still holds the
    // source address.
    EXPECT_EQ(ctx.r3, static_cast<uint64_t>('o'));
}

TEST_F(StreamTest, WriteMultiCharOfNothingChangesNothing) {
    for (int32_t number : {0, -3}) {
        PPCContext ctx = MultiContext(number);
        sub_825AF098(ctx, image_.base());
        EXPECT_EQ(Count(), 7u);
        EXPECT_EQ(Next(), kBuffer);
        EXPECT_EQ(ctx.r3, kSource);
    }
    EXPECT_TRUE(fakes_.CallsTo(kWriteMultiChar).empty());
}

TEST_F(StreamTest, ASourceBelowTheDestinationIsCopiedByteByByte) {
    // The destination is one past the source, so each byte written is the next one read and the
    // 'a' spreads. A copy that took the whole source first would give "aa".
    image_.Write<uint8_t>(kBuffer, 'a');
    SetStream(kBuffer + 1, 100, kBuffer, 0);
    PPCContext ctx = MultiContext(4, kBuffer);
    sub_825AF098(ctx, image_.base());
    EXPECT_EQ(number_test::ReadNarrow(image_, kBuffer), "aaaaa");
}

TEST_F(StreamTest, ACountOfMinusOneGoesOnCounting) {
    // Starting from -1 the count simply wraps, -1 + 3 = 2. Only reaching -1 on the way makes the
    // routine decline, as in the case below that starts at 0xFFFFFFFC.
    image_.Write<uint32_t>(kCount, 0xFFFFFFFF);
    PPCContext ctx = MultiContext(3);
    sub_825AF098(ctx, image_.base());
    EXPECT_EQ(Count(), 2u);
}

// Describes a call that the native form must hand over before it changes the stream, the count or
// the buffer.
struct MultiDeclineCase {
    const char* name;
    uint32_t next;
    int32_t room;
    uint32_t count_value;
    int32_t number;
};

class WriteMultiCharDecline : public StreamTest, public testing::WithParamInterface<MultiDeclineCase> {};

TEST_P(WriteMultiCharDecline, RunsTheTitlesRoutineOnUntouchedState) {
    const auto& c = GetParam();
    SetStream(c.next, c.room, kBuffer, 0);
    image_.Write<uint32_t>(kCount, c.count_value);
    EXPECT_SAME_FORMS(image_, MultiContext(c.number), &sub_825AF098, FLAGS_native_c_runtime_storage_());
    // Taken after the comparison of both forms, so any calls made there are not counted as this
    // one.
    const size_t before = fakes_.CallsTo(kWriteMultiChar).size();
    PPCContext ctx = MultiContext(c.number);
    sub_825AF098(ctx, image_.base());
    ASSERT_EQ(fakes_.CallsTo(kWriteMultiChar).size(), before + 1);
    EXPECT_EQ(ctx.r3, 0x99u);
}

// Five characters do not fit in a room of 4, and -4 + 3 reaches -1. Five bytes from kCount - 2 run
// into the count word, and writing at kStream + 12 would hit the record while the routine is using
// it.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteMultiCharDecline,
    testing::Values(MultiDeclineCase{"NoRoom", kBuffer, 4, 7, 5},
                    MultiDeclineCase{"NegativeRoom", kBuffer, -1, 7, 1},
                    MultiDeclineCase{"TheCountWouldReachMinusOne", kBuffer, 100, 0xFFFFFFFC, 3},
                    MultiDeclineCase{"OverTheCountWord", kCount - 2, 100, 7, 5},
                    MultiDeclineCase{"OverTheStreamRecord", kStream + 12, 100, 7, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StreamTest, IobFuncGivesTheStreamArray) {
    PPCContext ctx = MakeContext();
    sub_825AD4C0(ctx, image_.base());
    EXPECT_EQ(ctx.r3, c_runtime::kStreamArray);

    // With the flag off the other form runs. It leaves a sign-extended upper address half in r11,
    // which shows that it ran, and r3 is compared in its low 32 bits only.
    FLAGS_native_c_runtime_storage_().set(false);
    ctx = MakeContext();
    sub_825AD4C0(ctx, image_.base());
    FLAGS_native_c_runtime_storage_().set(true);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), c_runtime::kStreamArray);
    EXPECT_EQ(ctx.r11, 0xFFFFFFFF82670000ull);
}

}  // namespace QEL_TEST_UNIT
}  // namespace

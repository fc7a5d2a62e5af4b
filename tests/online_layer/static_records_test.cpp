// The online layer's static records, translated: the session record's
// construction (every word it sets, the rest untouched, the record ending at
// 2^32) and delete (with and without a platform session), the voice
// record's clear of its first nine words and its release (with and without
// an engine), with recording fakes at the platform calls and the engine's
// release slot.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "records/online_layer.h"
#include "support/caller_context.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace online_layer_test::static_records_unit {
namespace {

namespace sr = online_layer::static_records;
namespace vo = online_layer::voice;

// Runs four functions that work on the session and voice records, each called directly with a
// record's address in r3. Records are filled with a pattern first, so every word a function leaves
// alone can be told from one it sets. The fakes log each call's name, r3 and r4 in order and
// answer 0. The engine's release is reached through a function table in guest memory, so that test
// also builds a small engine object.
constexpr uint32_t kPattern = 0xA5A5A5A5u;
constexpr uint32_t kEngineRelease = 0x83F00600u;  // the engine's slot 1, a mark outside the title's code

// r4 is logged as well because the session delete is expected to get 0 as its second argument.
struct Call {
    std::string name;
    uint32_t r3, r4;
    bool operator==(const Call&) const = default;
};
// Lets a failed comparison print the calls readably; the stream is set back to decimal so that
// later numbers are not shown in hex.
std::ostream& operator<<(std::ostream& out, const Call& c) {
    return out << c.name << "(0x" << std::hex << c.r3 << ", 0x" << c.r4 << std::dec << ")";
}

class StaticRecords : public testing::Test {
protected:
    StaticRecords() {
        // Makes one recorder per name, so the three bindings share a body. The name is kept as a
        // pointer, which is fine for string literals because they last for the whole run.
        const auto record = [this](const char* name) {
            return [this, name](PPCContext& ctx, uint8_t*) {
                calls_.push_back({name, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4)});
                ctx.r3 = 0;
            };
        };
        fakes_.Bind(sr::kPlatformSessionDelete, record("session delete"));
        fakes_.Bind(sr::kHandleClose, record("close"));
        fakes_.Bind(kEngineRelease, record("engine release"));
    }

    // Checks that the stack pointer, r31 and the return address come back, and returns the low 32
    // bits of r3 as the function's result.
    uint32_t Run(PPCFunc* function, uint32_t r3) {
        PPCContext ctx = test_support::CallerContext(r3);
        const uint64_t sp = ctx.r1, r31 = ctx.r31;
        function(ctx, image_.base());
        EXPECT_EQ(ctx.r1, sp);
        EXPECT_EQ(ctx.r31, r31);
        EXPECT_EQ(ctx.lr, test_support::kCallerReturn);
        return static_cast<uint32_t>(ctx.r3);
    }
    void Fill(uint32_t at, uint32_t bytes) const {
        for (uint32_t i = 0; i < bytes; i += 4) image_.Write<uint32_t>(at + i, kPattern);
    }
    uint32_t Word(uint32_t at) const { return image_.Read<uint32_t>(at); }

    test_support::GuestImage image_;
    // Must stay declared after the image, since members are built in declaration order and this
    // one is given the image when it is built.
    test_support::FakeCallees fakes_{image_};
    std::vector<Call> calls_;
};

TEST_F(StaticRecords, TheSessionRecordStartsWithoutAPlatformSessionAndKeepsTheWordsItDoesNotSet) {
    constexpr uint32_t kBytes = 144;
    // The same checks run at the record's own address and at 0xFFFFFF70, where its 144 bytes end
    // at 2^32 and an address calculated past the end would wrap.
    for (const uint32_t record : {sr::kSessionRecord, static_cast<uint32_t>(0x100000000ull - kBytes)}) {
        SCOPED_TRACE(testing::Message() << std::hex << record);
        Fill(record, kBytes);
        EXPECT_EQ(Run(&sub_8214E608, record), record);
        for (uint32_t at = 0; at < kBytes; at += 4) {
            // Any offset not named below must keep the pattern. For example, the zeroed run covers
            // +8 to +64, while +68, +72 and +76 are left untouched.
            uint32_t expected = kPattern;
            if (at == 0) expected = 0xFFFFFFFFu;
            if (at == 4 || (at >= 8 && at < 68) || at == 84 || at == 88 || at == 136 || at == 140) expected = 0;
            if (at == 80) expected = 46;
            if (at == 120 || at == 124) expected = 1;
            EXPECT_EQ(Word(record + at), expected) << "+" << at;
        }
    }
    EXPECT_TRUE(calls_.empty());
}

TEST_F(StaticRecords, TheSessionDeleteEndsAPlatformSessionOnlyWhenThereIsOne) {
    struct Case {
        uint32_t handle;
        std::vector<Call> calls;
    };
    constexpr uint32_t kSession = 0x5E550017u;
    // A handle of 0 is treated as a real session and is both deleted and closed, so a plain test
    // for nonzero would be wrong here.
    const Case cases[] = {
        {0xFFFFFFFFu, {}},
        {kSession, {{"session delete", kSession, 0}, {"close", kSession, 0}}},
        {0, {{"session delete", 0, 0}, {"close", 0, 0}}},  // only -1 means none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.handle);
        calls_.clear();
        // Filled again for each case, because the run before it left -1 in the handle word.
        Fill(sr::kSessionRecord, 144);
        image_.Write<uint32_t>(sr::kSessionRecord, c.handle);
        Run(&sub_8214E678, sr::kSessionRecord);
        // The close's r4 is whatever the delete left; only its r3 matters.
        for (Call& call : calls_) {
            if (call.name == "close") call.r4 = 0;
        }
        EXPECT_EQ(calls_, c.calls);
        // The handle ends at -1 in every case, and the first case shows that a delete which finds
        // -1 makes no platform call.
        EXPECT_EQ(Word(sr::kSessionRecord), 0xFFFFFFFFu);
        EXPECT_EQ(Word(sr::kSessionRecord + 4), kPattern);
    }
}

TEST_F(StaticRecords, TheVoiceRecordsClearTakesItsFirstNineWordsOnly) {
    // The fill takes one extra word on each side of the record, hence the 8 bytes more.
    Fill(vo::kRecord - 4, vo::kBytes + 8);
    Run(&sub_8214F660, vo::kRecord);
    EXPECT_EQ(Word(vo::kRecord - 4), kPattern);
    for (uint32_t k = 0; k < 9; ++k) EXPECT_EQ(Word(vo::kRecord + 4 * k), 0u) << k;
    // Nine words are bytes 0 to 35, so the untouched part starts at +36. The bound of kBytes + 4
    // takes in the guard word just past the record.
    for (uint32_t at = 36; at < vo::kBytes + 4; at += 4) EXPECT_EQ(Word(vo::kRecord + at), kPattern) << at;
}

TEST_F(StaticRecords, TheVoiceReleaseReleasesAnEngineWhenThereIsOneAndAlwaysClosesItsHandle) {
    constexpr uint32_t kEngine = 0x4E000040u, kTable = 0x4E100000u, kHandle = 0x4800002Cu;
    // The engine's first word points to its function table, and slot 1 is at table + 4. A release
    // call through that slot lands on the address bound to the recorder.
    image_.Write<uint32_t>(kEngine, kTable);
    image_.Write<uint32_t>(kTable + 4, kEngineRelease);
    struct Case {
        uint32_t engine;
        std::vector<std::string> calls;
    };
    const Case cases[] = {{0, {"close"}}, {kEngine, {"engine release", "close"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.engine);
        calls_.clear();
        Fill(vo::kRecord, vo::kBytes);
        image_.Write<uint32_t>(vo::kRecord + vo::kEngine, c.engine);
        image_.Write<uint32_t>(vo::kRecord + vo::kHandle, kHandle);
        Run(&sub_8214F690, vo::kRecord);
        // Only names are compared, since r4 at these calls is not part of what is checked; r3 is
        // checked separately below.
        std::vector<std::string> names;
        for (const Call& call : calls_) names.push_back(call.name);
        EXPECT_EQ(names, c.calls);
        if (c.engine != 0) {
            EXPECT_EQ(calls_.front().r3, kEngine) << "the engine is its release's only argument";
        }
        EXPECT_EQ(calls_.back().r3, kHandle);
        // With the engine word at 0, another release would take the first case's path and not call
        // into the released engine again.
        EXPECT_EQ(Word(vo::kRecord + vo::kEngine), 0u);
        EXPECT_EQ(Word(vo::kRecord + vo::kHandle), kHandle) << "the handle word keeps its value";
        EXPECT_EQ(Word(vo::kRecord + 4), kPattern);
    }
}

}  // namespace
}  // namespace online_layer_test::static_records_unit

// The save-game object's own polls over a slot record ending at 2^32: the
// content block's polls through the host's overlapped-result query, the
// close's poll giving back only the handles it holds, and the file polls
// through a faked file result and last error and through the host's.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "records/save_game.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/stand_in.h"

// The platform's handle close, faked by the close's poll test.
QEL_TEST_STAND_IN(82294E20)

namespace save_polls_test {

namespace sg = save_game;
namespace sl = save_game::slot;
namespace pl = save_game::poll;
using test_support::FakeCallees;
using test_support::GuestImage;

constexpr uint32_t kObject = 0x40000000u;
constexpr uint32_t kSlot = static_cast<uint32_t>(0x100000000ull - sl::kSize);
constexpr uint32_t kHandleClose = 0x82294E20u;

struct World {
    World() {
        for (uint32_t w = 0; w < sl::kSize; w += 4) image.Write<uint32_t>(kSlot + w, 0xA0000000u + w);
        image.Write<uint32_t>(kSlot + sl::kFileHandle, sl::kNoFile);
        image.Write<uint32_t>(kSlot + sl::kFileEvent, 0);
    }
    int32_t Call(PPCFunc* f) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kObject;
        ctx.r4 = kSlot;
        ctx.r31 = 0x3131;
        ctx.r30 = 0x3030;
        f(ctx, image.base());
        EXPECT_EQ(ctx.r31, 0x3131u);
        EXPECT_EQ(ctx.r30, 0x3030u);
        EXPECT_EQ(static_cast<uint32_t>(ctx.r1), test_support::kStackTop - 0x100);
        return static_cast<int32_t>(static_cast<uint32_t>(ctx.r3));
    }
    std::vector<uint32_t> Snapshot() const {
        std::vector<uint32_t> words;
        for (uint32_t w = 0; w < sl::kSize; w += 4) words.push_back(image.Read<uint32_t>(kSlot + w));
        return words;
    }
    GuestImage image;
    FakeCallees fakes{image};
};

TEST(SavePolls, TheContentBlockPollsAnswerDoneRunningOrTheirError) {
    struct Poll {
        const char* name;
        PPCFunc* f;
        uint32_t block;
        int32_t error;
    };
    const Poll polls[] = {
        {"PollThumbnail", &sub_820A5190, sl::kOperationBlock, -9},
        {"PollDelete", &sub_820A5290, sl::kOperationBlock, -12},
        {"PollCheckDone", &sub_820A4C08, sl::kCheckBlock, -8},
    };
    struct Status {
        uint32_t status;
        int32_t answer;  // 1 done, 0 running, -1 the poll's error
    };
    const Status statuses[] = {{0, 1}, {996, 0}, {997, 0}, {1, -1}, {2, -1}, {13, -1}, {0x80070070u, -1}};
    for (const Poll& p : polls) {
        for (const Status& s : statuses) {
            World w;
            w.image.Write<uint32_t>(kSlot + p.block, s.status);
            // The other content block holds a status that would give another answer.
            const uint32_t other = p.block == sl::kCheckBlock ? sl::kOperationBlock : sl::kCheckBlock;
            w.image.Write<uint32_t>(kSlot + other, s.status == 0 ? 2u : 0u);
            const std::vector<uint32_t> before = w.Snapshot();
            EXPECT_EQ(w.Call(p.f), s.answer < 0 ? p.error : s.answer) << p.name << " " << s.status;
            EXPECT_EQ(w.Snapshot(), before) << p.name << " " << s.status;
        }
    }
}

TEST(SavePolls, TheClosePollGivesBackOnlyTheHandlesItHolds) {
    struct Case {
        uint32_t status, handle, event;
        int32_t answer;
        std::vector<uint32_t> closed;
    };
    const Case cases[] = {
        {0, sl::kNoFile, 0, 1, {}},
        {0, 0x11, 0x22, 1, {0x11, 0x22}},
        {0, 0, 0, 1, {0}},  // handle 0 is a handle; event 0 is none
        {2, 0x11, 0, -8, {0x11}},
        {0x80070070u, sl::kNoFile, 0x22, -8, {0x22}},
        {996, 0x11, 0x22, 0, {}},
        {997, 0x11, 0x22, 0, {}},
    };
    for (const Case& c : cases) {
        World w;
        w.fakes.BindBody(kHandleClose, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
        w.image.Write<uint32_t>(kSlot + sl::kOperationBlock, c.status);
        w.image.Write<uint32_t>(kSlot + sl::kCheckBlock, 2);
        w.image.Write<uint32_t>(kSlot + sl::kFileHandle, c.handle);
        w.image.Write<uint32_t>(kSlot + sl::kFileEvent, c.event);
        const std::vector<uint32_t> before = w.Snapshot();
        EXPECT_EQ(w.Call(&sub_820A5070), c.answer) << c.status << " " << c.handle;
        std::vector<uint32_t> closed;
        for (const auto& call : w.fakes.CallsTo(kHandleClose)) closed.push_back(static_cast<uint32_t>(call.at_entry.r3));
        EXPECT_EQ(closed, c.closed) << c.status << " " << c.handle;
        // The poll leaves the handle words as they were.
        EXPECT_EQ(w.Snapshot(), before) << c.status;
    }
}

TEST(SavePolls, TheFilePollsAskTheFileResultThenTheLastError) {
    struct Poll {
        const char* name;
        PPCFunc* f;
        int32_t error, device_full;
    };
    const Poll polls[] = {{"PollWrite", &sub_820A4E68, -9, -10}, {"PollRead", &sub_820A4FF8, -11, -11}};
    struct Case {
        uint32_t done;  // the file result's answer
        uint32_t last_error;
        int32_t answer;  // -1 the poll's error, -2 its full device's
    };
    const Case cases[] = {
        {1, 0, 1}, {0xFFFFFFFFu, 112, 1}, {0, 996, 0}, {0, 997, 0}, {0, 112, -2}, {0, 0, -1}, {0, 38, -1},
        {0, 0x80070070u, -1},
    };
    for (const Poll& p : polls) {
        for (const Case& c : cases) {
            World w;
            w.image.Write<uint32_t>(kSlot + sl::kFileHandle, 0x4D);
            w.fakes.Bind(pl::kFileResult, [&c](PPCContext& ctx, uint8_t*) { ctx.r3 = c.done; });
            w.fakes.Bind(pl::kLastError, [&c](PPCContext& ctx, uint8_t*) { ctx.r3 = c.last_error; });
            const std::vector<uint32_t> before = w.Snapshot();
            const int32_t want = c.answer == -1 ? p.error : c.answer == -2 ? p.device_full : c.answer;
            EXPECT_EQ(w.Call(p.f), want) << p.name << " " << c.done << " " << c.last_error;
            EXPECT_EQ(w.Snapshot(), before) << p.name;
            const auto asked = w.fakes.CallsTo(pl::kFileResult);
            ASSERT_EQ(asked.size(), 1u) << p.name;
            EXPECT_EQ(asked[0].at_entry.r3, 0x4Du);
            EXPECT_EQ(asked[0].at_entry.r4, kSlot + sl::kFileBlock);
            EXPECT_EQ(asked[0].at_entry.r5, kSlot + sl::kTransferred);
            EXPECT_EQ(asked[0].at_entry.r6, 0u) << "no waiting";
            EXPECT_EQ(w.fakes.CallsTo(pl::kLastError).size(), c.done != 0 ? 0u : 1u) << p.name;
        }
    }
}

// The file polls through the host's file result and last error, which answer
// from the file block as the host write and read leave it.
TEST(SavePolls, TheFilePollsAnswerFromTheHostsFileBlock) {
    struct Case {
        uint32_t status;
        int32_t write, read;
    };
    const Case cases[] = {
        {0, 1, 1}, {997, 0, 0}, {996, 0, 0}, {112, -10, -11}, {2, -9, -11}, {13, -9, -11}, {0x80070070u, -9, -11},
    };
    constexpr uint32_t kBytes = 129400;
    for (const Case& c : cases) {
        for (const bool write : {true, false}) {
            World w;
            w.image.PlaceInLookupTable(pl::kFileResult, &sub_82295F20);
            w.image.PlaceInLookupTable(pl::kLastError, &sub_82295F18);
            w.image.Write<uint32_t>(kSlot + sl::kFileBlock, c.status);
            w.image.Write<uint32_t>(kSlot + sl::kFileBlock + sg::block::kFileBytes, kBytes);
            std::vector<uint32_t> want = w.Snapshot();
            // Only a finished block gives its byte count.
            if (c.status == 0) want[sl::kTransferred / 4] = kBytes;
            EXPECT_EQ(w.Call(write ? &sub_820A4E68 : &sub_820A4FF8), write ? c.write : c.read)
                << (write ? "write " : "read ") << c.status;
            EXPECT_EQ(w.Snapshot(), want) << c.status;
        }
    }
}

// Asked directly: a pending block stays incomplete even when the caller would
// wait (nothing runs behind it), no byte count is stored for an unfinished one
// or without a word to take it, and the last error stays until the next query.
TEST(SavePolls, TheHostFileResultNeverWaitsAndKeepsTheLastError) {
    World w;
    const uint32_t block = kSlot + sl::kFileBlock, out = kSlot + sl::kTransferred;
    auto result = [&](uint32_t status, uint32_t bytes_word, uint32_t wait) {
        w.image.Write<uint32_t>(block, status);
        w.image.Write<uint32_t>(block + sg::block::kFileBytes, 0x1234);
        w.image.Write<uint32_t>(out, 0xCCCCCCCCu);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = 0x4D;
        ctx.r4 = block;
        ctx.r5 = bytes_word;
        ctx.r6 = wait;
        sub_82295F20(ctx, w.image.base());
        return static_cast<uint32_t>(ctx.r3);
    };
    auto last_error = [&] {
        PPCContext ctx = test_support::MakeContext();
        sub_82295F18(ctx, w.image.base());
        return static_cast<uint32_t>(ctx.r3);
    };
    EXPECT_EQ(result(997, out, 1), 0u);
    EXPECT_EQ(last_error(), 996u);
    EXPECT_EQ(w.image.Read<uint32_t>(out), 0xCCCCCCCCu);
    EXPECT_EQ(result(112, out, 0), 0u);
    EXPECT_EQ(last_error(), 112u);
    EXPECT_EQ(last_error(), 112u);
    EXPECT_EQ(w.image.Read<uint32_t>(out), 0xCCCCCCCCu);
    EXPECT_EQ(result(0, 0, 0), 1u);
    EXPECT_EQ(w.image.Read<uint32_t>(out), 0xCCCCCCCCu);
    EXPECT_EQ(last_error(), 112u) << "a finished block leaves the last error alone";
    EXPECT_EQ(result(0, out, 1), 1u);
    EXPECT_EQ(w.image.Read<uint32_t>(out), 0x1234u);
}

}  // namespace save_polls_test

// The load request: the new-request words; a start with a borrowed or an
// owned buffer, and the starts that queue nothing (no data, no buffer, a
// full queue) as a table; the completion for its own handle, another
// handle, and one arriving before the queueing call returned; marking data
// loaded; the cancel of queued (withdrawn or started), loaded, borrowed and
// idle requests, with a later completion changing nothing; the destructor's
// class tables and the deleting destructor by its flags; a request ending
// at 2^32. Both title-word sets.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "course_resources/course_world.h"
#include "game_data/orphan_reads.h"
#include "memory/native_heap.h"
#include "support/log_file_capture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace course_world;

// The error lines print this id in decimal, so the expected texts in kUnqueued spell out 23009.
// They also spell out kSize, 0x1840, as 6208. Changing either constant means changing those
// strings.
constexpr uint32_t kId = 23009;
constexpr uint32_t kSize = 0x1840;

// The search resumes one character after each hit, so overlapping matches count too. Callers
// compare the result with 1, which catches a repeated line as well as a missing one.
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class LoadRequests : public testing::TestWithParam<ConstantSet> {
protected:
    // The orphaned reads are kept outside World, so a fresh World does not reset them. A handle
    // left orphaned by one test would still be orphaned in the next, where the same handle numbers
    // come round again.
    void TearDown() override { game_data::orphan_reads::Clear(); }
    World w{GetParam()};

    // A request started for kId (kSize bytes) with the given buffer.
    void Start(uint32_t request, uint32_t buffer) {
        // The start asks the archive for the size while it runs, so the answer has to be in place
        // before the call.
        w.sizes[kId] = kSize;
        w.Run(&__imp__sub_820F0C90, request, kId, buffer, kCallback, kArgument);
    }
    // The handle comes first and the request last, the order in which the archive calls a
    // completion. The default data address is for tests where the place the read landed does not
    // matter.
    void Complete(uint32_t request, uint32_t handle, uint32_t data = 0x4A000000u, uint32_t size = kSize) {
        w.Run(&__imp__sub_820F0C20, handle, data, size, request);
    }
};

TEST_P(LoadRequests, ANewRequestHasTheNewRequestWordsAndNothingElse) {
    // Thirteen words are filled: two before the request, its nine (36 bytes) and two after. The
    // construction must overwrite the nine and leave the four outer ones, which are checked below
    // at -8, -4, +36 and +40.
    for (uint32_t at = kRequest - 8; at < kRequest + 44; at += 4) w.Put(at, 0xABABABABu);
    const PPCContext ctx = w.Run(&__imp__sub_820F0C50, kRequest);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kRequest);
    EXPECT_EQ(w.Request(kRequest), NewRequest()) << Describe(w.Request(kRequest));
    for (uint32_t at : {kRequest - 8, kRequest - 4, kRequest + 36, kRequest + 40}) EXPECT_EQ(w.Word(at), 0xABABABABu);
    EXPECT_TRUE(w.Log().empty());
}

TEST_P(LoadRequests, AStartWithABorrowedBufferQueuesTheReadIntoIt) {
    w.PutRequest(kRequest, NewRequest());
    Start(kRequest, kBuffer);
    // The request's own address is queued as the completion's user argument. That is how the
    // completion later finds the request it belongs to.
    EXPECT_EQ(w.Differs({Expect("size", fn::kResourceSize, {kId}, sites::kStartSize),
                         Expect("queue", fn::kResourceById, {kId, kBuffer, fn::kOnComplete, kRequest, 0, 0},
                                sites::kStartQueue)}),
              "");
    // The words run: class table, id, handle, state, buffer, size, owns, callback, argument. State
    // 1 is queued, and owns is 0 because the caller supplied the buffer.
    EXPECT_EQ(w.Request(kRequest),
              (RequestWords{lr::kVtableWord, kId, kFirstHandle, 1, kBuffer, kSize, 0, kCallback, kArgument}))
        << Describe(w.Request(kRequest));
}

TEST_P(LoadRequests, AStartWithoutABufferAllocatesPagesOfTheResourcesSize) {
    w.PutRequest(kRequest, NewRequest());
    Start(kRequest, 0);
    const RequestWords words = w.Request(kRequest);
    // The address is chosen by the page allocator, so it is read back from the request and used in
    // the expectations below. A zero here would make those meaningless, hence the ASSERT.
    ASSERT_NE(words.buffer, 0u);
    EXPECT_TRUE(memory::IsPages(words.buffer));
    EXPECT_EQ(
        w.Differs({Expect("size", fn::kResourceSize, {kId}, sites::kStartSize),
                   Expect("pages", fn::kVirtualAlloc, {0, kSize, cr::kAllocType, cr::kProtection}, sites::kStartAlloc),
                   Expect("queue", fn::kResourceById, {kId, words.buffer, fn::kOnComplete, kRequest, 0, 0},
                          sites::kStartQueue)}),
        "");
    EXPECT_EQ(words,
              (RequestWords{lr::kVtableWord, kId, kFirstHandle, 1, words.buffer, kSize, 1, kCallback, kArgument}))
        << Describe(words);
}

// Starts that queue nothing: the request stays in state 0 with no handle and
// no owned buffer, with one error line.
struct Unqueued {
    const char* name;
    // A buffer of 0 asks the start to allocate its own pages.
    uint32_t size, buffer;
    std::optional<uint32_t> alloc, queue;
    // These say whether the call is made, not whether it succeeds. NoPages has allocates true
    // although the allocation answers 0.
    bool allocates, queues;
    const char* line;
};

class Unqueueds : public testing::TestWithParam<std::tuple<ConstantSet, Unqueued>> {
protected:
    void TearDown() override { game_data::orphan_reads::Clear(); }
};

TEST_P(Unqueueds, LeaveTheRequestIdleWithOneLine) {
    const Unqueued c = std::get<1>(GetParam());
    World w{std::get<0>(GetParam())};
    // The capture has to exist before the start runs, or the error line would be missed.
    test_support::LogFileCapture log;
    w.sizes[kId] = c.size;
    w.alloc_answer = c.alloc;
    w.queue_answer = c.queue;
    w.PutRequest(kRequest, NewRequest());
    w.Run(&__imp__sub_820F0C90, kRequest, kId, c.buffer, kCallback, kArgument);
    const RequestWords words = w.Request(kRequest);
    EXPECT_EQ(words.state, 0u);
    EXPECT_EQ(words.handle, lr::kNone);
    EXPECT_EQ(w.LogOf(fn::kVirtualAlloc).size(), c.allocates ? 1u : 0u);
    EXPECT_EQ(w.LogOf(fn::kResourceById).size(), c.queues ? 1u : 0u);
    // The owns flag may stay set after a refused start, but then the buffer word must be 0. A flag
    // beside a stale address would let a later cancel free the pages a second time.
    if (words.owns != 0) { EXPECT_EQ(words.buffer, 0u) << "an owned buffer is given back"; }
    const std::string text = log.Text();
    EXPECT_EQ(Count(text, c.line), 1u) << text;
    // Counting the bare prefix as well shows that the expected line is the area's sole message,
    // with no second one in other words.
    EXPECT_EQ(Count(text, "course resources:"), 1u) << text;
}

// The rows follow the order of the start's steps. A size of 0 stops it before allocating, even
// with no buffer given; failed pages stop it before queueing; a full queue is met last, with or
// without pages to give back.
const Unqueued kUnqueued[] = {
    {"NoDataOwned", 0, 0, std::nullopt, std::nullopt, false, false, "resource 23009 has no data to read"},
    {"NoDataBorrowed", 0, kBuffer, std::nullopt, std::nullopt, false, false, "resource 23009 has no data to read"},
    {"NoPages", kSize, 0, 0u, std::nullopt, true, false, "no buffer for the 6208 bytes of resource 23009"},
    {"FullQueueOwned", kSize, 0, std::nullopt, lr::kNone, true, true, "the archive refused the read of resource 23009"},
    {"FullQueueBorrowed", kSize, kBuffer, std::nullopt, lr::kNone, false, true,
     "the archive refused the read of resource 23009"},
};

INSTANTIATE_TEST_SUITE_P(Cases, Unqueueds,
                         testing::Combine(testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                                          testing::ValuesIn(kUnqueued)),
                         CaseName<Unqueued>);

TEST_P(LoadRequests, AFullQueueGivesTheOwnedPagesBack) {
    w.queue_answer = lr::kNone;
    w.PutRequest(kRequest, NewRequest());
    Start(kRequest, 0);
    const auto allocs = w.LogOf(fn::kVirtualAlloc);
    ASSERT_EQ(allocs.size(), 1u);
    const auto frees = w.LogOf(fn::kVirtualFree);
    ASSERT_EQ(frees.size(), 1u);
    // The free is carried out on the real page heap, so the address passed to it must no longer
    // count as pages.
    EXPECT_FALSE(memory::IsPages(frees[0].r[0]));
    EXPECT_EQ(w.Request(kRequest).buffer, 0u);
}

TEST_P(LoadRequests, ACompletionOfItsHandleStoresStateTwoAndCallsTheCallback) {
    w.PutRequest(kRequest, NewRequest());
    Start(kRequest, kBuffer);
    // Drops the start's own size and queue calls, so that the comparison below sees just what the
    // completion does.
    w.ClearLog();
    Complete(kRequest, kFirstHandle, kBuffer, kSize);
    EXPECT_EQ(w.Request(kRequest).state, 2u);
    EXPECT_EQ(w.Differs({Expect("callback", kCallback, {kFirstHandle, kBuffer, kSize, kArgument},
                                sites::kOnCompleteCallback)}),
              "");
}

TEST_P(LoadRequests, ACompletionWithoutACallbackOnlyStoresTheState) {
    // The callback word is 0 while the argument is still set, so the test shows that it is the
    // callback word that decides whether a call is made.
    w.PutRequest(kRequest, {lr::kVtableWord, kId, 0x77, 1, kBuffer, kSize, 0, 0, kArgument});
    Complete(kRequest, 0x77);
    EXPECT_EQ(w.Request(kRequest), (RequestWords{lr::kVtableWord, kId, 0x77, 2, kBuffer, kSize, 0, 0, kArgument}));
    EXPECT_TRUE(w.Log().empty());
}

// A read that completes before the archive's queueing call has returned
// finds the handle word still waiting: the completion is the request's.
TEST_P(LoadRequests, AReadCompletingBeforeTheQueueingCallReturnedIsKept) {
    w.PutRequest(kRequest, NewRequest());
    // This stands in for the queueing call and runs the completion inside it, as a fast streaming
    // thread could. The start has not yet received a handle, so state, callback and argument must
    // already be stored by then.
    w.Fake(fn::kResourceById, [this](PPCContext& ctx, uint8_t* base) {
        const uint32_t request = static_cast<uint32_t>(ctx.r6);
        EXPECT_EQ(w.Request(request).state, 1u) << "queued before the read is";
        EXPECT_EQ(w.Request(request).callback, kCallback);
        // The nested completion gets its own registers and a stack 0x4000 bytes below the top, so
        // it does not disturb the start that is still in progress.
        PPCContext done = test_support::MakeContext(test_support::kStackTop - 0x4000);
        done.r3 = 0x99;
        done.r4 = static_cast<uint32_t>(ctx.r4);
        done.r5 = kSize;
        done.r6 = request;
        __imp__sub_820F0C20(done, base);
        // The start receives the same handle after the completion has finished. It must store 0x99
        // without writing state 1 again, which would leave a finished read looking queued for
        // good.
        ctx.r3 = 0x99;
    });
    Start(kRequest, kBuffer);
    EXPECT_EQ(w.Request(kRequest).state, 2u) << "not set back to queued";
    EXPECT_EQ(w.Request(kRequest).handle, 0x99u);
    EXPECT_EQ(w.LogOf(kCallback).size(), 1u);
}

TEST_P(LoadRequests, SetLoadedMarksDataInMemoryWithTheOwnsFlagGiven) {
    for (uint32_t owns : {0u, 1u}) {
        // The flag starts as the opposite of the one passed (owns 1 begins with 0), and the other
        // words hold distinct junk from 5 to 10. A word left unwritten therefore shows up in the
        // comparison.
        w.PutRequest(kRequest, {lr::kVtableWord, 5, 6, 1, 7, 8, 1 - owns, 9, 10});
        w.Run(&__imp__sub_820F0BF0, kRequest, kBuffer, owns);
        EXPECT_EQ(w.Request(kRequest), (RequestWords{lr::kVtableWord, lr::kNone, lr::kNone, 2, kBuffer, 0, owns, 0, 0}))
            << Describe(w.Request(kRequest));
    }
    EXPECT_TRUE(w.Log().empty());
}

// Cancel of each kind of request: the archive calls it makes, whether the
// buffer is freed, and the new-request words after it.
struct CancelCase {
    const char* name;
    uint32_t state, owns;
    // The archive's answer to the cancel: 1 means the read was withdrawn from the queue, 0 that it
    // had already started and will still land.
    uint32_t cancel_answer;
    // The archive is asked in state 1 alone. Pages are freed if owned and no read can still write
    // to them: withdrawn, or loaded in state 2. A started read is orphaned whether its buffer is
    // owned or borrowed.
    bool asks_archive, frees, orphans;
};

class Cancels : public testing::TestWithParam<std::tuple<ConstantSet, CancelCase>> {
protected:
    void TearDown() override { game_data::orphan_reads::Clear(); }
};

TEST_P(Cancels, GiveTheReadUpAndResetEveryWord) {
    const CancelCase c = std::get<1>(GetParam());
    World w{std::get<0>(GetParam())};
    // Pages are allocated for the borrowed rows too, though the request does not point at them.
    // The check on pages below then proves that a borrowed cancel frees nothing.
    const uint32_t pages = memory::AllocPages(kSize, 0);
    const uint32_t buffer = c.owns != 0 ? pages : kBuffer;
    constexpr uint32_t kHandle = 0x345;
    w.cancel_answer = c.cancel_answer;
    w.PutRequest(kRequest, {lr::kVtableWord, kId, kHandle, c.state, buffer, kSize, c.owns, kCallback, kArgument});
    w.Run(&__imp__sub_820F0D30, kRequest);
    EXPECT_EQ(w.Request(kRequest), NewRequest()) << Describe(w.Request(kRequest));
    std::vector<test_support::ExpectedCall> want;
    if (c.asks_archive) want.push_back(Expect("withdraw", fn::kArchiveCancel, {kHandle}, sites::kCancelArchive));
    if (c.frees) want.push_back(Expect("free", fn::kVirtualFree, {buffer, 0, cr::kRelease}, sites::kFreeBlockFree));
    EXPECT_EQ(w.Differs(want), "");
    EXPECT_EQ(memory::IsPages(pages), !c.frees);
    EXPECT_EQ(game_data::orphan_reads::IsOrphaned(kHandle), c.orphans);
    // A completion of the old handle, later, changes nothing.
    w.ClearLog();
    // The late completion still carries the address of the request, which is now idle. It must
    // neither move the state to 2 nor call the callback, since the owner has given the read up.
    w.Run(&__imp__sub_820F0C20, kHandle, buffer, kSize, kRequest);
    EXPECT_EQ(w.Request(kRequest), NewRequest());
    EXPECT_TRUE(w.Log().empty());
}

// IdleOwned has the owns flag set in state 0 and still expects no free: the flag alone does not
// make the buffer word an allocation.
const CancelCase kCancels[] = {
    {"QueuedOwnedWithdrawn", 1, 1, 1, true, true, false},
    {"QueuedOwnedStarted", 1, 1, 0, true, false, true},
    {"QueuedBorrowedWithdrawn", 1, 0, 1, true, false, false},
    {"QueuedBorrowedStarted", 1, 0, 0, true, false, true},
    {"LoadedOwned", 2, 1, 1, false, true, false},
    {"LoadedBorrowed", 2, 0, 1, false, false, false},
    {"IdleOwned", 0, 1, 1, false, false, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, Cancels,
                         testing::Combine(testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                                          testing::ValuesIn(kCancels)),
                         CaseName<CancelCase>);

TEST_P(LoadRequests, AStartedReadOrphanedByACancelFreesItsBufferWhenItLands) {
    w.PutRequest(kRequest, NewRequest());
    Start(kRequest, 0);
    // The handle and buffer are copied before the cancel, which resets both words in the request.
    const RequestWords started = w.Request(kRequest);
    w.cancel_answer = 0;
    w.Run(&__imp__sub_820F0D30, kRequest);
    EXPECT_TRUE(memory::IsPages(started.buffer)) << "the read still lands in it";
    // Once the request has forgotten the read, the orphan record is what still links the handle to
    // its buffer. The claim must hand back that address, or the pages could not be freed after the
    // read lands.
    const game_data::orphan_reads::Claim claim = game_data::orphan_reads::BeginCompletion(started.handle);
    EXPECT_TRUE(claim.orphaned);
    EXPECT_EQ(claim.buffer, started.buffer);
}

TEST_P(LoadRequests, TheDestructorCancelsUnderItsOwnTableAndPutsTheRootTableBack) {
    // The table word starts as a value that is neither class's, so both writes by the destructor
    // can be seen.
    w.PutRequest(kRequest, {0x11111111u, kId, 3, 2, kBuffer, kSize, 0, 0, 0});
    uint32_t seen = 0;
    // The class table is sampled at the moment of the cancel, because by the time the destructor
    // returns the root table has replaced it.
    w.Fake(fn::kCancel, [&](PPCContext& ctx, uint8_t*) { seen = w.Word(static_cast<uint32_t>(ctx.r3)); });
    w.Run(&__imp__sub_820F0DB8, kRequest);
    EXPECT_EQ(seen, lr::kVtableWord);
    EXPECT_EQ(w.Word(kRequest), cr::kRootVtableWord);
    EXPECT_EQ(w.Differs({Expect("cancel", fn::kCancel, {kRequest}, sites::kRequestDestructCancel)}), "");
}

TEST_P(LoadRequests, TheDeletingDestructorFreesByFlagBitZero) {
    // Flags 1 and 3 have bit 0 set and free the block; 0 and 2 do not, so bit 1 has no say. The
    // request is idle, so its cancel adds no archive or page call to the expected list.
    for (uint32_t flags : {0u, 1u, 2u, 3u}) {
        w.ClearLog();
        w.PutRequest(kRequest, NewRequest());
        const PPCContext ctx = w.Run(&__imp__sub_820F0E00, kRequest, flags);
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kRequest);
        std::vector<test_support::ExpectedCall> want;
        if ((flags & 1) != 0)
            want.push_back(Expect("delete", fn::kOperatorDelete, {kRequest}, sites::kRequestDeleteFree));
        EXPECT_EQ(w.Differs(want), "") << "flags " << flags;
        EXPECT_EQ(w.Word(kRequest), cr::kRootVtableWord);
    }
}

TEST_P(LoadRequests, ARequestEndingAtTheTopOfTheWindow) {
    // With nine words this is 0xFFFFFFDC. An end address computed in 32 bits wraps to 0 here, so
    // code that compares against address plus size would wrongly reject or skip the request.
    constexpr uint32_t kTop = 0xFFFFFFFFu - lr::kSize + 1;  // its last word ends at 2^32
    w.Run(&__imp__sub_820F0C50, kTop);
    EXPECT_EQ(w.Request(kTop), NewRequest());
    Start(kTop, 0);
    const RequestWords started = w.Request(kTop);
    EXPECT_EQ(started.state, 1u);
    // The argument is the last of the nine words, the one that touches 2^32.
    EXPECT_EQ(started.argument, kArgument);
    Complete(kTop, started.handle, started.buffer);
    EXPECT_EQ(w.Request(kTop).state, 2u);
    // The request is loaded by now and owns its pages, so this cancel takes the freeing path
    // without asking the archive.
    w.Run(&__imp__sub_820F0D30, kTop);
    EXPECT_EQ(w.Request(kTop), NewRequest());
    EXPECT_FALSE(memory::IsPages(started.buffer));
}

INSTANTIATE_TEST_SUITE_P(Sets, LoadRequests, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace

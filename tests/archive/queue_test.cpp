// The request queue without the streaming thread: the test steps it with
// Archive::NextRequest as the thread does and reads the slots.
#include "archive_fixture.h"

namespace archive_test {
namespace {
namespace QEL_TEST_UNIT {

// Drives the queue by hand, so each state between two steps can be checked without a race.
// Requests fill slots in the order they are made, which lets the tests name a slot by its index.
class QueueTest : public ArchiveTest {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        // Both tables get room for 100 ids, so the ids set below are in range. Ids from kSplitId
        // on go to the second table.
        SetCounts(100, 100);
        SetEntry(1, 3, 5000, 0);          // uncompressed
        SetEntry(2, 7, 900, 40000);       // compressed
        SetEntry(3, 9, 1200, 60000);      // compressed
        SetEntry(ar::kSplitId + 4, 2, 300, 0);
    }
    // Takes the slot the previous call returned, or 0 at the start, and returns the slot to work
    // on next, or 0 when nothing is left. Handing prev back is what finishes that slot's step, so
    // a test that drops it leaves the request outstanding.
    uint32_t Next(uint32_t prev) {
        ctx_.r3 = prev;
        sub_8209DD98(ctx_, image_.base());
        return static_cast<uint32_t>(ctx_.r3);
    }
    uint32_t Count() {
        sub_8209D7B0(ctx_, image_.base());
        return static_cast<uint32_t>(ctx_.r3);
    }
    // Returns 1 when the ticket is no longer outstanding, whether it was freed now or no slot held
    // it, and 0 when its read has started.
    uint32_t Cancel(uint32_t ticket) {
        ctx_.r3 = ticket;
        sub_8209DB20(ctx_, image_.base());
        return static_cast<uint32_t>(ctx_.r3);
    }
    uint32_t State(uint32_t slot) const { return Get(slot + ar::kState); }
};

TEST_F(QueueTest, RequestImageOfAnUncompressedResource) {
    const uint32_t ticket = Request(1, kDestinations, kCallback, 0x1234, 0, 0);
    const uint32_t slot = ar::SlotAddress(0);
    EXPECT_EQ(ticket, 0u);
    EXPECT_EQ(Get(slot + ar::kTicket), 0u);
    // 0x0800 marks a resource from the archive, where a loose file has 0x0200, and 0x4000 lets the
    // cancel-all call take the request.
    EXPECT_EQ(Get(slot + ar::kFlags), 0x4000u | 0x2000 | 0x0800 | 0x0020 | 0x0004);
    EXPECT_EQ(Get(slot + ar::kId), 1u);
    EXPECT_EQ(Get(slot + ar::kLooseName), 0u);
    // The index holds a sector and the slot holds bytes: sector 3 is position 6144.
    EXPECT_EQ(Get(slot + ar::kArchivePosition), 3u * 2048);
    EXPECT_EQ(Get(slot + ar::kSize), 5000u);  // no size argument: the stored size
    // Stays zero for an uncompressed resource; a compressed one keeps its packed size here and its
    // unpacked size in kSize.
    EXPECT_EQ(Get(slot + ar::kStoredSize), 0u);
    EXPECT_EQ(Get(slot + ar::kDestination), kDestinations);
    EXPECT_EQ(Get(slot + ar::kUser), 0x1234u);
    EXPECT_EQ(Get(slot + ar::kCallback), kCallback);
    EXPECT_EQ(Count(), 1u);
}

TEST_F(QueueTest, CompressedResourceIgnoresTheSizeArgument) {
    Request(2, kDestinations, 0, 0, 0x40, 77);
    const uint32_t slot = ar::SlotAddress(0);
    EXPECT_EQ(Get(slot + ar::kFlags), 0x4000u | 0x0800 | 0x0100 | 0x0080 | 0x0020 | 0x0004);
    // The unpacked size from the index, not the 77 passed in.
    EXPECT_EQ(Get(slot + ar::kSize), 40000u);
    EXPECT_EQ(Get(slot + ar::kStoredSize), 900u);
    EXPECT_EQ(Get(slot + ar::kLooseOffset), 0x40u);
}

TEST_F(QueueTest, SizeArgumentReplacesTheStoredSizeOfAnUncompressedResource) {
    Request(1, kDestinations, 0, 0, 0, 77);
    EXPECT_EQ(Get(ar::SlotAddress(0) + ar::kSize), 77u);
}

TEST_F(QueueTest, SplitIdPicksTheTable) {
    // The first table holds ids 0 to kSplitId - 1, so the two entries set here are the last of one
    // table and the first of the other.
    SetCounts(ar::kSplitId, 10);
    SetEntry(ar::kSplitId - 1, 11, 1, 0);
    SetEntry(ar::kSplitId, 12, 2, 0);
    // Entry 0 is skipped in both tables: id kSplitId - 1 is entry kSplitId of the first, and id
    // kSplitId is entry 1 of the second.
    EXPECT_EQ(Get(kTableArea1 + ar::kSplitId * 16), 11u);
    EXPECT_EQ(Get(kTableArea2 + 16), 12u);
    Request(ar::kSplitId - 1, kDestinations);
    Request(ar::kSplitId, kDestinations + 0x10000);
    EXPECT_EQ(Get(ar::SlotAddress(0) + ar::kArchivePosition), 11u * 2048);
    EXPECT_EQ(Get(ar::SlotAddress(1) + ar::kArchivePosition), 12u * 2048);
    ctx_.r3 = ar::kSplitId;
    sub_820A0678(ctx_, image_.base());
    // The size given back is the one the data has in memory: the stored 2 bytes here, and for the
    // compressed id 2 below its unpacked 40000 rather than its stored 900.
    EXPECT_EQ(static_cast<uint32_t>(ctx_.r3), 2u);
    ctx_.r3 = 2;
    sub_820A0678(ctx_, image_.base());
    EXPECT_EQ(static_cast<uint32_t>(ctx_.r3), 40000u);
}

TEST_F(QueueTest, LooseFileTableFirstMatchWinsAndEndsAtANullName) {
    constexpr uint32_t kNames = kScratch + 0x3000000;
    image_.WriteText(kNames, "game:\\a.bin");
    image_.WriteText(kNames + 0x20, "game:\\b.bin");
    // Each entry is an id and the address of a name. Id 1 is listed twice with different names to
    // show that the first is taken. Id 3 has a null name, which ends the table, so its second
    // entry is never reached and the lookup gives 0.
    Put(ar::kLooseTable, 9);
    Put(ar::kLooseTable + 4, kNames);
    Put(ar::kLooseTable + 8, 1);
    Put(ar::kLooseTable + 12, kNames);
    Put(ar::kLooseTable + 16, 1);
    Put(ar::kLooseTable + 20, kNames + 0x20);
    Put(ar::kLooseTable + 24, 3);
    Put(ar::kLooseTable + 28, 0);
    Put(ar::kLooseTable + 32, 3);  // past the end
    Put(ar::kLooseTable + 36, kNames);
    for (const auto& [id, name] : std::vector<std::pair<uint32_t, uint32_t>>{{1, kNames}, {9, kNames}, {3, 0}, {4, 0}}) {
        ctx_.r3 = id;
        sub_8209D8D8(ctx_, image_.base());
        EXPECT_EQ(static_cast<uint32_t>(ctx_.r3), name) << "id " << id;
    }
    Request(1, kDestinations);
    // The mask keeps the archive and loose file bits: a match in the loose table sets 0x0200 and
    // leaves 0x0800 clear, although id 1 also has an archive entry.
    EXPECT_EQ(Get(ar::SlotAddress(0) + ar::kFlags) & 0x0A00u, 0x0200u);
    EXPECT_EQ(Get(ar::SlotAddress(0) + ar::kLooseName), kNames);
}

TEST_F(QueueTest, LooseFileWalkIsBoundedWithoutAClosingEntry) {
    // Fills more entries than the walk may visit, each with another id and a name that is not
    // null, so only the limit can end the search for id 6.
    for (uint32_t n = 0; n < ar::kLooseWalkLimit + 4; ++n) {
        Put(ar::kLooseTable + 8 * n, 5);
        Put(ar::kLooseTable + 8 * n + 4, 0x1000);
    }
    ctx_.r3 = 6;
    sub_8209D8D8(ctx_, image_.base());
    EXPECT_EQ(static_cast<uint32_t>(ctx_.r3), 0u);
}

TEST_F(QueueTest, TicketsCountUpAndWrapBeforeTheLargest) {
    // Starts two tickets before the wrap: 0x7FFFFFFD and 0x7FFFFFFE are given out, 0x7FFFFFFF is
    // skipped and counting goes on at 0.
    Put(ar::kTicketCounter, 0x7FFFFFFD);
    EXPECT_EQ(Request(1, kDestinations), 0x7FFFFFFDu);
    EXPECT_EQ(Request(1, kDestinations), 0x7FFFFFFEu);
    EXPECT_EQ(Request(1, kDestinations), 0u);
    EXPECT_EQ(Request(1, kDestinations), 1u);
}

TEST_F(QueueTest, The961stOutstandingRequestIsRefused) {
    for (uint32_t n = 0; n < ar::kSlotCount; ++n) ASSERT_EQ(Request(1, kDestinations, 0), n);
    Request(1, kDestinations, 0);
    // Checks the whole 64-bit register, as a refusal is -1 extended to its full width. The
    // helper's 32-bit result would not show the upper half.
    EXPECT_EQ(ctx_.r3, 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(Count(), ar::kSlotCount);
}

TEST_F(QueueTest, CancelFreesAQueuedRequestAndRefusesAStartedOne) {
    const uint32_t a = Request(1, kDestinations, 0), b = Request(1, kDestinations + 0x4000, 0);
    // Selects slot 0 and starts its read, which is what separates a from b in the cancels that
    // follow.
    const uint32_t first = Next(0);
    EXPECT_EQ(first, ar::SlotAddress(0));
    EXPECT_EQ(Cancel(a), 0u);  // being read
    EXPECT_EQ(Cancel(b), 1u);
    EXPECT_EQ(Get(ar::SlotAddress(1) + ar::kTicket), ar::kFreeTicket);
    EXPECT_EQ(Cancel(12345), 1u);  // no slot holds it
    EXPECT_EQ(Count(), 1u);
}

TEST_F(QueueTest, CancelAllTakesOnlyQueuedCancellableRequests) {
    Request(1, kDestinations, 0);
    Request(1, kDestinations + 0x4000, 0);
    Request(1, kDestinations + 0x8000, 0);
    // Takes the cancellable bit from the third request. With slot 0 started by Next, only slot 1
    // is both queued and cancellable, so two requests remain.
    Put(ar::SlotAddress(2) + ar::kFlags, Get(ar::SlotAddress(2) + ar::kFlags) & ~0x4000u);
    Next(0);
    ctx_.r3 = 0;
    sub_8209DB90(ctx_, image_.base());
    EXPECT_EQ(Count(), 2u);
    EXPECT_EQ(Get(ar::SlotAddress(0) + ar::kTicket), 0u);
    EXPECT_EQ(Get(ar::SlotAddress(1) + ar::kTicket), ar::kFreeTicket);
    EXPECT_EQ(Get(ar::SlotAddress(2) + ar::kTicket), 2u);
}

TEST_F(QueueTest, HoldWithAnEmptyQueueReturnsAtOnce) {
    Hold();  // the hold semaphore is taken: a wait would never end
    EXPECT_EQ(Get(ar::kHoldFlag), 0u);
}

// One step of the queue: what the test asks for, then the slots it expects.
struct StepCase {
    const char* name;
    std::vector<uint32_t> ids;  // requested in this order
    // After each call of NextRequest: the returned slot index (-1 for 0),
    // the states of all requested slots and the callbacks so far.
    struct After {
        // Index of the slot, not its address; the test converts it before comparing.
        int returned;
        // One state for each requested slot, in request order. State 0 stands for a slot still
        // queued as well as for a freed one, so the callback count tells the two apart.
        std::vector<uint32_t> states;
        size_t callbacks;
    };
    std::vector<After> steps;
};

class QueueSteps : public QueueTest, public testing::WithParamInterface<StepCase> {};

TEST_P(QueueSteps, StatesFollowTheSteps) {
    const StepCase& c = GetParam();
    // Destinations lie 0x20000 (131072) bytes apart, more than the largest unpacked size of 60000.
    // No two requests share a buffer, so none has to wait for another's unpacking.
    for (size_t i = 0; i < c.ids.size(); ++i) Request(c.ids[i], kDestinations + static_cast<uint32_t>(i) * 0x20000);
    uint32_t prev = 0;
    for (size_t s = 0; s < c.steps.size(); ++s) {
        const auto& after = c.steps[s];
        // Each call finishes the step of the slot returned before it, so a state of 5 turns into 2
        // or 0 one call later.
        prev = Next(prev);
        SCOPED_TRACE("step " + std::to_string(s));
        EXPECT_EQ(prev, after.returned < 0 ? 0u : ar::SlotAddress(static_cast<uint32_t>(after.returned)));
        for (size_t i = 0; i < after.states.size(); ++i)
            EXPECT_EQ(State(ar::SlotAddress(static_cast<uint32_t>(i))), after.states[i]) << "slot " << i;
        EXPECT_EQ(Callbacks().size(), after.callbacks);
    }
}

constexpr uint32_t kFree = 0;  // a freed slot reads state 0
// State 5 is a read from the archive and 2 a compressed resource that is read but not yet
// unpacked. In TwoCompressedOverlap slot 0 is read first, then waits in state 2 while slot 1 is
// read. The third call returns slot 1 again for its unpacking, with slot 0 freed and one callback
// made, and the fourth returns 0 after the second callback. An uncompressed request needs no
// unpacking step, so in CompressedThenUncompressed both end in the same call.
INSTANTIATE_TEST_SUITE_P(
    Queue, QueueSteps,
    testing::Values(
        StepCase{"OneUncompressed", {1}, {{0, {5}, 0}, {-1, {kFree}, 1}}},
        StepCase{"OneFromTheSecondArchive", {ar::kSplitId + 4}, {{0, {5}, 0}, {-1, {kFree}, 1}}},
        StepCase{"OneCompressedUnpacksInAStepOfItsOwn", {2}, {{0, {5}, 0}, {0, {2}, 0}, {-1, {kFree}, 1}}},
        StepCase{"TwoCompressedOverlap", {2, 3}, {{0, {5, 0}, 0}, {1, {2, 5}, 0}, {1, {kFree, 2}, 1}, {-1, {kFree, kFree}, 2}}},
        StepCase{"CompressedThenUncompressed", {2, 1}, {{0, {5, 0}, 0}, {1, {2, 5}, 0}, {-1, {kFree, kFree}, 2}}},
        StepCase{"UncompressedThenCompressed", {1, 2}, {{0, {5, 0}, 0}, {1, {kFree, 5}, 1}, {1, {kFree, 2}, 1}, {-1, {kFree, kFree}, 2}}}),
    [](const testing::TestParamInfo<StepCase>& info) { return info.param.name; });

TEST_F(QueueTest, CompressedRequestsAlternateTheStagingBuffers) {
    Request(2, kDestinations);
    Request(3, kDestinations + 0x20000);
    // A compressed resource is read into a staging buffer and its real destination is kept aside
    // for the unpacking. Its 900 stored bytes round up to one sector, and the capacity is the
    // unpacked size.
    const uint32_t a = Next(0);
    EXPECT_EQ(Get(a + ar::kReadDestination), kStagingArea);
    EXPECT_EQ(Get(a + ar::kFinalDestination), kDestinations);
    EXPECT_EQ(Get(a + ar::kReadBytes), 900u);
    EXPECT_EQ(Get(a + ar::kReadSectors), 1u);
    EXPECT_EQ(Get(a + ar::kCapacity), 40000u);
    const uint32_t b = Next(a);
    // The second read must go to the other buffer, because the first still holds packed data. Slot
    // b carries a in kUnpackDue, so a is unpacked during b's step.
    EXPECT_EQ(Get(b + ar::kReadDestination), kStagingArea + ar::kStagingBytes);
    EXPECT_EQ(Get(b + ar::kUnpackDue), a);
}

TEST_F(QueueTest, RequestIntoTheBufferStillToBeUnpackedWaitsAStep) {
    Request(2, kDestinations);
    Request(1, kDestinations);  // same destination, uncompressed
    const uint32_t a = Next(0);
    // If both ran in one step, the unpacking of a could write over the data just read for the
    // second request. So a comes back alone, named as its own unpack, and slot 1 follows only
    // after that.
    EXPECT_EQ(Next(a), a);  // unpacked alone first
    EXPECT_EQ(Get(a + ar::kUnpackDue), a);
    EXPECT_EQ(Next(a), ar::SlotAddress(1));
}

// The read state chosen for a request's flags.
struct FlagCase {
    const char* name;
    uint32_t flags;
    uint32_t state;
};

class PrepareStates : public QueueTest, public testing::WithParamInterface<FlagCase> {};

TEST_P(PrepareStates, FlagsChooseTheState) {
    // Slot 5 is filled by hand without a request, as the choice needs only the flags and the
    // selected state.
    const uint32_t slot = ar::SlotAddress(5);
    Put(slot + ar::kFlags, GetParam().flags);
    Put(slot + ar::kState, ar::kSelected);
    ctx_.r3 = slot;
    sub_8209D490(ctx_, image_.base());
    EXPECT_EQ(State(slot), GetParam().state);
}

// Bits override one another: 0x0800 with 0x0020 gives 5, but adding 0x0008 gives 3. With 0x0010
// the source decides, 4 for the archive bit 0x0800 and 3 for the loose bit 0x0200. With no source
// bit, 0x0004 alone gives 1.
INSTANTIATE_TEST_SUITE_P(Queue, PrepareStates,
                         testing::Values(FlagCase{"Archived", 0x4824, 5}, FlagCase{"Loose", 0x4224, 7},
                                         FlagCase{"Flag0400", 0x0420, 7}, FlagCase{"NoAlloc", 0x1020, 6},
                                         FlagCase{"Flag0008", 0x0828, 3}, FlagCase{"Flag0010Archived", 0x0810, 4},
                                         FlagCase{"Flag0010Loose", 0x0210, 3}, FlagCase{"Flag0040Loose", 0x0240, 8},
                                         FlagCase{"NothingToRead", 0x0004, 1}),
                         [](const testing::TestParamInfo<FlagCase>& info) { return info.param.name; });

TEST_F(QueueTest, PrepareLeavesARequestThatIsNotSelected) {
    const uint32_t slot = ar::SlotAddress(5);
    // The same flags give state 5 in the Archived case, so it is the state alone that keeps the
    // slot unchanged here.
    Put(slot + ar::kFlags, 0x4824);
    Put(slot + ar::kState, ar::kPending);
    ctx_.r3 = slot;
    sub_8209D490(ctx_, image_.base());
    EXPECT_EQ(State(slot), 2u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace archive_test

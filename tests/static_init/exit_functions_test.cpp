// The exit-time functions on their own: what each leaves, and the order in
// which those over arrays and map sets take their elements, last first.
#include <string>
#include <vector>

#include "c_runtime/flags.h"
#include "records/racer_snapshots.h"
#include "records/static_init.h"
#include "startup_fixture.h"
#include "records/camera_pass.h"

namespace static_init_test {
namespace {
namespace QEL_TEST_UNIT {

namespace si = static_init;

// Calls exit-time functions one by one on memory prepared by the test, then checks the recorded
// calls and the words left behind. For arrays, the expected list is built from the highest index
// down and compared as a whole, so a missing, extra or misplaced call fails. For blocks and
// strings, a pointer is planted first and the list of freed blocks shows whether it was released.
// Memory is usually filled with a dirt pattern beforehand, which tells a written word from an
// untouched one.
TEST_F(StartupTest, RequestSlotsAreResetLastSlotFirst) {
    Run(&sub_825DAD38);
    std::vector<uint32_t> expected;
    // The test comes before the decrement, so the body sees kRequestSlotCount - 1 down to 0 and
    // the unsigned index never wraps inside it.
    for (uint32_t i = si::kRequestSlotCount; i-- > 0;) expected.push_back(si::kRequestSlots + si::kRequestSlotSize * i);
    EXPECT_EQ(ObjectsOf(kResetBaseTable), expected);
}

TEST_F(StartupTest, CameraPassesAreTornDownLastPassFirst) {
    // The native runtime is switched off and the fake bound before the run, since the checks read
    // the iterator calls from that fake.
    FLAGS_native_c_runtime_storage_().set(false);
    fakes_.BindBody(kVectorDestruct);
    // The dirt makes the table word checked at the end proof of a write by the exit function.
    Fill(camera_pass::kPasses, camera_pass::kRecordSize * camera_pass::kCount);
    Run(&sub_825DAD98);

    const auto calls = fakes_.CallsTo(kVectorDestruct);
    ASSERT_EQ(calls.size(), camera_pass::kCount);
    for (uint32_t n = 0; n < calls.size(); ++n) {
        // Call 0 belongs to pass kCount - 1 and the final call to pass 0.
        const uint32_t pass = camera_pass::kPasses + camera_pass::kRecordSize * (camera_pass::kCount - 1 - n);
        // The iterator takes the array, the element size, the count and the destructor in r3 to
        // r6: here four 16-byte elements at +304, ending at +368.
        EXPECT_EQ(calls[n].at_entry.r3, pass + 304u) << n;
        EXPECT_EQ(calls[n].at_entry.r4, 16u);
        EXPECT_EQ(calls[n].at_entry.r5, 4u);
        EXPECT_EQ(calls[n].at_entry.r6, 0x82106540u) << "the empty destructor";
        EXPECT_EQ(Read<uint32_t>(pass), library_camera::kVtable);
    }
}

TEST_F(StartupTest, SceneRecordsAreTornDownLastRecordFirst) {
    FLAGS_native_c_runtime_storage_().set(false);
    fakes_.BindBody(kVectorDestruct);
    Run(&sub_825DAE28);
    std::vector<uint32_t> expected;
    // The first address expected is 64 x 44 = 2816 bytes past the start, the last one the start
    // itself.
    for (uint32_t i = 45; i-- > 0;) expected.push_back(si::kSceneRecords + 64 * i);
    EXPECT_EQ(ObjectsOf(kVectorDestruct), expected);
}

TEST_F(StartupTest, TheOrderedMapsAreDestroyedLastMapFirst) {
    Run(&sub_825DB0A0);
    // The reverse of the order in which the start-up walk constructs these four maps.
    EXPECT_EQ(ObjectsOf(kOrderedMapDestruct), (std::vector<uint32_t>{0x826C7814, 0x826C7808, 0x826C77FC, 0x826C77F0}));
}

TEST_F(StartupTest, TheStreamingThreadGetsItsBaseTablesBack) {
    // Covers all three table words and the word at +8, which must still hold the dirt afterwards.
    Fill(si::kStreamingThread, 32);
    Run(&sub_825DAD08);
    EXPECT_EQ(Read<uint32_t>(si::kStreamingThread), 0x82000EB8u);
    EXPECT_EQ(Read<uint32_t>(si::kStreamingThread + 4), 0x82000AB4u);
    EXPECT_EQ(Read<uint32_t>(si::kStreamingThread + 24), 0x82000ABCu);
    EXPECT_EQ(Read<uint32_t>(si::kStreamingThread + 8), 0xCDCDCDCDu);
}

TEST_F(StartupTest, TheOnlineRecordsAreHandedToTheirReleases) {
    Run(&sub_825DB030);
    Run(&sub_825DB040);
    EXPECT_EQ(ObjectsOf(kOnlineSessionDelete), std::vector<uint32_t>{si::kOnlineSession});
    EXPECT_EQ(ObjectsOf(kOnlineStateRelease), std::vector<uint32_t>{si::kOnlineState});
}

// The two snapshot objects' exit functions: RacerSnapshots::Destroy on each,
// which hands every block's four 96-byte wheel track records (block +224)
// to the vector destructor iterator with the empty destructor, block 6
// first; that destructor is empty, so with the runtime's own iterator not
// one byte of the object changes.
struct SnapshotExit {
    const char* name;
    PPCFunc* exit_function;
    uint32_t object;
};

constexpr uint32_t kBlockWheelTracks = 224;
constexpr uint32_t kEmptyDestructor = 0x82106540u;

const SnapshotExit kSnapshotExits[] = {
    {"FirstObject", &sub_825DB170, si::kSnapshotsA},
    {"SecondObject", &sub_825DB1B0, si::kSnapshotsB},
};

class SnapshotExits : public StartupTest, public testing::WithParamInterface<SnapshotExit> {};

TEST_P(SnapshotExits, HandEachBlocksWheelTracksToTheIteratorLastBlockFirst) {
    const SnapshotExit& exit = GetParam();
    FLAGS_native_c_runtime_storage_().set(false);  // the fixture puts it back
    fakes_.BindBody(kVectorDestruct);
    Run(exit.exit_function);

    const auto calls = fakes_.CallsTo(kVectorDestruct);
    // Has to stop the test on a mismatch: with more than seven calls, 6 - n below would wrap
    // around.
    ASSERT_EQ(calls.size(), 7u);
    for (uint32_t n = 0; n < calls.size(); ++n) {
        const uint32_t block = racer_snapshots::Block(exit.object, 6 - n);
        EXPECT_EQ(calls[n].at_entry.r3, block + kBlockWheelTracks) << n;
        EXPECT_EQ(calls[n].at_entry.r4, 96u);
        EXPECT_EQ(calls[n].at_entry.r5, 4u);
        EXPECT_EQ(calls[n].at_entry.r6, kEmptyDestructor);
    }
}

TEST_P(SnapshotExits, ChangeNoByteOfTheObject) {
    const SnapshotExit& exit = GetParam();
    // With the native runtime on, the iterator really runs over the records, where the test above
    // only records its calls.
    FLAGS_native_c_runtime_storage_().set(true);
    // Seven is odd, so the pattern takes all 256 byte values before it repeats; byte 37 holds 259
    // - 256 = 3. A cleared range or a copy from a nearby offset therefore shows.
    for (uint32_t at = 0; at < racer_snapshots::kSize; ++at)
        Write<uint8_t>(exit.object + at, static_cast<uint8_t>(at * 7));
    Run(exit.exit_function);
    for (uint32_t at = 0; at < racer_snapshots::kSize; ++at)
        ASSERT_EQ(Read<uint8_t>(exit.object + at), static_cast<uint8_t>(at * 7)) << " +" << at;
}

INSTANTIATE_TEST_SUITE_P(StaticInit, SnapshotExits, testing::ValuesIn(kSnapshotExits),
                         [](const testing::TestParamInfo<SnapshotExit>& info) { return std::string(info.param.name); });

// Releases that free a block only when there is one.
struct ReleaseCase {
    const char* name;
    PPCFunc* exit_function;
    uint32_t pointer_word;                             // where the block pointer lies
    uint32_t block;                                    // 0: none
    // Full addresses, not offsets; an empty list leaves the freed blocks as the only check.
    std::vector<std::pair<uint32_t, uint32_t>> after;  // address, word
};

// A nonzero address that is planted as the block pointer and then looked for among the freed
// blocks.
constexpr uint32_t kBlock = 0x40200000u;

// Each function appears with a block and without one, and the words it must clear are the same in
// both cases.
const ReleaseCase kReleases[] = {
    {"UiMoviesBlock", &sub_825DAF18, si::kUiMoviesTable, kBlock, {}},
    {"UiMoviesWithoutBlock", &sub_825DAF18, si::kUiMoviesTable, 0, {}},
    {"OnlineVector",
     &sub_825DB050,
     si::kOnlineVector + 4,
     kBlock,
     {{si::kOnlineVector + 4, 0}, {si::kOnlineVector + 8, 0}, {si::kOnlineVector + 12, 0}}},
    {"EmptyOnlineVector",
     &sub_825DB050,
     si::kOnlineVector + 4,
     0,
     {{si::kOnlineVector + 4, 0}, {si::kOnlineVector + 8, 0}, {si::kOnlineVector + 12, 0}}},
    {"DeferredFreeListHead", &sub_825DB2E0, si::kDeferredFreeList + 4, kBlock, {{si::kDeferredFreeList + 4, 0}}},
    {"DeferredFreeListWithoutHead", &sub_825DB2E0, si::kDeferredFreeList + 4, 0, {{si::kDeferredFreeList + 4, 0}}},
};

class Releases : public StartupTest, public testing::WithParamInterface<ReleaseCase> {};

TEST_P(Releases, FreeOnlyWhatIsThere) {
    const ReleaseCase& release = GetParam();
    // Starts one word before the pointer, so for the online vector it dirties +0 to +15 and with
    // it all three words that must become zero. The pointer is written afterwards, or the fill
    // would overwrite it.
    Fill(release.pointer_word - 4, 16);
    Write<uint32_t>(release.pointer_word, release.block);
    Run(release.exit_function);
    EXPECT_EQ(Freed(), release.block ? std::vector<uint32_t>{release.block} : std::vector<uint32_t>{});
    for (const auto& [address, word] : release.after) EXPECT_EQ(Read<uint32_t>(address), word) << std::hex << address;
}

INSTANTIATE_TEST_SUITE_P(StaticInit, Releases, testing::ValuesIn(kReleases),
                         [](const testing::TestParamInfo<ReleaseCase>& info) { return std::string(info.param.name); });

TEST_F(StartupTest, TheDeferredFreeListIsClearedBeforeItsHeadIsFreed) {
    Write<uint32_t>(si::kDeferredFreeList + 4, kBlock);
    // Both fakes append to this one list, which shows the order between two different functions;
    // their separate call records would not be compared here.
    std::vector<std::string> order;
    fakes_.Bind(kPtrListClear, [&](PPCContext& ctx, uint8_t*) {
        // The clear receives the list object itself, not the head node stored at +4.
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), si::kDeferredFreeList);
        order.push_back("clear");
    });
    fakes_.BindBody(si::kFree, [&](PPCContext&, uint8_t*) { order.push_back("free"); });
    Run(&sub_825DB2E0);
    EXPECT_EQ(order, (std::vector<std::string>{"clear", "free"}));
}

TEST_F(StartupTest, WithoutAHeadTheDeferredFreeListIsNotCleared) {
    // A zero head is what the initialiser leaves when its allocation fails, so the exit function
    // has to cope with it.
    Write<uint32_t>(si::kDeferredFreeList + 4, 0);
    Run(&sub_825DB2E0);
    EXPECT_TRUE(fakes_.CallsTo(kPtrListClear).empty());
}

// The archive's strings: a heap block (capacity 16 or more) is freed, an
// inline buffer is not; either way the string is left empty and inline.
struct StringCase {
    const char* name;
    PPCFunc* exit_function;
    uint32_t string;
    uint32_t capacity;
};

// 16 and 15 are the two sides of the limit: an inline buffer of 16 bytes holds 15 characters and
// the terminator.
const StringCase kStrings[] = {
    {"NameOnTheHeap", &sub_825DB328, si::kArchiveName, 16},
    {"NameInline", &sub_825DB328, si::kArchiveName, 15},
    {"PrefixOnTheHeap", &sub_825DB380, si::kArchivePrefix, 40},
    {"PrefixInline", &sub_825DB380, si::kArchivePrefix, 15},
};

class StringReleases : public StartupTest, public testing::WithParamInterface<StringCase> {};

TEST_P(StringReleases, LeaveTheStringEmptyAndInline) {
    const StringCase& s = GetParam();
    Fill(s.string, 28);
    // The pointer is planted in the inline cases too, where these bytes are text, so a wrong free
    // would appear as kBlock.
    Write<uint32_t>(s.string + si::kStringBuffer, kBlock);
    // Any nonzero length will do; it makes the reset to 0 visible.
    Write<uint32_t>(s.string + si::kStringLength, 12);
    Write<uint32_t>(s.string + si::kStringCapacity, s.capacity);
    Run(s.exit_function);
    EXPECT_EQ(Freed(), s.capacity >= 16 ? std::vector<uint32_t>{kBlock} : std::vector<uint32_t>{});
    EXPECT_EQ(Read<uint32_t>(s.string + si::kStringCapacity), 15u);
    EXPECT_EQ(Read<uint32_t>(s.string + si::kStringLength), 0u);
    // One zero byte at the start of the buffer is enough to terminate the empty string.
    EXPECT_EQ(Read<uint8_t>(s.string + si::kStringBuffer), 0u);
}

INSTANTIATE_TEST_SUITE_P(StaticInit, StringReleases, testing::ValuesIn(kStrings),
                         [](const testing::TestParamInfo<StringCase>& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace static_init_test

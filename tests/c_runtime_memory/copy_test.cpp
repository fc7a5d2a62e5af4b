/*
 * Checks the copy routines at several levels: the range-checked host copies, the guest entry
 * points that choose between a host copy and the translated routine, and the two forms run against
 * each other. Guest memory shows the same bytes through more than one view, so ranges far apart in
 * number can still overlap, and many of the expected choices turn on that. A body bound in the
 * fakes at a routine's address stands in for the translated code, and the log of its calls shows
 * which path ran and with which registers. Switches turn the native paths on or off for a test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <ostream>
#include <string>
#include <tuple>

#include "c_runtime/flags.h"
#include "c_runtime/mem_functions.h"
#include "c_runtime/mem_overrides.h"
#include "c_runtime/mem_wide_bytes.h"
#include "memory_fixture.h"
#include "support/differential.h"

namespace {
namespace QEL_TEST_UNIT {

using memory_tests::CaseName;
using memory_tests::kA;
using memory_tests::kB;
using memory_tests::MemoryTest;
using memory_tests::SwitchSetting;

// The same addresses appear in the names of the sub_ entry points. Here they are keys for the
// fakes: BindBody sets what runs on a hand-over, and CallsTo tells whether one took place.
constexpr uint32_t kMemcpy = 0x825A7410;
constexpr uint32_t kCopyForward = 0x825A7830;
constexpr uint32_t kMemmove = 0x825AA840;
constexpr uint32_t kMemcpyS = 0x825A7270;

// The bytes 1, 2, 3 ... as they stood before a copy.
std::vector<uint8_t> Original(uint32_t count, uint8_t first = 1) {
    // Built from the count instead of read back from the source, since an overlapping move changes
    // the source as well.
    std::vector<uint8_t> out(count);
    std::iota(out.begin(), out.end(), first);
    return out;
}

struct CheckedCopyCase {
    const char* name;
    uint32_t destination, source, length;
    // Both the expected return value and whether the destination changes.
    bool copies;
};

class CheckedCopy : public MemoryTest, public testing::WithParamInterface<CheckedCopyCase> {};

TEST_P(CheckedCopy, CopiesOnlyRangesThatStayInTheirViewsAndCannotShare) {
    const auto& c = GetParam();
    Pattern(c.source, c.length);
    // The pattern starts with 1, so 0xEE makes the first destination byte differ from it and a
    // copy that should have been refused shows up. It must be written before the bytes are saved,
    // and after the pattern, which may cover the destination.
    image_.Write<uint8_t>(c.destination, 0xEE);
    const auto before = Bytes(c.destination, c.length);
    EXPECT_EQ(c_runtime::Memcpy(image_.base(), c.destination, c.source, c.length), c.copies);
    EXPECT_EQ(Bytes(c.destination, c.length), c.copies ? Original(c.length) : before);
}

// 0x92000010 is another name for 0x82000010, which lies inside the 32 source bytes from
// 0x82000000. The range from 0x7FFFFFF0 would end at 0x80000010, beyond its view.
INSTANTIATE_TEST_SUITE_P(
    Ranges, CheckedCopy,
    testing::Values(CheckedCopyCase{"ApartInOneView", kA, kB, 64, true},
                    CheckedCopyCase{"FromTheImageToScratch", kA, 0x82000000, 64, true},
                    CheckedCopyCase{"OverlappingInOneView", kA + 8, kA, 64, false},
                    CheckedCopyCase{"ThroughAnAliasedView", 0x92000010, 0x82000000, 32, false},
                    CheckedCopyCase{"LeavingItsView", 0x7FFFFFF0, kA, 32, false}),
    CaseName<CheckedCopyCase>);

TEST_F(MemoryTest, ACheckedCopyOfNothingSucceedsAndWritesNothing) {
    image_.Write<uint32_t>(kA, 0x01020304);
    // With a length of zero the addresses do not matter, not even a source on the last byte below
    // 0x80000000.
    EXPECT_TRUE(c_runtime::Memcpy(image_.base(), kA, 0x7FFFFFFF, 0));
    EXPECT_TRUE(c_runtime::MemmoveDown(image_.base(), kA, 0x7FFFFFFF, 0));
    EXPECT_EQ(image_.Read<uint32_t>(kA), 0x01020304u);
}

TEST_F(MemoryTest, MoveDownMovesOverlappingBytesWithinOneView) {
    Pattern(kA, 32);
    // The last 16 source bytes are the first 16 destination bytes. A plain ascending copy would
    // overwrite them before reading them and leave 1 to 16 twice instead of 1 to 32.
    EXPECT_TRUE(c_runtime::MemmoveDown(image_.base(), kA + 16, kA, 32));
    EXPECT_EQ(Bytes(kA + 16, 32), Original(32));
}

// The two views are far apart as host addresses, so a host move could not see the overlap and
// might choose the wrong direction. Such a pair has to be refused before any byte is written.
TEST_F(MemoryTest, MoveDownRefusesRangesSharedThroughTwoViews) {
    Pattern(0x82000000, 32);
    const auto before = Bytes(0x92000010, 32);
    EXPECT_FALSE(c_runtime::MemmoveDown(image_.base(), 0x92000010, 0x82000000, 32));
    EXPECT_EQ(Bytes(0x92000010, 32), before);
    EXPECT_FALSE(c_runtime::MemmoveDown(image_.base(), kA, 0x7FFFFFF0, 32)) << "a source leaving its view";
}

// The title's memcpy.
TEST_F(MemoryTest, MemcpyOfNothingSucceedsNativelyWhereverItPoints) {
    SwitchSetting on(FLAGS_native_memcpy_storage_(), true);
    // With a body bound, a hand-over would be logged, so the empty log at the end proves the
    // native path.
    fakes_.BindBody(kMemcpy);
    image_.Write<uint32_t>(kA, 0x01020304);
    Call(&sub_825A7410, {kA, kA, 0});
    Call(&sub_825A7410, {0x92000000 + kA, 0x82000000 + kA, 0});  // one byte through two views
    // This source would leave guest memory with its second byte, yet a count of zero must not send
    // the call to the translated routine.
    Call(&sub_825A7410, {kA, 0xFFFFFFFF, 0});
    EXPECT_EQ(image_.Read<uint32_t>(kA), 0x01020304u);
    EXPECT_EQ(ctx_.r3, kA);
    EXPECT_TRUE(fakes_.CallsTo(kMemcpy).empty());
}

// r3 is both the first argument and the return value, so the native path must leave it as it came.
TEST_F(MemoryTest, MemcpyCopiesNativelyAndKeepsTheDestinationInR3) {
    SwitchSetting on(FLAGS_native_memcpy_storage_(), true);
    fakes_.BindBody(kMemcpy);
    Pattern(kB, 100);
    Call(&sub_825A7410, {kA, kB, 100});
    EXPECT_EQ(Bytes(kA, 100), Original(100));
    EXPECT_EQ(ctx_.r3, kA);
    EXPECT_TRUE(fakes_.CallsTo(kMemcpy).empty());
}

struct TranslatedMemcpyCase {
    const char* name;
    bool native_memcpy;
    uint32_t destination, source, count;
};

class MemcpyRunsTranslated : public MemoryTest, public testing::WithParamInterface<TranslatedMemcpyCase> {};

TEST_P(MemcpyRunsTranslated, WithTheContextAsItCame) {
    const auto& c = GetParam();
    SwitchSetting memcpy_switch(FLAGS_native_memcpy_storage_(), c.native_memcpy);
    fakes_.BindBody(kMemcpy);
    Pattern(c.source, 16);
    // Saved after the pattern is written, because in the overlapping cases the pattern covers part
    // of the destination.
    const auto before = Bytes(c.destination, 16);
    // A recognisable return address: the translated routine must see the caller's own, as if it
    // had been called directly.
    ctx_.lr = 0x82345678;
    Call(&sub_825A7410, {c.destination, c.source, c.count});
    const auto calls = fakes_.CallsTo(kMemcpy);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].at_entry.r3, c.destination);
    EXPECT_EQ(calls[0].at_entry.r4, c.source);
    EXPECT_EQ(calls[0].at_entry.r5, c.count);
    EXPECT_EQ(calls[0].at_entry.lr, 0x82345678u);
    // The bound body writes nothing, so any change here would come from a native copy begun before
    // the hand-over.
    EXPECT_EQ(Bytes(c.destination, 16), before) << "nothing copied natively";
}

// In the alias case 0x92000000 stands for 0x82000000, so the ranges share 8 bytes. In the last two
// cases source and destination have the same top byte, yet 0xFFFFFFF0 + 32 passes the end of the
// 32-bit space and 0x7EFFFFF8 + 16 passes the view's end at 0x7F000000. Equal top bytes therefore
// do not settle the matter; the ends must be tested too.
INSTANTIATE_TEST_SUITE_P(
    Cases, MemcpyRunsTranslated,
    testing::Values(TranslatedMemcpyCase{"SwitchOff", false, kA, kB, 16},
                    TranslatedMemcpyCase{"Overlapping", true, kA + 4, kA, 16},
                    TranslatedMemcpyCase{"SharedThroughAnAlias", true, 0x92000000, 0x82000008, 16},
                    // Both starting in one 16 MiB granule, the destination leaving its view.
                    TranslatedMemcpyCase{"PastTheTopFromOneGranule", true, 0xFFFFFFF0, 0xFFFF0000, 32},
                    TranslatedMemcpyCase{"IntoTheNextViewFromOneGranule", true, 0x7EFFFFF8, 0x7EFF0000, 16}),
    CaseName<TranslatedMemcpyCase>);

// Where the ranges end, each way: a host copy exactly when both ranges stay
// in their views and share no byte, through either entry the loader may bind
// memcpy to.
struct RangeEdgeCase {
    const char* name;
    uint32_t destination, source, count;
    bool host_copy;
};

// GoogleTest finds this by name when it prints a parameter; without it the struct would be printed
// as raw bytes.
void PrintTo(const RangeEdgeCase& c, std::ostream* out) { *out << c.name; }

// The bool selects the entry point, with or without wide moves, so both are held to the same table
// of edges.
class MemcpyRangeEdges : public MemoryTest, public testing::WithParamInterface<std::tuple<bool, RangeEdgeCase>> {
protected:
    void SetUp() override {
        // The wide entry uses instructions that such a processor cannot run. A skip in SetUp also
        // keeps the test body from running.
        if (Wide() && !c_runtime::HostHasWideMoves()) GTEST_SKIP() << "this processor has no 32-byte moves";
    }
    static bool Wide() { return std::get<0>(GetParam()); }
    static const RangeEdgeCase& Case() { return std::get<1>(GetParam()); }
};

TEST_P(MemcpyRangeEdges, CopyOnTheHostExactlyWhereNoByteIsShared) {
    const RangeEdgeCase& c = Case();
    SwitchSetting on(FLAGS_native_memcpy_storage_(), true);
    fakes_.BindBody(kMemcpy);
    // One case has a count of 0xFFFFFFFF, so only the first 64 bytes are filled and compared.
    const uint32_t shown = std::min(c.count, 64u);
    Pattern(c.source, shown);
    const auto before = Bytes(c.destination, shown);
    Call(c_runtime::MemcpyEntry(Wide()), {c.destination, c.source, c.count});
    EXPECT_EQ(fakes_.CallsTo(kMemcpy).size(), c.host_copy ? 0u : 1u);
    EXPECT_EQ(Bytes(c.destination, shown), c.host_copy ? Original(shown) : before);
    EXPECT_EQ(ctx_.r3, c.destination);
}

// Ranges that merely touch share nothing: kA + 16 with 16 bytes is a host copy, kA + 15 is not. A
// range may end exactly at its view's end, as 0x7F000000 - 200 does with 200 bytes, and may cross
// a 16 MiB boundary within its view, as 0x40FFFFF8 + 48 does. With a count of 0xFFFFFFFF an end
// computed in 32 bits would wrap to one below the start and look harmless, so the sum needs more
// bits.
INSTANTIATE_TEST_SUITE_P(
    Ranges, MemcpyRangeEdges,
    testing::Combine(
        testing::Bool(),
        testing::Values(
            RangeEdgeCase{"RightAboveTheSource", kA + 16, kA, 16, true},
            RangeEdgeCase{"RightBelowTheSource", kA, kA + 16, 16, true},
            RangeEdgeCase{"OneByteIntoTheSourceFromAbove", kA + 15, kA, 16, false},
            RangeEdgeCase{"OneByteIntoTheSourceFromBelow", kA, kA + 15, 16, false},
            RangeEdgeCase{"RightAboveTheSourceThroughTheAlias", 0x92000010, 0x82000000, 16, true},
            RangeEdgeCase{"OneByteIntoTheSourceThroughTheAlias", 0x9200000F, 0x82000000, 16, false},
            RangeEdgeCase{"EndingAtTheEndOfItsView", 0x7F000000 - 200, kA, 200, true},
            RangeEdgeCase{"EndingOneBytePastItsView", 0x7F000000 - 199, kA, 200, false},
            RangeEdgeCase{"FromTheLastBytesOfGuestMemory", kA, 0xFFFFFFF0, 16, true},
            RangeEdgeCase{"FromOneBytePastTheTop", kA, 0xFFFFFFF1, 16, false},
            RangeEdgeCase{"OnIntoTheNextGranuleOfItsView", 0x40FFFFF8, kB, 48, true},
            RangeEdgeCase{"ApartInTheTwoPhysicalViews", 0xA0010000, 0xC0020000, 64, true},
            RangeEdgeCase{"OntoThePhysicalViewOfTheDeviceView", 0x7F001000, 0xE0000000, 16, false},
            RangeEdgeCase{"AllButOneByteOfGuestMemory", kA, kB, 0xFFFFFFFF, false})),
    [](const testing::TestParamInfo<std::tuple<bool, RangeEdgeCase>>& info) {
        // Each case runs once per entry point, and GoogleTest requires distinct names, hence the
        // suffix.
        return std::string(std::get<1>(info.param).name) + (std::get<0>(info.param) ? "WithWideMoves" : "WithShortMoves");
    });

// The recording of the title's memcpy copies for the renderer's mirrors.
struct RecordedCopy {
    uint32_t destination, source, count, return_address;
    uint8_t first_destination_byte;  // as it stood when the copy was recorded
    // Lets a test compare the whole list of recordings at once, which checks their number and
    // order too.
    bool operator==(const RecordedCopy&) const = default;
};

class CopyRecording : public MemoryTest {
protected:
    // Static because the recorder is a plain function pointer with no argument that could lead
    // back to the fixture.
    static inline std::vector<RecordedCopy> recorded_;
    static inline const uint8_t* base_ = nullptr;
    static void Recorder(uint32_t destination, uint32_t source, uint32_t count, uint32_t return_address) {
        // Reads the destination at the moment of the call, so the byte tells whether the copy had
        // already been done.
        recorded_.push_back({destination, source, count, return_address, base_[destination]});
    }

    CopyRecording() {
        // Static data outlives the fixture object made for each test, so the last test's
        // recordings must go.
        recorded_.clear();
        base_ = image_.base();
        fakes_.BindBody(kMemcpy, [](PPCContext& ctx, uint8_t* base) { base[static_cast<uint32_t>(ctx.r3)] = 0x7D; });
        c_runtime::SetGuestCopyRecorder(&Recorder);
        ctx_.lr = 0x82115E40;
    }
    // The recorder stays set in the runtime, not in the fixture. Left in place, it would run in
    // later tests and read through a base_ that belongs to an earlier image.
    ~CopyRecording() override { c_runtime::SetGuestCopyRecorder(nullptr); }
};

TEST_F(CopyRecording, ANativeCopyIsRecordedAfterItIsDone) {
    SwitchSetting on(FLAGS_native_memcpy_storage_(), true);
    Pattern(kB, 48, 0x40);
    Call(&sub_825A7410, {kA, kB, 48});
    // 0x40 is the first byte of the pattern, so the recorder ran after the bytes had arrived.
    EXPECT_EQ(recorded_, (std::vector<RecordedCopy>{{kA, kB, 48, 0x82115E40, 0x40}}));
    EXPECT_TRUE(fakes_.CallsTo(kMemcpy).empty());
}

TEST_F(CopyRecording, ATranslatedCopyIsRecordedAfterItIsDone) {
    SwitchSetting on(FLAGS_native_memcpy_storage_(), true);
    Call(&sub_825A7410, {kA + 4, kA, 16});  // overlapping: the translated routine
    EXPECT_EQ(recorded_, (std::vector<RecordedCopy>{{kA + 4, kA, 16, 0x82115E40, 0x7D}}));
    EXPECT_EQ(fakes_.CallsTo(kMemcpy).size(), 1u);
}

TEST_F(CopyRecording, ACopyOfNothingIsRecordedToo) {
    SwitchSetting on(FLAGS_native_memcpy_storage_(), true);
    image_.Write<uint8_t>(kB, 0x5A);
    Call(&sub_825A7410, {kB, kA, 0});  // natively: the translated routine would leave its mark
    // 0x5A is what kB held before: no byte moved, yet the call is reported with its count of 0.
    EXPECT_EQ(recorded_, (std::vector<RecordedCopy>{{kB, kA, 0, 0x82115E40, 0x5A}}));
    EXPECT_TRUE(fakes_.CallsTo(kMemcpy).empty());
}

TEST_F(CopyRecording, ARemovedRecorderHearsNoMore) {
    SwitchSetting on(FLAGS_native_memcpy_storage_(), true);
    c_runtime::SetGuestCopyRecorder(nullptr);
    Call(&sub_825A7410, {kA, kB, 16});
    // The overlapping pair takes the translated path, so both paths are shown to be silent.
    Call(&sub_825A7410, {kA + 4, kA, 16});
    EXPECT_TRUE(recorded_.empty());
}

// memmove.
class MemmoveTest : public MemoryTest {
protected:
    // The two switches are independent: memmove runs natively here while memcpy does not, so a
    // call passed on to memcpy ends in its bound body and can be inspected.
    SwitchSetting runtime_{FLAGS_native_c_runtime_storage_(), true};
    SwitchSetting memcpy_{FLAGS_native_memcpy_storage_(), false};  // memcpy's translated body shows the hand-over
    MemmoveTest() {
        fakes_.BindBody(kMemcpy);
        fakes_.BindBody(kMemmove);
    }
};

TEST_F(MemmoveTest, OverlapWithinOneViewIsOneHostMove) {
    Pattern(kA, 32);
    Call(&sub_825AA840, {kA + 16, kA, 32});
    EXPECT_EQ(Bytes(kA + 16, 32), Original(32));
    EXPECT_EQ(ctx_.r3, kA + 16);
    EXPECT_TRUE(fakes_.Calls().empty());
}

TEST_F(MemmoveTest, OverlapThroughTwoViewsRunsTheTranslatedMemmove) {
    // The destination is 16 bytes into the source by way of the other view. memmove falls back to
    // its own translated form here, not to memcpy.
    Call(&sub_825AA840, {0x92000010, 0x82000000, 32});
    EXPECT_EQ(fakes_.CallsTo(kMemmove).size(), 1u);
    EXPECT_TRUE(fakes_.CallsTo(kMemcpy).empty());
}

TEST_F(MemmoveTest, ADestinationBelowTheSourceAsSignedValuesGoesToMemcpyUnchanged) {
    ctx_.lr = 0x82111110;
    // As a signed value 0x90000000 is negative and kA is positive, so the destination counts as
    // lower. An unsigned comparison would take the other branch.
    Call(&sub_825AA840, {0x90000000, kA, 48});  // above the source unsigned, below it signed
    const auto calls = fakes_.CallsTo(kMemcpy);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].at_entry.r3, 0x90000000u);
    EXPECT_EQ(calls[0].at_entry.r4, kA);
    EXPECT_EQ(calls[0].at_entry.r5, 48u);
    // The return address is still that of memmove's caller: the hand-over is a jump, not a nested
    // call.
    EXPECT_EQ(calls[0].at_entry.lr, 0x82111110u);
    EXPECT_TRUE(fakes_.CallsTo(kMemmove).empty());
}

TEST_F(MemmoveTest, ADestinationAboveTheSourceAsSignedValuesCopiesHere) {
    Pattern(0x90000000, 48);
    Call(&sub_825AA840, {kA, 0x90000000, 48});  // below the source unsigned, above it signed
    EXPECT_EQ(Bytes(kA, 48), Original(48));
    EXPECT_TRUE(fakes_.Calls().empty());
}

TEST_F(MemmoveTest, TheSameAddressOrACountOfZeroDoesNothing) {
    image_.Write<uint32_t>(kA, 0x01020304);
    // Equal addresses end the call before the count is looked at; 0xFFFFFFFF bytes would fit in no
    // view.
    Call(&sub_825AA840, {kA, kA, 0xFFFFFFFF});
    Call(&sub_825AA840, {kA, 0x3FFFFFF0, 0});
    EXPECT_EQ(image_.Read<uint32_t>(kA), 0x01020304u);
    EXPECT_EQ(ctx_.r3, kA);
    EXPECT_TRUE(fakes_.Calls().empty());
}

// memcpy_s.
class MemcpySTest : public MemmoveTest {
protected:
    MemcpySTest() { fakes_.BindBody(kMemcpyS); }
};

TEST_F(MemcpySTest, HandsTheCopyToMemcpyFromInsideMemcpySAndAnswersZero) {
    ctx_.lr = 0x82222220;
    // The arguments are destination, size, source, count. For memcpy the source moves from r5 to
    // r4 and the count to r5.
    Call(&sub_825A7270, {kA, 16, kB, 8});
    const auto calls = fakes_.CallsTo(kMemcpy);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].at_entry.r3, kA);
    EXPECT_EQ(calls[0].at_entry.r4, kB);
    EXPECT_EQ(calls[0].at_entry.r5, 8u);
    // Unlike memmove, this is a nested call: memcpy sees a return address inside memcpy_s, and the
    // caller's must be back in lr afterwards.
    EXPECT_EQ(calls[0].at_entry.lr, c_runtime::kMemcpySReturn);
    EXPECT_EQ(ctx_.lr, 0x82222220u);
    EXPECT_EQ(ctx_.r3, 0u);
    EXPECT_TRUE(fakes_.CallsTo(kMemcpyS).empty());
}

TEST_F(MemcpySTest, CopiesNativelyWhenMemcpyMay) {
    SwitchSetting native_memcpy(FLAGS_native_memcpy_storage_(), true);
    Pattern(kB, 8);
    // A size equal to the count is enough: 8 bytes fit in 8.
    Call(&sub_825A7270, {kA, 8, kB, 8});
    EXPECT_EQ(Bytes(kA, 8), Original(8));
    EXPECT_EQ(ctx_.r3, 0u);
    EXPECT_TRUE(fakes_.Calls().empty());
}

// The count is judged before the pointers. A null destination with a count of 8 goes to the
// translated function in the cases below, but with a count of 0 it is no error.
TEST_F(MemcpySTest, ACountOfZeroAnswersZeroWhateverTheRest) {
    ctx_.r3 = 0x1234;
    Call(&sub_825A7270, {0, 0, 0, 0});
    EXPECT_EQ(ctx_.r3, 0u);
    EXPECT_TRUE(fakes_.Calls().empty());
}

struct BadMemcpySCase {
    const char* name;
    uint32_t destination, size, source, count;
};

class MemcpySBadArguments : public MemcpySTest, public testing::WithParamInterface<BadMemcpySCase> {};

TEST_P(MemcpySBadArguments, RunTheTranslatedFunctionOnTheUntouchedContext) {
    const auto& c = GetParam();
    Call(&sub_825A7270, {c.destination, c.size, c.source, c.count});
    const auto calls = fakes_.CallsTo(kMemcpyS);
    ASSERT_EQ(calls.size(), 1u);
    // r4 still holds the size and r5 the source, so the arguments had not yet been rearranged for
    // memcpy when the check failed.
    EXPECT_EQ(calls[0].at_entry.r4, c.size);
    EXPECT_EQ(calls[0].at_entry.r5, c.source);
    EXPECT_TRUE(fakes_.CallsTo(kMemcpy).empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, MemcpySBadArguments,
                         testing::Values(BadMemcpySCase{"DestinationTooSmall", kA, 4, kB, 8},
                                         BadMemcpySCase{"NoDestination", 0, 16, kB, 8},
                                         BadMemcpySCase{"NoSource", kA, 16, 0, 8}),
                         CaseName<BadMemcpySCase>);

// The second copy routine: the exact order of its byte and word steps.
struct ForwardCase {
    const char* name;
    uint32_t destination, source, count;
    // One entry longer than the count, so the last one shows that the byte after the range is left
    // alone.
    std::vector<uint8_t> expected;  // at the destination; the source held 1, 2, 3 ...
};

class CopyForward : public MemoryTest, public testing::WithParamInterface<ForwardCase> {};

TEST_P(CopyForward, LeavesWhatTheTitlesOrderOfStepsLeaves) {
    const auto& c = GetParam();
    Pattern(c.source, 32);
    c_runtime::CopyForward(image_.base(), c.destination, c.source, c.count);
    EXPECT_EQ(Bytes(c.destination, static_cast<uint32_t>(c.expected.size())), c.expected);
}

// In the first case the word step reads 1, 5, 6, 7 from kA + 3, where the 1 was put by the byte
// steps, and the last byte step then reads the 7 just written. One word above the source, each
// word read is the one written before, so the first four bytes repeat; a true move would leave 1
// to 12.
INSTANTIATE_TEST_SUITE_P(
    Overlaps, CopyForward,
    testing::Values(
        // Three bytes one by one to align, one word read before it is written, one byte.
        ForwardCase{"OneAboveTheSource", kA + 1, kA, 8, {1, 1, 1, 1, 5, 6, 7, 7, 10}},
        ForwardCase{"OneWordAboveTheSource", kA + 4, kA, 12, {1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 17}},
        ForwardCase{"OneWordAboveThroughTheAlias", 0x92000004, 0x82000000, 12, {1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 17}},
        ForwardCase{"BelowTheSourceIsAMove", kA, kA + 3, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 8}},
        ForwardCase{"ApartIsACopy", kB + 2, kA, 7, {1, 2, 3, 4, 5, 6, 7, 0}}),
    CaseName<ForwardCase>);

// The translated forms as the title's code behaves, for the differential runs.
void TranslatedCopyForward(PPCContext& ctx, uint8_t* base) {
    uint32_t d = static_cast<uint32_t>(ctx.r3), s = static_cast<uint32_t>(ctx.r4), n = static_cast<uint32_t>(ctx.r5);
    // Only the destination is aligned; the source may stay unaligned for the word steps.
    for (; n > 0 && (d & 3); --n) base[d++] = base[s++];
    for (; n >= 4; n -= 4, d += 4, s += 4) {
        // The whole word is read before any of it is written. Copying byte by byte here would give
        // other bytes when the destination is one to three above the source.
        uint8_t word[4];
        for (uint32_t i = 0; i < 4; ++i) word[i] = base[s + i];
        for (uint32_t i = 0; i < 4; ++i) base[d + i] = word[i];
    }
    for (; n > 0; --n) base[d++] = base[s++];
}
void TranslatedMemcpy(PPCContext& ctx, uint8_t* base) {
    for (uint32_t i = 0; i < static_cast<uint32_t>(ctx.r5); ++i) base[ctx.r3 + i] = base[ctx.r4 + i];
}
// Runs from the last byte down, which is right for a destination above the source, the only
// overlap its suite uses. Counting i down to 1 keeps the unsigned index from passing below zero.
void TranslatedMemmove(PPCContext& ctx, uint8_t* base) {
    const uint32_t d = static_cast<uint32_t>(ctx.r3), s = static_cast<uint32_t>(ctx.r4);
    for (uint32_t i = static_cast<uint32_t>(ctx.r5); i > 0; --i) base[d + i - 1] = base[s + i - 1];
}

struct FormsCase {
    const char* name;
    uint32_t destination, source, count;
};

class CopyForms : public MemoryTest, public testing::WithParamInterface<FormsCase> {
protected:
    CopyForms() {
        // Each form under test may run translated or hand over to another routine, so all three
        // need bodies that really copy.
        fakes_.BindBody(kCopyForward, &TranslatedCopyForward);
        fakes_.BindBody(kMemcpy, &TranslatedMemcpy);
        fakes_.BindBody(kMemmove, &TranslatedMemmove);
        // 256 bytes cover every source range used below; the furthest ends 216 bytes after
        // 0x82000000.
        for (uint32_t at : {kA, 0x82000000u}) Pattern(at, 256, 0x31);
        ctx_.r3 = GetParam().destination;
        ctx_.r4 = GetParam().source;
        ctx_.r5 = GetParam().count;
    }
};

const FormsCase kApart{"Apart", kB + 1, kA + 2, 77};
// Goes through each phase of the forward copy: 3 bytes to align, 9 words, 1 byte.
const FormsCase kOneAbove{"OneAbove", kA + 1, kA, 40};
const FormsCase kFiveAbove{"FiveAbove", kA + 5, kA, 64};
const FormsCase kThreeBelow{"ThreeBelow", kA, kA + 3, 64};
// Starts 6 bytes into the source as seen through the other view, so the overlap does not show in
// the addresses.
const FormsCase kAboveThroughTheAlias{"AboveThroughTheAlias", 0x92000006, 0x82000000, 50};
const FormsCase kNothing{"Nothing", kB, kA, 0};

// A suite of its own for each function, since GoogleTest runs all tests of a suite on all of its
// parameters and the ranges differ.
class SecondMemcpyForms : public CopyForms {};

TEST_P(SecondMemcpyForms, LeaveTheSameBytes) {
    EXPECT_SAME_FORMS(image_, ctx_, &sub_825A7830, FLAGS_native_c_runtime_storage_());
}

INSTANTIATE_TEST_SUITE_P(Ranges, SecondMemcpyForms,
                         testing::Values(kApart, kOneAbove, kFiveAbove, kThreeBelow, kAboveThroughTheAlias, kNothing),
                         CaseName<FormsCase>);

// A destination below the source goes to memcpy, whose forms are compared below.
class MemmoveAboveTheSourceForms : public CopyForms {};

TEST_P(MemmoveAboveTheSourceForms, LeaveTheSameBytes) {
    EXPECT_SAME_FORMS(image_, ctx_, &sub_825AA840, FLAGS_native_c_runtime_storage_());
}

INSTANTIATE_TEST_SUITE_P(Ranges, MemmoveAboveTheSourceForms,
                         testing::Values(kApart, kOneAbove, kFiveAbove, kAboveThroughTheAlias, kNothing),
                         CaseName<FormsCase>);

// The title's memcpy is defined on ranges that do not overlap.
class MemcpyForms : public CopyForms {};

TEST_P(MemcpyForms, LeaveTheSameBytes) {
    EXPECT_SAME_FORMS(image_, ctx_, &sub_825A7410, FLAGS_native_memcpy_storage_());
}

INSTANTIATE_TEST_SUITE_P(Ranges, MemcpyForms,
                         testing::Values(kApart, FormsCase{"FromTheImage", kB, 0x82000010, 200}, kNothing),
                         CaseName<FormsCase>);

}  // namespace QEL_TEST_UNIT
}  // namespace

// The route file's completion: a small file written out by hand (an oracle
// apart from the route builder) relocated and adjusted word for word in both
// forms; the edge cases of the adjustments and the slice total; the forms
// word-identical over every ready route shape; r3 = 12 on every path.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cstring>

#include "memory/native_heap.h"
#include "route_fixture.h"
#include "support/fresh_heap.h"
#include "support/log_file_capture.h"
#include "support/route_files.h"

namespace route_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::course::AdjustmentTable;
using test_support::course::LoadRoute;
using test_support::course::RouteBuilder;
using test_support::course::RouteLayout;
namespace rf = test_support::course::route_file;

// A big-endian word of a built file.
uint32_t GuestWord(const CourseFile& file, uint32_t at) {
    // The word is copied out because the offset carries no alignment promise, then swapped to host
    // order. There is no bounds check, so the offset plus 4 must lie inside the file.
    uint32_t v;
    std::memcpy(&v, file.bytes.data() + at, 4);
    return guest::byteswap(v);
}

// Limits are compared as bit patterns because a float comparison would call -0.0 equal to 0.0 and
// a NaN unequal to itself, and both appear among the expected values below.
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// A fixed-size, zero-filled buffer written at absolute offsets. Whatever is not written stays
// zero, which the hand-built route relies on for fields such as the slice half of a link. Each
// write returns the writer so that calls can be chained, and a later write to the same offset
// replaces the earlier one.
class ByteWriter {
public:
    explicit ByteWriter(size_t size) { file_.bytes.assign(size, 0); }
    ByteWriter& U32(uint32_t at, uint32_t v) { return Put(at, guest::byteswap(v)); }
    ByteWriter& U16(uint32_t at, uint16_t v) { return Put(at, guest::byteswap(v)); }
    // The float goes through U32 as raw bits, so it is swapped exactly once.
    ByteWriter& F32(uint32_t at, float v) { return U32(at, std::bit_cast<uint32_t>(v)); }
    CourseFile file() const { return file_; }

private:
    template <class T>
    ByteWriter& Put(uint32_t at, T v) {
        // Nothing checks the offset here: the size given to the constructor has to cover the last
        // write.
        std::memcpy(file_.bytes.data() + at, &v, sizeof v);
        return *this;
    }
    CourseFile file_;
};

// Two sections (2 slices, 1 slice), one extra, adjustment table 0 raising
// section 1's slice 0 to 2.5, tables 1 to 11 one shared empty table.
//   0 header | 24 section table | 32 extras | 36 adjustment list |
//   84 section 0 | 424 section 1 | 656 table 0 | 668 tables 1-11 | 672 extra
CourseFile HandBuiltRoute() {
    // The offsets follow from the record sizes. A section is a 124-byte header, 84 bytes a slice
    // and two 12-byte edge points a slice, so section 0 ends at 84 + 124 + 2 x 108 = 424 and
    // section 1 at 424 + 124 + 108 = 656. Table 0 is a 4-byte head and one 8-byte entry, ending at
    // 668. The last word starts at 672, which makes the size 676. A change to one record moves
    // every offset after it.
    ByteWriter w(676);
    // The counts of sections and extras come first, then the slice length, then the three table
    // offsets. Offsets are stored relative to the start of the file, and the load turns them into
    // addresses.
    w.U32(0, 2).U32(4, 1).F32(8, 2.0f).U32(12, 24).U32(16, 32).U32(20, 36);
    w.U32(24, 84).U32(28, 424).U32(32, 672);
    w.U32(36, 656);
    // Eleven list words hold the same offset, so each word has to be relocated once on its own
    // account, even though the table behind them is shared.
    for (uint32_t t = 1; t < 12; ++t) w.U32(36 + 4 * t, 668);
    w.U16(84, 2).U16(424, 1);
    // 0xFFFF is -1 as a signed half, a link that leads nowhere. All twelve links are filled first
    // because the next two writes replace one link in each section; in the other order this loop
    // would wipe them out.
    for (uint32_t link = 0; link < 12; ++link) w.U16(84 + 28 + 4 * link, 0xFFFF).U16(424 + 28 + 4 * link, 0xFFFF);
    w.U16(84 + 28, 1);        // section 0's link 0 leads to section 1
    w.U16(424 + 28 + 12, 0);  // section 1's link 3 back to section 0
    // Slices start 124 bytes into a section and are 84 apart, hence 124 and 208. The limits sit at
    // +24 (low) and +28 (high).
    for (uint32_t slice : {84u + 124, 84u + 208, 424u + 124}) w.F32(slice + 24, -4.0f).F32(slice + 28, 4.0f);
    // One entry, mode 0, section 1, slice 0, value 2.5. Mode 0 raises the low limit, and 2.5 is
    // above the -4 written before, so the entry takes effect.
    w.U16(656, 1).U16(658, 0).U16(660, 1).U16(662, 0).F32(664, 2.5f);
    // A count of 0 with a nonzero mode: the mode must have no effect when there are no entries.
    w.U16(668, 0).U16(670, 1);
    w.U32(672, 0xE7E7E7E7u);
    return w.file();
}

TEST_F(RouteTest, AHandBuiltFileIsRelocatedAdjustedAndSummedAsWritten) {
    for (Form form : {Form::kTranslated, Form::kNative}) {
        SCOPED_TRACE(form == Form::kNative ? "native" : "translated");
        track_collision::ForgetCourseReads();
        // The slice total's word starts with a leftover value, so a completion that added to it
        // instead of storing a fresh sum would not end at 3.
        image_.Write<uint32_t>(kRouteRecord + 4, 0x7777u);
        const uint32_t f = LoadRoute(image_, HandBuiltRoute(), form, 1);
        EXPECT_EQ(W(f + 12), f + 24);
        EXPECT_EQ(W(f + 24), f + 84);
        EXPECT_EQ(W(f + 28), f + 424);
        EXPECT_EQ(W(f + 16), f + 32);
        EXPECT_EQ(W(f + 32), f + 672);
        EXPECT_EQ(W(f + 20), f + 36);
        EXPECT_EQ(W(f + 36), f + 656);
        for (uint32_t t = 1; t < 12; ++t) EXPECT_EQ(W(f + 36 + 4 * t), f + 668) << t;
        EXPECT_EQ(W(f + 0), 2u) << "the header's counts stay";
        EXPECT_EQ(W(f + 4), 1u);
        EXPECT_EQ(W(f + 672), 0xE7E7E7E7u) << "what the extras point at is not read";
        // Only the slice named by the entry moves. The same slice index in section 0 keeps its -4,
        // which would fail if the entry's section were ignored.
        EXPECT_EQ(F(f + 424 + 124 + 24), 2.5f);
        EXPECT_EQ(F(f + 84 + 124 + 24), -4.0f);
        EXPECT_EQ(Record().file, f);
        EXPECT_EQ(Record().slice_total, 3);
        EXPECT_EQ(Record().state, 2u);
    }
}

TEST_F(RouteTest, BothFormsLeaveTheSameWordsOnTheHandBuiltFile) {
    // No table, table 0 alone, then every bit. The last also walks the shared empty table eleven
    // times and sets bits for which no table exists.
    for (uint32_t options : {0u, 1u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(options);
        ExpectSameForms(HandBuiltRoute(), options);
    }
}

// The adjustments' edge cases on slice 2 of section 1 of a chain of two
// sections of 4 slices, its limits starting at the case's values.
struct AdjustCase {
    const char* name;
    std::vector<std::pair<int, AdjustmentTable>> tables;
    uint32_t options;
    uint32_t expected_low, expected_high;  // bits
    // These defaults serve the cases that give no start values. Initialisation goes by position,
    // so a case that changes only the high start must still spell out the low one.
    uint32_t start_low = Bits(-4.0f), start_high = Bits(4.0f);
    friend void PrintTo(const AdjustCase& c, std::ostream* os) { *os << c.name; }
};

// The two indices differ on purpose of the check: swapped, they would name section 2, which a
// chain of two sections does not have.
constexpr int kSection = 1, kSlice = 2;
// A quiet NaN with its lowest bit set, so a limit replaced by the plain quiet NaN 0x7FC00000 would
// show up in the bit comparison.
const uint32_t kNaN = 0x7FC00001u;

AdjustmentTable Table(uint16_t mode, std::vector<test_support::course::AdjustmentEntry> entries) {
    return {mode, std::move(entries)};
}

// The start values are placed as bits, which keeps a NaN's payload and a zero's sign. Tables the
// case does not list stay as the builder made them, and an index must be one of the twelve, 0 to
// 11.
RouteBuilder AdjustRoute(const AdjustCase& c) {
    RouteBuilder route = test_support::course::StraightChain(2, 4);
    route.sections[kSection].slices[kSlice].limit_low = std::bit_cast<float>(c.start_low);
    route.sections[kSection].slices[kSlice].limit_high = std::bit_cast<float>(c.start_high);
    for (const auto& [index, table] : c.tables) route.adjustments[index] = table;
    return route;
}

class AdjustmentEdges : public RouteTest, public testing::WithParamInterface<AdjustCase> {};

TEST_P(AdjustmentEdges, LeaveTheLimitsAsTheTableSays) {
    const AdjustCase& c = GetParam();
    RouteLayout layout;
    const CourseFile file = AdjustRoute(c).Build(&layout);
    // Agreement between the forms cannot show that either is right, so the loop below also holds
    // each one to the expected bits.
    ExpectSameForms(file, c.options);
    for (Form form : {Form::kTranslated, Form::kNative}) {
        SCOPED_TRACE(form == Form::kNative ? "native" : "translated");
        track_collision::ForgetCourseReads();
        // A new capture for each form keeps one form's messages from counting against the other.
        test_support::LogFileCapture log;
        LoadRoute(image_, file, form, c.options);
        const uint32_t slice = kRouteBuffer + layout.sections[kSection] + rf::SliceAt(kSlice);
        EXPECT_EQ(W(slice + rf::kLimitLow), c.expected_low);
        EXPECT_EQ(W(slice + rf::kLimitHigh), c.expected_high);
        EXPECT_EQ(Record().state, 2u);
        EXPECT_EQ(log.Text().find("adjustment entries"), std::string::npos) << "no entry was out of range";
    }
}

// Bit n of the options selects table n, in rising order. Mode 0 stores a value greater than the
// low limit; any other mode stores a value less than the high limit. With options 3, raising to 5
// and then 3 gives -4 to 5, and 3 is not above 5, so 5 stays, even though it now exceeds the high
// limit of 4. Comparisons are strict: -0.0 against 0.0 is equal, so the stored sign bit survives,
// and a comparison with NaN is false on either side.
INSTANTIATE_TEST_SUITE_P(
    Routes, AdjustmentEdges,
    testing::Values(
        AdjustCase{"OptionsZeroChangeNothing",
                   {{0, Table(0, {{kSection, kSlice, 3.0f}})}, {1, Table(1, {{kSection, kSlice, 1.0f}})}},
                   0,
                   Bits(-4.0f),
                   Bits(4.0f)},
        AdjustCase{"BitsTwelveAndUpChangeNothing",
                   {{0, Table(0, {{kSection, kSlice, 3.0f}})}, {11, Table(1, {{kSection, kSlice, 1.0f}})}},
                   0xFFFFF000u,
                   Bits(-4.0f),
                   Bits(4.0f)},
        AdjustCase{"BitElevenSelectsTableEleven",
                   {{11, Table(1, {{kSection, kSlice, 1.0f}})}},
                   1u << 11,
                   Bits(-4.0f),
                   Bits(1.0f)},
        AdjustCase{"OnlyTheSelectedTableApplies",
                   {{0, Table(0, {{kSection, kSlice, 3.0f}})}, {1, Table(0, {{kSection, kSlice, 2.0f}})}},
                   2,
                   Bits(2.0f),
                   Bits(4.0f)},
        AdjustCase{"MinusOneSectionOrSliceSkipped",
                   {{0, Table(0, {{-1, kSlice, 3.0f}, {kSection, -1, 3.0f}, {-1, -1, 3.0f}})}},
                   1,
                   Bits(-4.0f),
                   Bits(4.0f)},
        AdjustCase{"RaiseBelowTheLimitStoresNothing",
                   {{0, Table(0, {{kSection, kSlice, -5.0f}})}},
                   1,
                   Bits(-4.0f),
                   Bits(4.0f)},
        AdjustCase{"EqualValueStoresNothing",
                   {{0, Table(0, {{kSection, kSlice, -0.0f}})}},
                   1,
                   Bits(0.0f),
                   Bits(4.0f),
                   Bits(0.0f)},
        AdjustCase{"EqualLoweringStoresNothing",
                   {{0, Table(1, {{kSection, kSlice, 0.0f}})}},
                   1,
                   Bits(-4.0f),
                   Bits(-0.0f),
                   Bits(-4.0f),
                   Bits(-0.0f)},
        AdjustCase{"NaNValueStoresNothing",
                   {{0, Table(0, {{kSection, kSlice, std::bit_cast<float>(kNaN)}})},
                    {1, Table(1, {{kSection, kSlice, std::bit_cast<float>(kNaN)}})}},
                   3,
                   Bits(-4.0f),
                   Bits(4.0f)},
        AdjustCase{"NaNLimitTakesNothing",
                   {{0, Table(0, {{kSection, kSlice, 3.0f}})}, {1, Table(1, {{kSection, kSlice, 1.0f}})}},
                   3,
                   kNaN,
                   kNaN,
                   kNaN,
                   kNaN},
        AdjustCase{"ModeOneLowers", {{0, Table(1, {{kSection, kSlice, 1.5f}})}}, 1, Bits(-4.0f), Bits(1.5f)},
        AdjustCase{"ModeTwoLowersLikeOne", {{0, Table(2, {{kSection, kSlice, 1.5f}})}}, 1, Bits(-4.0f), Bits(1.5f)},
        AdjustCase{"ModeFFFFLowers", {{0, Table(0xFFFF, {{kSection, kSlice, -1.0f}})}}, 1, Bits(-4.0f), Bits(-1.0f)},
        AdjustCase{"RaiseToFiveThenThreeLeavesFive",
                   {{0, Table(0, {{kSection, kSlice, 5.0f}})}, {1, Table(0, {{kSection, kSlice, 3.0f}})}},
                   3,
                   Bits(5.0f),
                   Bits(4.0f)},
        AdjustCase{"LowerToThreeThenFiveLeavesThree",
                   {{0, Table(1, {{kSection, kSlice, 3.0f}})}, {1, Table(1, {{kSection, kSlice, 5.0f}})}},
                   3,
                   Bits(-4.0f),
                   Bits(3.0f),
                   Bits(-4.0f),
                   Bits(6.0f)},
        AdjustCase{"LaterEntriesSeeEarlierOnes",
                   {{0, Table(0, {{kSection, kSlice, 2.0f}, {kSection, kSlice, 1.0f}})}},
                   1,
                   Bits(2.0f),
                   Bits(4.0f)}),
    [](const testing::TestParamInfo<AdjustCase>& info) { return info.param.name; });

// Every ready route shape loads word-identically in both forms, and its slice
// total is the sum of its sections' counts, negative ones with their sign.
struct ShapeCase {
    const char* name;
    // A plain function pointer, so the lambdas in the list must capture nothing. The route is
    // built when the test runs, not when the cases are registered.
    RouteBuilder (*shape)();
    uint32_t options;
    friend void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }
};

// Extra records of 8, 4 and 0 bytes. The empty one still has its own word in the extras table.
RouteBuilder WithExtras() {
    RouteBuilder route = test_support::course::StraightChain(3, 2);
    route.extras = {{1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12}, {}};
    return route;
}

class RouteShapes : public RouteTest, public testing::WithParamInterface<ShapeCase> {};

TEST_P(RouteShapes, LoadAlikeInBothFormsAndSumTheirSlices) {
    const RouteBuilder route = GetParam().shape();
    const CourseFile file = route.Build();
    ExpectSameForms(file, GetParam().options);
    int32_t total = 0;
    for (const auto& section : route.sections) total += section.SliceCount();
    // One form is enough here, because the comparison above has already shown that both leave the
    // same words.
    LoadRoute(image_, file, Form::kNative, GetParam().options);
    EXPECT_EQ(Record().slice_total, total);
    EXPECT_EQ(Record().state, 2u);
}

// 0xFFF selects all twelve tables. 0x5A5 selects 0, 2, 5, 7, 8 and 10, leaving gaps between the
// tables that apply.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RouteShapes,
    testing::Values(ShapeCase{"OneSection", [] { return test_support::course::StraightChain(1, 5); }, 0},
                    ShapeCase{"FortySections", [] { return test_support::course::StraightChain(40, 3); }, 0},
                    ShapeCase{"Ring", [] { return test_support::course::Ring(8, 4); }, 0},
                    ShapeCase{"ThreeWayFork", &test_support::course::ThreeWayFork, 0},
                    ShapeCase{"SideSections", [] { return test_support::course::SideSections(3); }, 0},
                    ShapeCase{"EmptySections", &test_support::course::EmptySections, 0},
                    ShapeCase{"AdjustedChainAllTables", &test_support::course::AdjustedChain, 0xFFF},
                    ShapeCase{"AdjustedChainSomeTables", &test_support::course::AdjustedChain, 0x5A5},
                    ShapeCase{"LargeRoute", &test_support::course::LargeRoute, 0}, ShapeCase{"Extras", &WithExtras, 0}),
    [](const testing::TestParamInfo<ShapeCase>& info) { return info.param.name; });

// Entered with the flush bits set, both forms clear them before the
// adjustments' float steps: a denormal value raises a limit as it stands.
TEST_F(RouteTest, ADenormalValueIsStoredAsItStandsWhateverTheFlushBitsOnEntry) {
    // The exponent field is zero and the fraction is not, so this is a positive number below the
    // smallest normal float. It is greater than the 0.0 limit only while denormals are honoured;
    // read as zero it would compare equal and nothing would be stored.
    constexpr uint32_t kDenormal = 0x00012345u;
    RouteLayout layout;
    RouteBuilder route = test_support::course::StraightChain(2, 4);
    route.sections[1].slices[2].limit_low = 0.0f;
    route.adjustments[0] = AdjustmentTable{0, {{1, 2, std::bit_cast<float>(kDenormal)}}};
    const CourseFile file = route.Build(&layout);
    // 0x9FC0 is the usual 0x1F80, with all exceptions masked, plus 0x8000 (flush to zero) and 0x40
    // (denormals are zero).
    ExpectSameForms(file, 1, 0x9FC0u);
    for (Form form : {Form::kTranslated, Form::kNative}) {
        SCOPED_TRACE(form == Form::kNative ? "native" : "translated");
        track_collision::ForgetCourseReads();
        test_support::course::StageRoute(image_.base(), file, 1);
        PPCContext ctx = test_support::MakeContext(kEntryR1);
        ctx.fp_control = 0x9FC0u;
        // The control register belongs to the whole thread, so it is saved here and put back right
        // after the run. Otherwise later float work in this process would go on with the flush
        // bits set.
        const unsigned host = _mm_getcsr();
        _mm_setcsr(ctx.fp_control);  // the host mode the context says
        test_support::course::RunRouteCompletion(ctx, image_.base(), form);
        _mm_setcsr(host);
        EXPECT_EQ(ctx.fp_control & 0x8040u, 0u);
        // Compared as an integer word, so the check itself does not depend on how the host treats
        // denormals.
        EXPECT_EQ(W(kRouteBuffer + layout.sections[1] + rf::SliceAt(2) + rf::kLimitLow), kDenormal);
    }
}

TEST_F(RouteTest, NegativeSliceCountsAreSummedWithTheirSign) {
    LoadRoute(image_, test_support::course::EmptySections().Build(), Form::kTranslated);
    // The total is a literal here, independent of the builder's own counting, and the translated
    // form is the one checked.
    EXPECT_EQ(Record().slice_total, 9);
}

// A completion that no load asked for leaves the record and the file alone,
// with one error line, in both forms; r3 is 12.
TEST_F(RouteTest, ACompletionNoLoadAskedForLeavesEverythingAlone) {
    const CourseFile file = test_support::course::StraightChain(2, 2).Build();
    for (Form form : {Form::kTranslated, Form::kNative}) {
        SCOPED_TRACE(form == Form::kNative ? "native" : "translated");
        test_support::course::StageRoute(image_.base(), file);
        // Forgetting comes after staging, the reverse of the other tests: the file and record are
        // in place, but the read is no longer known. Done before staging, this would be an
        // ordinary load.
        track_collision::ForgetCourseReads();
        test_support::LogFileCapture log;
        PPCContext ctx = test_support::MakeContext(kEntryR1);
        test_support::course::RunRouteCompletion(ctx, image_.base(), form);
        EXPECT_EQ(ctx.r3, 12u);
        // The word still holds the file-relative offset, and the state stays at 1 where a finished
        // load would leave 2.
        EXPECT_EQ(W(kRouteBuffer + rf::kSectionTable), GuestWord(file, rf::kSectionTable)) << "nothing relocated";
        EXPECT_EQ(Record().state, 1u);
        EXPECT_NE(
            log.Text().find(
                "TrackRoute::OnLoaded: no read is outstanding for the record 0x826C5B10; the record is left alone"),
            std::string::npos);
    }
}

// A completion whose buffer a free gave up releases that buffer and leaves
// the record (by now another load's) alone: the native layer's pages in both
// forms alike; a buffer outside the layer goes to the title's release, the
// native declining.
TEST_F(RouteTest, AStaleCompletionReleasesItsBufferAndLeavesTheRecordAlone) {
    const CourseFile file = test_support::course::StraightChain(2, 2).Build();
    test_support::FreshHeap heap;
    const auto run = [&](Form form) {
        // The form is captured by value because the returned lambda outlives this call's
        // parameter. The heap and the file belong to the test body and can be held by reference.
        return [&, form](PPCContext& ctx, uint8_t* base) {
            // Each form runs on its own copy of the image, so the heap is set up again over that
            // copy. The read table is not part of the image and has to be cleared separately.
            heap.Over(base);
            track_collision::ForgetCourseReads();
            const uint32_t stale = memory::AllocPages(file.size(), 0x1000);
            std::copy(file.bytes.begin(), file.bytes.end(), base + stale);
            // The read is noted first, since the deferral must find it outstanding for this very
            // buffer. The deferral then leaves the release to the completion.
            track_collision::NoteCourseRead(kRouteRecord, stale, file.size(), 0x77);
            ASSERT_TRUE(track_collision::DeferCourseRelease(kRouteRecord, stale));
            guest::store_be<uint32_t>(base, kRouteRecord + 0, 0);  // the free cleared it
            // A marker for the other load's data. A completion that wrongly went ahead would store
            // this file's total, 2 x 2 = 4, and set the state to 2.
            guest::store_be<uint32_t>(base, kRouteRecord + 4, 0x31);
            guest::store_be<uint32_t>(base, kRouteRecord + 8, 0);
            test_support::course::RunRouteCompletion(ctx, base, form);
            EXPECT_FALSE(memory::IsPages(stale));
            EXPECT_EQ(guest::load_be<uint32_t>(base, stale + rf::kSectionTable), GuestWord(file, rf::kSectionTable))
                << "nothing relocated";
            EXPECT_EQ(guest::load_be<uint32_t>(base, kRouteRecord + 4), 0x31u);
            EXPECT_EQ(guest::load_be<uint32_t>(base, kRouteRecord + 8), 0u);
            EXPECT_EQ(ctx.r3, 12u);
            EXPECT_FALSE(track_collision::CourseCompletion(kRouteRecord).noted()) << "the read is taken back";
        };
    };
    const auto outcome = test_support::RunTwoForms(image_, test_support::MakeContext(kEntryR1), run(Form::kTranslated),
                                                   run(Form::kNative), CompletionFrame());
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
}

TEST_F(RouteTest, AStaleBufferOutsideTheNativeLayerGoesToTheTitlesRelease) {
    constexpr uint32_t kForeign = 0x44000000u;
    fakes_.BindBody(0x82295330u, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
    track_collision::NoteCourseRead(kRouteRecord, kForeign, 0x400, 0x77);
    ASSERT_TRUE(track_collision::DeferCourseRelease(kRouteRecord, kForeign));
    image_.Write<uint32_t>(kRouteRecord + 8, 1);
    PPCContext ctx = test_support::MakeContext(kEntryR1);
    test_support::course::RunRouteCompletion(ctx, image_.base(), Form::kNative);
    const auto calls = fakes_.CallsTo(0x82295330u);
    // This must stop the test on failure, because the checks after it index the first call.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r3), kForeign);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r4), 0u);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r5), 0x8000u);
    EXPECT_EQ(ctx.r3, 12u);
    EXPECT_EQ(Record().state, 1u);
    EXPECT_FALSE(track_collision::CourseCompletion(kRouteRecord).noted()) << "the translated completion took it";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace route_test

// The engine's client list (translated operations, native lookups) and the
// processor's held tests with their input-read reports.
#include <xmmintrin.h>

#include <bit>
#include <string>
#include <tuple>
#include <vector>

#include "action_mappers/client_list.h"
#include "debug/pause_menu_log_pass.h"
#include "mapper_fixture.h"

namespace action_mappers_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace action_mappers;

// Node(0) with its word at offset 448 ends well below kScratch + 0x3000, where the held-value
// tests put their function table.
constexpr uint32_t kNodes = kScratch + 0x2000;

// Every call starts from a fresh context, so nothing passes from one call to the next except
// through guest memory. A caller that wants the returned r3 hands in a pointer for it.
void Call(PPCFunc* function, const GuestImage& image, uint64_t r3, uint64_t r4 = 0, uint64_t r5 = 0,
          uint64_t* result = nullptr) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    function(ctx, image.base());
    if (result) *result = ctx.r3;
}

uint32_t Node(uint32_t n) { return kNodes + 16 * n; }

class ClientLists : public testing::Test {
protected:
    // The list is built by running the translated functions themselves. The list must come first,
    // since adding a node takes only the node and reaches the list through the kEngineClientList
    // word. The kinds 2, 0, 2 put a stranger between two nodes of one kind, so a find has
    // something to skip.
    void SetUp() override {
        Call(&sub_8259C7B8, image_, kList);
        const uint32_t kinds[] = {2, 0, 2};
        for (uint32_t n = 0; n < 3; ++n) {
            Call(&sub_8259C6D0, image_, Node(n), kinds[n]);
            Call(&sub_8259C960, image_, Node(n));
        }
    }
    // No list address is passed: the lookup goes through kEngineClientList, which is why it comes
    // back empty once the destructor has cleared that word.
    uint32_t TranslatedFind(uint32_t kind, uint32_t index) {
        uint64_t node = 0;
        Call(&sub_8259C818, image_, kind, index, 0, &node);
        return static_cast<uint32_t>(node);
    }
    GuestImage image_;
};

TEST_F(ClientLists, AddCountsByKindAndFindWalksNodesOfTheKind) {
    EXPECT_EQ(image_.Read<uint32_t>(kEngineClientList), kList);
    EXPECT_EQ(image_.Read<uint32_t>(kList), kClientListTable);
    EXPECT_EQ(ClientListCount(image_.base(), kList, 0, 0), 1u);
    EXPECT_EQ(ClientListCount(image_.base(), kList, 1, 0), 0u);
    EXPECT_EQ(ClientListCount(image_.base(), kList, 2, 0), 2u);
    // The index counts within a kind, in the order of adding: kind 2, index 1 passes over Node(1),
    // which has kind 0, and lands on Node(2). An index one past the end and a kind without nodes
    // both give 0. Each row is asked of both forms.
    const std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> finds = {
        {2, 0, Node(0)}, {2, 1, Node(2)}, {2, 2, 0}, {1, 0, 0}, {0, 0, Node(1)}};
    for (const auto& [kind, index, node] : finds) {
        EXPECT_EQ(ClientListFind(image_.base(), kind, index), node) << kind << "/" << index;
        EXPECT_EQ(TranslatedFind(kind, index), node) << kind << "/" << index;
    }
}

// The counter lives in guest memory and is shared by both forms, so the calls build on each other:
// flag 1 gives 1, 0x101 gives 2, then 0x100 and 0 leave it at 2. The returned count is the one
// after the increment.
TEST_F(ClientLists, BoundCountIncrementsOnlyWithTheFlag) {
    uint64_t count = 0;
    Call(&sub_8259C898, image_, kList, 2, 1, &count);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(ClientListBoundCount(image_.base(), kList, 2, 0x101), 2u);  // the low byte decides
    EXPECT_EQ(ClientListBoundCount(image_.base(), kList, 2, 0x100), 2u);
    Call(&sub_8259C898, image_, kList, 2, 0, &count);
    EXPECT_EQ(count, 2u);
}

TEST_F(ClientLists, AfterTheDestructorFindGivesNothingAndAddChangesNothing) {
    Call(&sub_8259C7F8, image_, kList);
    EXPECT_EQ(image_.Read<uint32_t>(kEngineClientList), 0u);
    EXPECT_EQ(ClientListFind(image_.base(), 2, 0), 0u);
    EXPECT_EQ(TranslatedFind(0, 0), 0u);
    Call(&sub_8259C6D0, image_, Node(3), 2);
    Call(&sub_8259C960, image_, Node(3));
    // The word at + 8 is the count for kind 2, four bytes per kind. It still holds the 2 from
    // SetUp; an add that went through would have made it 3.
    EXPECT_EQ(image_.Read<uint32_t>(kList + kListAdded + 8), 2u);
}

TEST_F(ClientLists, HeldValueOfANodeNotHeldIsTheZeroConstant) {
    constexpr uint32_t kTable = kScratch + 0x3000;
    PlaceTableFunctions(image_);
    // Two distinct values that a float holds exactly show which constant was loaded, and that it
    // came from guest memory: 0.25 for not held, 4.0 for held.
    image_.Write<float>(0x82000A34, 0.25f);
    image_.Write<float>(0x82000A30, 4.0f);
    image_.Write<uint32_t>(Node(0), kTable);
    image_.Write<uint32_t>(kTable + 32, 0x8210BE70);  // slot 8: ActionMapper::Held, reading the node as a mapper
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = Node(0);
    ctx.r4 = 151;  // bit 0 of the word at node + 448: clear
    sub_8259C770(ctx, image_.base());
    EXPECT_EQ(ctx.f1, 0.25);
    image_.Write<uint32_t>(Node(0) + 448, 1);
    ctx.r3 = Node(0);
    sub_8259C770(ctx, image_.base());
    EXPECT_EQ(ctx.f1, 4.0);
}

// With both flush bits set, as vector code leaves them, the held value is
// the constant's single exactly, a denormal included.
TEST_F(ClientLists, HeldValueKeepsADenormalConstantWhenTheFlushBitsAreSet) {
    constexpr uint32_t kTable = kScratch + 0x3000;
    PlaceTableFunctions(image_);
    // Both are single denormals. 0x00000003 is 3 * 2^-149, or 1.5 * 2^-148, so as a double its
    // exponent field is 1023 - 148 = 0x36B. 0x807FFFFF is the negative denormal of largest
    // magnitude and widens to exponent field 0x380 with the sign bit set. Flushing would turn
    // either into a zero.
    image_.Write<uint32_t>(0x82000A34, 0x00000003u);
    image_.Write<uint32_t>(0x82000A30, 0x807FFFFFu);
    image_.Write<uint32_t>(Node(0), kTable);
    image_.Write<uint32_t>(kTable + 32, 0x8210BE70);  // slot 8: ActionMapper::Held
    PPCContext ctx = test_support::MakeContext();
    guest::SetFlushMode(ctx);
    ctx.r3 = Node(0);
    ctx.r4 = 151;
    sub_8259C770(ctx, image_.base());
    const uint64_t not_held = std::bit_cast<uint64_t>(ctx.f1);
    image_.Write<uint32_t>(Node(0) + 448, 1);
    ctx.r3 = Node(0);
    sub_8259C770(ctx, image_.base());
    const uint64_t held = std::bit_cast<uint64_t>(ctx.f1);
    // The control register belongs to the thread, not to the context, so the flush bits would
    // otherwise stay set for the checks below and for later tests.
    _mm_setcsr(test_support::kDefaultFpControl);
    EXPECT_EQ(not_held, 0x36B8000000000000ull);
    EXPECT_EQ(held, 0xB80FFFFFC0000000ull);
}

// The held tests: answers and the reports' order, in both forms.
using Report = std::tuple<uint32_t, uint32_t, uint32_t, uint32_t, bool>;
// The note hook is a plain function pointer and can carry no state, so the reports are gathered in
// a global that SetUp empties before each case.
std::vector<Report> g_reports;
void NoteReport(uint32_t callee, uint32_t caller, uint32_t processor, uint32_t mask, bool result) {
    g_reports.emplace_back(callee, caller, processor, mask, result);
}

struct HeldCase {
    const char* name;
    uint32_t held;
    uint32_t mask;
    uint32_t expected;
};

class HeldTests : public testing::TestWithParam<std::tuple<HeldCase, bool>> {
protected:
    void SetUp() override {
        debug::SetInputReadNote(&NoteReport);
        g_reports.clear();
        FLAGS_log_input_reads_storage_().set(true);
        FLAGS_native_action_mappers_storage_().set(std::get<1>(GetParam()));
    }
    // Without this the hook would go on adding to g_reports during tests that come later.
    void TearDown() override { debug::SetInputReadNote(nullptr); }
    SwitchGuard guard_;
};

// The mask goes in by address, but the reports carry its value. The inner function reports first,
// with a return address 0x20 bytes into sub_8258CF10 as its caller; the outer one follows with the
// lr set here. The native ListenerHeld is asked last, after the reports have been compared.
TEST_P(HeldTests, AnswerAndReportsInnerThenOuter) {
    const HeldCase& c = std::get<0>(GetParam());
    GuestImage image;
    constexpr uint32_t kProcessorAt = kScratch + 0x5000, kMaskWord = kScratch + 0x6000;
    image.Write<uint32_t>(kProcessorAt + 272, c.held);
    image.Write<uint32_t>(kMaskWord, c.mask);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kProcessorAt;
    ctx.r4 = kMaskWord;
    ctx.lr = 0x82123458;
    sub_8258CF10(ctx, image.base());
    EXPECT_EQ(ctx.r3, c.expected);
    const bool r = c.expected != 0;
    EXPECT_EQ(g_reports, (std::vector<Report>{{0x825924E0, 0x8258CF30, kProcessorAt, c.mask, r},
                                              {0x8258CF10, 0x82123458, kProcessorAt, c.mask, r}}));
    EXPECT_EQ(ListenerHeld(image.base(), kProcessorAt, c.mask), r);
}

// Held means that every bit of the mask is set: 0x7 & 0x3 is 0x3, a match, while 0x1 & 0x3 is 0x1,
// a miss. A zero mask asks for nothing and so counts as held.
INSTANTIATE_TEST_SUITE_P(
    Masks, HeldTests,
    testing::Combine(testing::Values(HeldCase{"both_held", 0x7, 0x3, 1}, HeldCase{"one_missing", 0x1, 0x3, 0},
                                     HeldCase{"zero_mask", 0x0, 0x0, 1}),
                     testing::Bool()),
    [](const auto& info) {
        // Both forms share a case name, so the suffix keeps the generated test names unique, as
        // googletest requires.
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_native" : "_translated");
    });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace action_mappers_test

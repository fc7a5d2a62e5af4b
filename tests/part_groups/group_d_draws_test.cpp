// The D groups' draws: the four matrices against the host chain model, the
// skinning pairs in each routine's order, the part choices, DrawB's weight
// and its refresh of the translation vectors, part 10's entry values in
// DrawA only, the products' call sites, an absent camera pass and a group
// and frame at the top of the 4 GiB window.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <set>
#include <vector>

#include "part_groups/group_draws_world.h"
#include "support/matrix_hook_calls.h"
#include "support/unreadable_page.h"

namespace part_group_draws_test::group_d {
namespace {

// Runs the two D draw routines on a guest image built by DrawWorld and compares the calls they
// make with a model computed on the host. A test writes the block and the group, patches single
// parameter words, runs a routine with a camera pass, then reads the recorded events in call
// order. Expected matrices come from the words in the image, so they are taken before the run:
// DrawB overwrites the group's vectors at its end. The two forms share most tests through Form,
// and ExpectPairs checks the skinning calls for both.
constexpr uint32_t kDrawA = 0x820EB388u, kDrawB = 0x820EBEB8u, kAfterDrawB = 0x820ECA30u;
// Guest address of the float that scales DrawB's weight. Tests read it through w.K, so the
// expected weight follows the constant set in use.
constexpr uint32_t kK4 = 0x82006634u;

// Selects the routine under test. Fn, Begin, End and Name turn it into the entry point, the
// address range and the trace label.
enum class Form { kA, kB };
PPCFunc* Fn(Form form) { return form == Form::kA ? &sub_820EB388 : &sub_820EBEB8; }
uint32_t Begin(Form form) { return form == Form::kA ? kDrawA : kDrawB; }
// DrawB starts where DrawA ends, so one constant serves as both bounds. Return addresses must lie
// strictly between Begin and End.
uint32_t End(Form form) { return form == Form::kA ? kDrawB : kAfterDrawB; }
const char* Name(Form form) { return form == Form::kA ? "DrawA" : "DrawB"; }

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
// The step of 7 gives each index a value of its own: Node(0) is 48, Node(1) is 55 and Node(10) is
// 118. A routine that takes a neighbour's node therefore fails the comparison.
uint32_t Node(uint32_t k) { return 0x30u + 7u * k; }  // as WriteGroupD writes them

// The four matrices of the host model, from the words in the image now.
using Four = GroupDMatrices;
// gate_open is the inverse of the block's gate word: zero there means the vectors take part. The
// flag is passed in, so a caller can ask for either result without rewriting the block.
Four Expected(const DrawWorld& w, uint32_t group, uint32_t block, uint32_t side, bool gate_open) {
    return ExpectedGroupD(w, group, block, kParams, side, gate_open);
}

// The draws a form makes with parts (first, second, part 8 or not): part
// and matrix index, in order.
using Drawn = GroupDDraw;
// The matrix index of an entry selects one of the four in Four. With parts 4 and 0 and part 8
// drawn, form A has eight draws and form B six; the two extra ones are part 10's.
std::vector<Drawn> ExpectedDraws(Form form, uint32_t first, uint32_t second, bool part8) {
    return GroupDDraws(form == Form::kA, first, second, part8);
}

// A nonzero side means D and zero means D'. Any nonzero gate keeps the vectors out, which the case
// with just the high bit set checks against a signed or narrowed test.
struct MatrixCase {
    uint32_t side;
    uint32_t gate;
    Form form;
};

// From here on this name hides the model's matrix type of the same name, so the alias Four has to
// stay above this class.
class GroupDMatrices : public testing::TestWithParam<MatrixCase> {};

TEST_P(GroupDMatrices, EveryDrawTakesItsInstanceMatrixFromTheChainsOfTheGroupsPairs) {
    const MatrixCase c = GetParam();
    for (const ConstantSet set : kSets) {
        DrawWorld w(set);
        w.WriteBlock(kBlock, {.gate = c.gate});
        w.WriteGroupD(kGroup, c.side);
        // Taken before the run, because DrawB replaces the vectors this reads.
        const Four want = Expected(w, kGroup, kBlock, c.side, c.gate == 0);
        w.Run(Fn(c.form), kGroup, Pass(kCurrentPass));
        const auto draws = w.Of(kPartDraw);
        // Parts 4 and 0 with part 8 are what the unpatched parameter words choose, the same result
        // as the Variant0 row below.
        const auto order = ExpectedDraws(c.form, 4, 0, true);
        // Fatal on a mismatch, since the loop indexes order with the draws' count.
        ASSERT_EQ(draws.size(), order.size());
        for (size_t n = 0; n < draws.size(); ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(draws[n].ctx.r3, PartAt(kGroup, order[n].part));
            EXPECT_EQ(draws[n].ctx.r4, Pass(kCurrentPass) + 144);
            EXPECT_EQ(draws[n].ctx.r5 % 16, 0u);
            EXPECT_EQ(draws[n].ctx.r6, 0u);
            EXPECT_EQ(draws[n].ctx.r7, 0u);
            // Matrices are held as the bit patterns of their floats, so this is an exact match: a
            // last-bit rounding difference or a zero of the other sign fails.
            EXPECT_EQ(draws[n].world, want.m[order[n].matrix]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SideGateForm, GroupDMatrices,
                         testing::Values(MatrixCase{1, 0, Form::kA}, MatrixCase{0, 0, Form::kA},
                                         MatrixCase{1, 1, Form::kA}, MatrixCase{0, 0x80000000u, Form::kA},
                                         MatrixCase{1, 0, Form::kB}, MatrixCase{0, 0, Form::kB},
                                         MatrixCase{0, 1, Form::kB}),
                         [](const auto& info) {
                             // Test names must be unique, and this one tells gates apart just as
                             // zero or nonzero. A second nonzero gate for the same form and side
                             // would repeat a name and be rejected by the framework.
                             return std::string(Name(info.param.form)) + (info.param.side ? "_D" : "_DPrime") +
                                    (info.param.gate ? "_VectorsGated" : "_VectorsIn");
                         });

// The matrices differ between the instances and from the vectors' absence
// (the model above would pass a draw that ignored the gate if both gave one
// matrix).
TEST(GroupDMatrices, TheGateAndTheSideChangeTheMatrices) {
    // No routine runs here. This checks the model itself, so that the parameterized test above can
    // really tell the cases apart.
    DrawWorld w(ConstantSet::kScrambled);
    w.WriteBlock(kBlock, {});
    w.WriteGroupD(kGroup, 1);
    const Four open = Expected(w, kGroup, kBlock, 1, true), gated = Expected(w, kGroup, kBlock, 1, false);
    const Four other = Expected(w, kGroup, kBlock, 0, true);
    for (unsigned m = 0; m < 4; ++m) {
        EXPECT_NE(open.m[m], gated.m[m]);
        EXPECT_NE(open.m[m], other.m[m]);
    }
    // Matrices 0 and 1 belong to the first instance, 2 and 3 to the second. Both the instances and
    // the two chains within one must differ, or a draw given the wrong matrix would pass.
    EXPECT_NE(open.m[0], open.m[2]);
    EXPECT_NE(open.m[0], open.m[1]);
}

// Holds the three parameter words that go in and the parts expected out: first and second are the
// chosen part numbers, part8 whether part 8 is drawn.
struct ChoiceCase {
    const char* name;
    int32_t variant;
    uint32_t word84, word88;
    uint32_t first, second;
    bool part8;
};
// For variant 0, first is 4, a nonzero word84 turns second from 0 to 2, and part 8 is left out
// when word88 is exactly 1. The other variants listed give second 2 and no part 8, with first 6
// for 4 and INT32_MAX but 4 for 3, -1 and INT32_MIN. The negative rows pin a signed comparison:
// read as unsigned they would count as large and give 6.
const ChoiceCase kChoices[] = {
    {"Variant0", 0, 0, 0, 4, 0, true},
    {"Variant0With84", 0, 1, 0, 4, 2, true},
    {"Variant0With84High", 0, 0x80000000u, 2, 4, 2, true},
    {"Variant0With88One", 0, 0, 1, 4, 0, false},
    {"Variant0With88Two", 0, 0, 2, 4, 0, true},
    {"Variant3", 3, 0, 0, 4, 2, false},
    {"Variant4", 4, 0, 0, 6, 2, false},
    {"VariantNegative", -1, 0, 0, 4, 2, false},
    {"VariantHighBit", INT32_MIN, 0, 0, 4, 2, false},
    {"VariantLargest", INT32_MAX, 0, 2, 6, 2, false},
};

class GroupDChoices : public testing::TestWithParam<ChoiceCase> {};

TEST_P(GroupDChoices, TheVariantAndTheTwoWordsChooseTheParts) {
    const ChoiceCase c = GetParam();
    // Both routines must make the same choice from the same words; ExpectedDraws accounts for
    // their different draw lists.
    for (const Form form : {Form::kA, Form::kB}) {
        SCOPED_TRACE(Name(form));
        DrawWorld w(ConstantSet::kPlausible);
        w.WriteBlock(kBlock, {});
        w.WriteGroupD(kGroup, 0);
        w.image.Write<int32_t>(kParams + 68, c.variant);
        w.image.Write<uint32_t>(kParams + 84, c.word84);
        w.image.Write<uint32_t>(kParams + 88, c.word88);
        w.Run(Fn(form), kGroup, Pass(kCurrentPass));
        const auto draws = w.Of(kPartDraw);
        const auto order = ExpectedDraws(form, c.first, c.second, c.part8);
        ASSERT_EQ(draws.size(), order.size());
        for (size_t n = 0; n < draws.size(); ++n) EXPECT_EQ(draws[n].ctx.r3, PartAt(kGroup, order[n].part)) << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GroupDChoices, testing::ValuesIn(kChoices),
                         [](const auto& info) { return std::string(info.param.name); });

// Each pair's job and skin call, before every draw: part 0's model, the
// node of k, a one-element list holding the node of k + 1, one holding w.
void ExpectPairs(const DrawWorld& w, const std::vector<uint32_t>& order, uint32_t weight) {
    // Skinning calls are pulled out of the event list to check their pairing, while the full list
    // is still used for their position among the draws.
    std::vector<Event> skinning;
    for (const Event& e : w.events)
        if (e.callee == kPrepareSkinJob || e.callee == kSkinPart) skinning.push_back(e);
    ASSERT_EQ(skinning.size(), 2 * order.size());
    // Whatever is not a skinning call must be a draw or an entry value, so a call to any other
    // recorded routine fails here.
    ASSERT_EQ(w.events.size() - skinning.size(), w.Of(kPartDraw).size() + w.Of(kSetEntryValue).size());
    for (size_t n = 0; n < order.size(); ++n) {
        SCOPED_TRACE(n);
        // Jobs and skin calls must alternate, so jobs at events 0, 2, 4, 6 and 8 leave no room for
        // a draw between two pairs.
        EXPECT_EQ(w.events[2 * n].callee, kPrepareSkinJob);  // every job before the first draw
        const Event& job = skinning[2 * n];
        const Event& skin = skinning[2 * n + 1];
        EXPECT_EQ(job.callee, kPrepareSkinJob);
        EXPECT_EQ(job.ctx.r3, kPart0Model);
        EXPECT_EQ(job.ctx.r5, Node(order[n]));
        EXPECT_EQ(job.node, Node(order[n] + 1));
        EXPECT_EQ(job.value, weight);
        EXPECT_EQ(job.ctx.r8, 1u);
        EXPECT_EQ(job.ctx.r4 % 16, 0u);
        EXPECT_EQ(skin.callee, kSkinPart);
        EXPECT_EQ(skin.ctx.r3, kPart0Model);
        // The skin call must get the same buffer that its own job call was given, not that of an
        // earlier pair.
        EXPECT_EQ(skin.ctx.r4, job.ctx.r4);
        EXPECT_EQ(skin.ctx.r5, Node(order[n]));
    }
}

// DrawA takes the weight from the group as it stands, 0.3125 here, and handles the pair of nodes 8
// and 9 third instead of last.
TEST(GroupDSkinning, DrawASkinsItsFivePairsInItsOwnOrderWithTheGroupsWeight) {
    for (const uint32_t side : {1u, 0u}) {
        DrawWorld w(ConstantSet::kScrambled);
        w.WriteBlock(kBlock, {});
        w.WriteGroupD(kGroup, side);
        w.Run(Fn(Form::kA), kGroup, Pass(kCurrentPass));
        ExpectPairs(w, {0, 2, 8, 4, 6}, Bits(0.3125f));
    }
}

// DrawB's weight: the count of its side, one more for variants 3 to 5,
// less 7 for variant 6 and 9 otherwise, times K4; stored at +16.
struct WeightCase {
    // Input and result of one weight computation; e is the integer before it is scaled by K4.
    uint32_t side;
    int32_t variant;
    int32_t count;
    int32_t e;
};
TEST(GroupDSkinning, DrawBComputesAndStoresItsWeightThenSkinsInPartOrder) {
    // With a count of 13, variant 3 gives 13 + 1 - 9 = 5, variant 6 gives 13 - 7 = 6 and variant
    // -3 gives 13 - 9 = 4. The last row wraps below INT32_MIN to 2147483641; its expected value is
    // computed unsigned, since signed overflow is undefined in C++.
    const WeightCase cases[] = {
        {1, 2, 13, 4},
        {1, 3, 13, 5},
        {1, 5, 13, 5},
        {1, 6, 13, 6},
        {1, 7, 13, 4},
        {1, 4, 13, 5},
        {1, -3, 13, 4},
        {0, 6, -4, -11},
        {0, 0, -4, -13},
        {0, 3, -4, -12},
        {1, 6, INT32_MIN, static_cast<int32_t>(0x80000000u - 7u)},
    };
    for (const ConstantSet set : kSets) {
        for (const WeightCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "side " << c.side << " variant " << c.variant << " count " << c.count);
            DrawWorld w(set);
            w.WriteBlock(kBlock, {});
            w.WriteGroupD(kGroup, c.side);
            w.image.Write<int32_t>(kParams + 68, c.variant);
            w.image.Write<int32_t>(kParams + (c.side != 0 ? 108 : 112), c.count);
            // A weight made from the wrong side's count would be far off, as 1000 is nowhere near
            // the values in the table.
            w.image.Write<int32_t>(kParams + (c.side != 0 ? 112 : 108), 1000);  // the other side's count
            w.Run(Fn(Form::kB), kGroup, Pass(kCurrentPass));
            // The integer becomes a float before the product, so large values round first:
            // 2147483641 turns into 2147483648.
            const uint32_t weight = Bits(static_cast<float>(c.e) * w.K(kK4));
            EXPECT_EQ(w.image.Read<uint32_t>(kGroup + 16), weight);
            // The pairs must already carry the new weight, which means it is computed before the
            // first job of the same draw.
            ExpectPairs(w, {0, 2, 4, 6, 8}, weight);
        }
    }
}

TEST(GroupDSkinning, WithoutTheDrawModeNoPairIsSkinnedAndTheWeightStays) {
    for (const Form form : {Form::kA, Form::kB}) {
        SCOPED_TRACE(Name(form));
        DrawWorld w(ConstantSet::kScrambled);
        w.WriteBlock(kBlock, {});
        w.WriteGroupD(kGroup, 1);
        // Clears the draw mode word. This turns off skinning and DrawB's weight update, but not
        // the drawing itself.
        w.image.Write<uint32_t>(kParams + 8, 0);
        w.Run(Fn(form), kGroup, Pass(kCurrentPass));
        EXPECT_TRUE(w.Of(kPrepareSkinJob).empty());
        EXPECT_TRUE(w.Of(kSkinPart).empty());
        // 0.3125 is the value the group held before the run, so DrawB has not stored a new one.
        EXPECT_EQ(w.Float(kGroup + 16), 0.3125f);
        EXPECT_EQ(w.Of(kPartDraw).size(), form == Form::kA ? 8u : 6u);
    }
}

// DrawB copies its side's two vectors from the source after this draw's
// matrices: the next draw takes them.
TEST(GroupDRefresh, DrawBRefreshesTheVectorsForTheNextDrawOnly) {
    for (const ConstantSet set : kSets) {
        for (const uint32_t side : {1u, 0u}) {
            // The refresh does not depend on the draw mode, unlike the skinning and the weight.
            for (const uint32_t mode : {1u, 0u}) {
                SCOPED_TRACE(testing::Message() << "side " << side << " draw mode " << mode);
                DrawWorld w(set);
                w.WriteBlock(kBlock, {});
                w.WriteGroupD(kGroup, side);
                w.image.Write<uint32_t>(kParams + 8, mode);
                const Four before = Expected(w, kGroup, kBlock, side, true);
                w.Run(Fn(Form::kB), kGroup, Pass(kCurrentPass));
                // The source holds 32 bytes for each side, D first: two vectors of four words,
                // copied as one run from the group's first vector on.
                const uint32_t from = kSource + (side != 0 ? 0 : 32);
                for (uint32_t o = 0; o < 32; o += 4)
                    EXPECT_EQ(w.image.Read<uint32_t>(kGroup + kDVector1 + o), w.image.Read<uint32_t>(from + o)) << o;
                auto draws = w.Of(kPartDraw);
                ASSERT_EQ(draws.size(), 6u);
                EXPECT_EQ(draws[0].world, before.m[0]);
                // Draw 3 is the second instance's first draw, so the old vectors must have served
                // both instances before the refresh.
                EXPECT_EQ(draws[3].world, before.m[2]);
                // The same call as before the run now reads the refreshed vectors, which gives the
                // matrices the next draw must use.
                const Four after = Expected(w, kGroup, kBlock, side, true);
                // Without a real change in the vectors, the second run could not show which ones
                // it took.
                EXPECT_NE(after.m[0], before.m[0]);
                // Events add up over runs; clearing them leaves just the second run's draws to
                // read.
                w.events.clear();
                w.Run(Fn(Form::kB), kGroup, Pass(kCurrentPass));
                draws = w.Of(kPartDraw);
                ASSERT_EQ(draws.size(), 6u);
                EXPECT_EQ(draws[0].world, after.m[0]);
                EXPECT_EQ(draws[5].world, after.m[3]);
            }
        }
    }
}

// DrawA: before each part-10 draw the entry value of its instance's pair,
// into part 10's model and node; DrawB sets none.
TEST(GroupDEntryValues, DrawAGivesPart10ItsInstancesPairFloatBeforeEachOfItsDraws) {
    for (const uint32_t side : {1u, 0u}) {
        DrawWorld w(ConstantSet::kScrambled);
        w.WriteBlock(kBlock, {});
        w.WriteGroupD(kGroup, side);
        w.Run(Fn(Form::kA), kGroup, Pass(kCurrentPass));
        // The block keeps one float per pair. D uses pairs 0 and 1 and D' pairs 2 and 3, so the
        // first D' draw of part 10 takes the float at 612 + 4 * 2 = 620.
        const uint32_t pair = side != 0 ? 0 : 2;
        unsigned seen = 0;
        for (size_t n = 0; n < w.events.size(); ++n) {
            if (w.events[n].callee != kSetEntryValue) continue;
            const Event& value = w.events[n];
            EXPECT_EQ(value.ctx.r3, kPart10Model);
            EXPECT_EQ(value.ctx.r4, Node(10));
            // The register holds a double; narrowing it gives back the single-precision value for
            // an exact comparison.
            EXPECT_EQ(static_cast<float>(value.ctx.f1), w.Float(kBlock + 612 + 4 * (pair + seen)));
            // Stops before the next line would read past the last event.
            ASSERT_LT(n + 1, w.events.size());
            EXPECT_EQ(w.events[n + 1].callee, kPartDraw);
            EXPECT_EQ(w.events[n + 1].ctx.r3, PartAt(kGroup, 10));
            ++seen;
        }
        // One value for each of the two instances. This also catches a run in which the loop found
        // none.
        EXPECT_EQ(seen, 2u);
    }
    DrawWorld w(ConstantSet::kScrambled);
    w.WriteBlock(kBlock, {});
    w.WriteGroupD(kGroup, 1);
    w.Run(Fn(Form::kB), kGroup, Pass(kCurrentPass));
    EXPECT_TRUE(w.Of(kSetEntryValue).empty());
    for (const Event& draw : w.Of(kPartDraw)) EXPECT_NE(draw.ctx.r3, PartAt(kGroup, 10));
}

// Compares all words of the group around two runs, then the calls of both runs: no state may carry
// over from one DrawA to the next.
TEST(GroupDEntryValues, DrawAWritesNothingIntoTheGroupAndRepeatsItself) {
    DrawWorld w(ConstantSet::kScrambled);
    w.WriteBlock(kBlock, {});
    w.WriteGroupD(kGroup, 0);
    std::vector<uint32_t> before;
    for (uint32_t o = 0; o < kDSize; o += 4) before.push_back(w.image.Read<uint32_t>(kGroup + o));
    w.Run(Fn(Form::kA), kGroup, Pass(kCurrentPass));
    const std::vector<Event> first = w.events;
    w.events.clear();
    w.Run(Fn(Form::kA), kGroup, Pass(kCurrentPass));
    for (uint32_t o = 0; o < kDSize; o += 4) EXPECT_EQ(w.image.Read<uint32_t>(kGroup + o), before[o / 4]) << o;
    ASSERT_EQ(w.events.size(), first.size());
    for (size_t n = 0; n < first.size(); ++n) {
        EXPECT_EQ(w.events[n].callee, first[n].callee);
        EXPECT_EQ(w.events[n].ctx.r3, first[n].ctx.r3);
        EXPECT_EQ(w.events[n].ctx.lr, first[n].ctx.lr);
        EXPECT_EQ(w.events[n].world, first[n].world);
    }
}

// The products go through the matrix hooks: fourteen multiplies and four
// copies in the chains' order, each into a local of its own, the copies
// into the matrices the draws take; every call at a return address of its
// own inside the routine.
TEST(GroupDSites, TheProductsAndCopiesFollowTheChainsAtSitesOfTheirOwn) {
    for (const Form form : {Form::kA, Form::kB}) {
        SCOPED_TRACE(Name(form));
        DrawWorld w(ConstantSet::kScrambled);
        w.WriteBlock(kBlock, {});
        w.WriteGroupD(kGroup, 0);
        // The recorder has to exist before the run whose products and copies it reports.
        test_support::MatrixHookCalls hooks;
        w.Run(Fn(form), kGroup, Pass(kCurrentPass));
        const auto multiplies = Products(hooks.Multiplies());
        const auto copies = hooks.Copies();
        ASSERT_EQ(multiplies.size(), 14u);
        ASSERT_EQ(copies.size(), 4u);
        // Chains of the instances: pairs 2 and 3 for D'.
        const uint32_t x[2] = {kBlock + 336 + 128, kBlock + 400 + 128}, y[2] = {kBlock + 80 + 128, kBlock + 144 + 128};
        // Shared by both instances, so the fourteen results must all land in different locals.
        std::set<uint32_t> outs;
        for (unsigned instance = 0; instance < 2; ++instance) {
            // Each instance has seven products. The first four chain turn, x, y, the translation
            // and the matrix at block + 16 into its first matrix; the last three leave out x and
            // give its second.
            const auto* m = &multiplies[7 * instance];
            const uint32_t turn = m[0].a;
            EXPECT_EQ(m[0].b, x[instance]);
            EXPECT_EQ(m[1].a, m[0].out);
            EXPECT_EQ(m[1].b, y[instance]);
            EXPECT_EQ(m[2].a, m[1].out);
            EXPECT_EQ(m[3].a, m[2].out);
            EXPECT_EQ(m[3].b, kBlock + 16);
            EXPECT_EQ(copies[2 * instance].b, m[3].out);
            EXPECT_EQ(m[4].a, turn);
            EXPECT_EQ(m[4].b, y[instance]);
            EXPECT_EQ(m[5].a, m[4].out);
            EXPECT_EQ(m[5].b, m[2].b);  // the instance's translation L
            EXPECT_EQ(m[6].a, m[5].out);
            EXPECT_EQ(m[6].b, kBlock + 16);
            EXPECT_EQ(copies[2 * instance + 1].b, m[6].out);
            for (unsigned n = 0; n < 7; ++n) EXPECT_TRUE(outs.insert(m[n].out).second);
        }
        EXPECT_EQ(multiplies[0].a, multiplies[4].a);
        const auto draws = w.Of(kPartDraw);
        // Each draw is handed the address of the copy, not that of the last product.
        EXPECT_EQ(draws[0].ctx.r5, copies[0].out);
        EXPECT_EQ(draws[1].ctx.r5, copies[1].out);
        // One set takes the return addresses of products, copies and recorded calls alike, so a
        // site shared between two kinds of call fails too.
        std::set<uint32_t> sites;
        for (const auto& call : multiplies) EXPECT_TRUE(sites.insert(call.caller).second) << std::hex << call.caller;
        for (const auto& call : copies) EXPECT_TRUE(sites.insert(call.caller).second) << std::hex << call.caller;
        for (const Event& e : w.events) EXPECT_TRUE(sites.insert(static_cast<uint32_t>(e.ctx.lr)).second);
        for (const uint32_t site : sites) {
            EXPECT_GT(site, Begin(form));
            EXPECT_LT(site, End(form));
        }
        for (const uint32_t out : outs) EXPECT_EQ(out % 16, 0u);
    }
}

// qel-fix: an absent pass draws nothing, calls nothing, reads nothing at the
// guest's first page and leaves the group (DrawB's refresh included).
TEST(GroupDAbsentPass, NothingIsDrawnReadOrRefreshed) {
    for (const Form form : {Form::kA, Form::kB}) {
        SCOPED_TRACE(Name(form));
        DrawWorld w(ConstantSet::kScrambled);
        w.WriteBlock(kBlock, {});
        w.WriteGroupD(kGroup, 1);
        // Snapshot of the whole group, so that any write shows, not just one to DrawB's vectors or
        // weight.
        std::vector<uint32_t> before;
        for (uint32_t o = 0; o < kDSize; o += 4) before.push_back(w.image.Read<uint32_t>(kGroup + o));
        test_support::MatrixHookCalls hooks;
        {
            // Fields reached through a zero pass would lie in the guest's first page. The scope
            // covers just the run, so the checks below are not affected by the blocked page.
            test_support::UnreadablePage unreadable(w.image.base(), 0);
            w.Run(Fn(form), kGroup, 0);
        }
        EXPECT_TRUE(w.events.empty());
        EXPECT_TRUE(hooks.Multiplies().empty());
        EXPECT_TRUE(hooks.Copies().empty());
        for (uint32_t o = 0; o < kDSize; o += 4) EXPECT_EQ(w.image.Read<uint32_t>(kGroup + o), before[o / 4]) << o;
    }
}

// A group ending at 2^32, then a frame whose caller's stack ends there.
TEST(GroupDTopOfWindow, AGroupAndAFrameEndingAt4GiBDrawWhereThe32BitArithmeticPutsThem) {
    // Unsigned wraparound puts the group's last byte at the highest 32-bit address.
    constexpr uint32_t kTopGroup = 0u - kDSize;
    constexpr uint32_t kTopBlock = 0xFFFF0000u;
    for (const Form form : {Form::kA, Form::kB}) {
        for (const bool stack_at_top : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << Name(form) << (stack_at_top ? " stack at the top" : " group at the top"));
            DrawWorld w(ConstantSet::kPlausible);
            // Group and stack take turns at the top, so a failure points to one of them; the block
            // stays high in both cases.
            const uint32_t group = stack_at_top ? kGroup : kTopGroup;
            w.WriteBlock(kTopBlock, {});
            w.WriteGroupD(group, 0);
            const Four want = Expected(w, group, kTopBlock, 0, true);
            // A stack pointer of 0 stands for 2^32: the frame grows down from it and wraps to the
            // highest addresses.
            const uint32_t sp = stack_at_top ? 0u : test_support::kStackTop - 0x100;
            const PPCContext out = w.Run(Fn(form), group, Pass(kCurrentPass), kTopBlock, sp);
            EXPECT_EQ(static_cast<uint32_t>(out.r1), sp);
            const auto draws = w.Of(kPartDraw);
            const auto order = ExpectedDraws(form, 4, 0, true);
            ASSERT_EQ(draws.size(), order.size());
            for (size_t n = 0; n < draws.size(); ++n) {
                EXPECT_EQ(draws[n].ctx.r3, PartAt(group, order[n].part));
                EXPECT_EQ(draws[n].world, want.m[order[n].matrix]) << n;
                if (stack_at_top) {
                    // The matrix is a local of the routine, so with the stack at the top it must
                    // lie in the last 4 KiB of the window.
                    EXPECT_GT(static_cast<uint32_t>(draws[n].ctx.r5), 0xFFFFF000u);
                }
            }
            // DrawB's factor of -13 is the one a count of -4 gives under variant 0: -4 - 9.
            ExpectPairs(w,
                        form == Form::kA ? std::vector<uint32_t>{0, 2, 8, 4, 6} : std::vector<uint32_t>{0, 2, 4, 6, 8},
                        form == Form::kA ? Bits(0.3125f) : Bits(static_cast<float>(-13) * w.K(kK4)));
            // Checks the last word of the refresh: D' starts at 32 in the source, and its second
            // vector ends with the word at 32 + 28 = 60.
            if (form == Form::kB) {
                EXPECT_EQ(w.image.Read<uint32_t>(group + kDVector2 + 12), w.image.Read<uint32_t>(kSource + 60));
            }
        }
    }
}

}  // namespace
}  // namespace part_group_draws_test::group_d

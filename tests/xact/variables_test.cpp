// XACT's variables and the fader in both forms: construct and Init (the
// 16-bit index, the values copied as stored, a variable ending at 2^32), the
// destructor on a pool that grew a chunk, the deleting destructor of an
// array and of one variable on fresh heaps, counts before an array that do
// not fit its block (refused with one error line, nothing destroyed or
// freed), and the fader's idle step.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "memory/crt_allocators.h"
#include "memory/native_heap.h"
#include "qel_pch.h"
#include "records/xact.h"
#include "support/constant_set_name.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/fresh_heap.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"
#include "xact/flags.h"
#include "xact/variables.h"
#include "xact_fixture.h"

namespace xact_test {
namespace {
namespace QEL_TEST_UNIT {

namespace xv = ::xact::variable;
namespace xr = ::xact::fader;
namespace xp = ::xact::pool;
using test_support::physics::ConstantSet;

// The variable and the fader sit in scratch memory for the tests that need a fixed address. The
// tests of the deleting destructor take their blocks from a heap instead, because freeing is part
// of what they check.
constexpr uint32_t kVariable = test_support::kScratch + 0x100u;
constexpr uint32_t kRecord = test_support::kScratch + 0x1003u;  // unaligned, as a file's records are
constexpr uint32_t kFader = test_support::kScratch + 0x1100u;

class Variables : public XactTest, public testing::WithParamInterface<ConstantSet> {
protected:
    Variables() {
        test_support::physics::WriteTitleConstants(image_, GetParam());
        // Byte k of the 13-byte record holds 0xB0 + k, so a copied value shows the offset it came
        // from.
        for (uint32_t k = 0; k < 13; ++k) image_.Write<uint8_t>(kRecord + k, static_cast<uint8_t>(0xB0 + k));
    }
    // Construct (and Init) in either form: the translated functions with the
    // switch off, the natives with it on.
    static void ConstructAndInit(PPCContext& ctx, uint8_t* base, uint32_t v, uint32_t index) {
        if (FLAGS_native_xact_storage_().get()) {
            xact::VariableConstruct(base, v);
            xact::VariableInit(base, v, 0x40E00000u, 0x40C00000u, index, kRecord);
            return;
        }
        ctx.r3 = v;
        sub_825C20B0(ctx, base);
        // The constructor may leave another value in r3, so the variable's address is loaded again
        // before Init.
        ctx.r3 = v;
        ctx.r4 = 0x40E00000u;
        ctx.r5 = 0x40C00000u;
        ctx.r6 = index;
        ctx.r7 = kRecord;
        sub_825C1DE0(ctx, base);
    }
    static void Destroy(PPCContext& ctx, uint8_t* base, uint32_t v) {
        if (FLAGS_native_xact_storage_().get()) {
            // The native returns its result as a value while the translated code leaves it in r3.
            // Storing it in r3 lets the caller check both forms in the same way.
            ctx.r3 = xact::VariableDestruct(base, v);
        } else {
            ctx.r3 = v;
            sub_825C2128(ctx, base);
        }
    }
};

TEST_P(Variables, ConstructAndInitInBothForms) {
    // The second address is 2^32 - kSize, so the variable's last byte is the last one a 32-bit
    // address can reach. An end address computed as start plus size would wrap to 0 there.
    for (const uint32_t v : {kVariable, 0u - xv::kSize}) {
        // The pattern gives every word a known value beforehand. A field that one form writes and
        // the other leaves alone then shows up in the comparison.
        for (uint32_t k = 0; k < xv::kSize; k += 4) Put(v + k, 0x7A000000u + k);
        test_support::FreshHeap heap(image_);
        const PPCContext ctx = Context(v);
        bool checked = false;
        const auto outcome = test_support::RunBothFormsOnFreshHeaps(
            heap, image_, ctx,
            [&](PPCContext& c, uint8_t* base) {
                const bool native = FLAGS_native_xact_storage_().get();
                if (native) {
                    xact::VariableConstruct(base, v);
                } else {
                    c.r3 = v;
                    sub_825C20B0(c, base);
                }
                // The checks read through base, the memory handed to this run, because they look
                // at the state between construction and Init, which is gone once the body returns.
                const auto w = [base](uint32_t a) { return guest::load_be<uint32_t>(base, a); };
                // Both links point at the variable itself, which is how it stands while it is in
                // no list. The index is 0xFFFF until Init sets it, and the free list starts at a
                // node inside the variable, so nothing has been allocated yet.
                EXPECT_EQ(w(v + xv::kNext), v);
                EXPECT_EQ(w(v + xv::kPrevious), v);
                EXPECT_EQ(guest::load_be<uint16_t>(base, v + xv::kIndex), 0xFFFFu);
                EXPECT_EQ(w(v + xv::kValue), test_support::physics::TitleWordValue(xact::kZeroWord, GetParam()));
                EXPECT_EQ(w(v + xv::kPool + xp::kFreeHead), v + xv::kPool + 192u);
                // The index 0x10003 is kept in 16 bits and becomes 3. The value is taken from an
                // odd offset in an unaligned record and must arrive byte for byte, without a
                // conversion.
                ConstructAndInit(c, base, v, 0x10003u);
                EXPECT_EQ(guest::load_be<uint16_t>(base, v + xv::kIndex), 3u);
                EXPECT_EQ(w(v + xv::kValue), 0xB1B2B3B4u) << "the record's bytes +1 to +4";
                EXPECT_EQ(w(v + xv::kCue), 0x40C00000u);
                checked = true;
            },
            FLAGS_native_xact_storage_(), Frames(ctx));
        ExpectSame(outcome, "variable at " + std::to_string(v));
        // The expectations sit inside the callback, so they would pass unnoticed if it never ran.
        // The flag rules that out.
        EXPECT_TRUE(checked);
    }
}

TEST_P(Variables, DestroyingAVariableWithTwentyValues) {
    test_support::FreshHeap heap(image_);
    const PPCContext ctx = Context(kVariable);
    const auto outcome = test_support::RunBothFormsOnFreshHeaps(
        heap, image_, ctx,
        [&](PPCContext& c, uint8_t* base) {
            ConstructAndInit(c, base, kVariable, 0);
            uint32_t tail = 0;
            // Twenty values are more than the nodes inside the variable can hold, so the pool
            // takes a chunk from the heap. Each call returns the new node in r3, and after the
            // loop tail is the last node of the list.
            for (uint32_t k = 0; k < 20; ++k) {
                c.r3 = kVariable + xv::kPool;
                c.r4 = 0x600D0000u + k;
                sub_825C60C0(c, base);
                tail = static_cast<uint32_t>(c.r3);
            }
            const auto w = [base](uint32_t a) { return guest::load_be<uint32_t>(base, a); };
            // The chunk's address is read before the destruction, because afterwards it is needed
            // to ask the heap whether that block was given back.
            const uint32_t chunk = w(kVariable + xv::kPool + xp::kChunks);
            Destroy(c, base, kVariable);
            EXPECT_EQ(static_cast<uint32_t>(c.r3), kVariable + xv::kPool + 8u);
            EXPECT_FALSE(memory::IsHeapBlock(chunk));
            // The class word ends as the base class's table, since the destructor finishes as the
            // base class. The pool's head and count are both 0, so the list is empty as well as
            // its chunk released.
            EXPECT_EQ(w(kVariable), xv::kBaseClassTable);
            EXPECT_EQ(w(kVariable + xv::kPool + xp::kFreeHead), tail) << "the list's last node pushed last";
            EXPECT_EQ(w(kVariable + xv::kPool + xp::kHead), 0u);
            EXPECT_EQ(w(kVariable + xv::kPool + xp::kCount), 0u);
        },
        FLAGS_native_xact_storage_(), Frames(ctx));
    ExpectSame(outcome, "destroy");
}

TEST_P(Variables, DeletingDestructorInBothForms) {
    struct Case {
        const char* what;
        uint32_t count;        // the word before the array
        uint32_t made;         // variables built in the block
        uint32_t flags;
        bool freed;
        bool refused;
    };
    // Flag 2 marks an array with its count in front, and flag 1 asks for the memory to be freed.
    // The count is signed: 0 and -1 destroy nothing but still free the block. A count of 4 needs
    // more room than a block for three has, and 0x7FFFFFFF times the size no longer fits in 32
    // bits, so both are refused and the block stays.
    const Case cases[] = {
        {"three, destroyed and freed", 3, 3, 3, true, false},
        {"three, destroyed, kept", 3, 3, 2, false, false},
        {"a count of 0, freed", 0, 3, 3, true, false},
        {"a count of -1, freed", 0xFFFFFFFFu, 3, 3, true, false},
        {"a count of 4 in a block of 3", 4, 3, 3, false, true},
        {"a count of 0x7FFFFFFF", 0x7FFFFFFFu, 3, 3, false, true},
        {"one variable, freed", 0, 1, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::FreshHeap heap(image_);
        test_support::LogFileCapture log;
        const bool array = (c.flags & 2) != 0;
        // The address is not known yet, since each form allocates its own block inside the
        // callback. r3 is therefore filled in just before the call.
        const PPCContext ctx = Context(0);
        const auto outcome = test_support::RunBothFormsOnFreshHeaps(
            heap, image_, ctx,
            [&](PPCContext& r, uint8_t* base) {
                // An array block is 4 bytes for the count followed by the variables, and a single
                // variable starts at the block itself. The block is sized by made and not by
                // count, which is how a count can be too large for it.
                const uint32_t size = array ? 4 + xv::kSize * c.made : xv::kSize;
                const uint32_t block = memory::crt::XMemAlloc(base, size, array ? xv::kArrayAttributes : xv::kSingleAttributes);
                const uint32_t first = array ? block + 4 : block;
                if (array) guest::store_be<uint32_t>(base, block, c.count);
                for (uint32_t k = 0; k < c.made; ++k) ConstructAndInit(r, base, first + xv::kSize * k, k);
                r.r3 = first;
                r.r4 = kGarbage | c.flags;
                sub_825C3EE0(r, base);
                // The result is the start of the block, 4 bytes before the first variable for an
                // array. It is the same whether the block was freed, kept or refused.
                EXPECT_EQ(static_cast<uint32_t>(r.r3), block);
                EXPECT_EQ(memory::IsHeapBlock(block), !c.freed);
                // An array's variables are destroyed only when the count is accepted and positive
                // as a signed number. A single variable has no count word, so its 0 in the table
                // plays no part. The first variable's class word tells the two outcomes apart.
                const bool destroyed = (!c.refused && static_cast<int32_t>(c.count) > 0) || !array;
                EXPECT_EQ(guest::load_be<uint32_t>(base, first), destroyed ? xv::kBaseClassTable : xv::kClassTable);
            },
            FLAGS_native_xact_storage_(), Frames(ctx));
        ExpectSame(outcome, c.what);
        const std::string text = log.Text();
        size_t lines = 0;
        for (size_t at = text.find("do not fit their block"); at != std::string::npos;
             at = text.find("do not fit their block", at + 1)) {
            ++lines;
        }
        // The translated entry point refuses a bad count too, so two lines are expected for the
        // two forms. The other cases must log no such line.
        EXPECT_EQ(lines, c.refused ? 2u : 0u) << "one line for each form:\n" << text;
    }
}

TEST_P(Variables, TheFaderInBothFormsAndItsIdleStep) {
    // The fader's 24 bytes get a pattern first, so a word that only one form writes is caught by
    // the comparison.
    for (uint32_t k = 0; k < 24; k += 4) Put(kFader + k, 0xFADE0000u + k);
    ExpectSame(test_support::RunBothForms(image_, Context(kFader), &sub_825CC0A0, FLAGS_native_xact_storage_(),
                                          Frames(Context(kFader))),
               "XACTFader::XACTFader");
    ExpectSame(test_support::RunBothForms(image_, Context(kFader), &sub_825CC0D0, FLAGS_native_xact_storage_(),
                                          Frames(Context(kFader))),
               "XACTFader::~XACTFader");
    // A fade under way is XACT's own code past the test: a fake stands there.
    test_support::FakeCallees fakes(image_);
    fakes.Bind(xact::work::kFaderStep, [](PPCContext& ctx, uint8_t* base) {
        // The mark goes into the fader through r3, which shows that the fader itself was handed
        // on. The value left in r3 tells this path from the idle one, which returns 0.
        PPC_STORE_U32(static_cast<uint32_t>(ctx.r3) + xr::kWord12, 0x57E90000u);
        ctx.r3 = 0x57E9u;
    });
    // Only states 1 and 2 are a fade under way. 0x80000001 would look like 1 if cut to its low
    // bits, and 0xFFFFFFFF would pass a signed test for less than 3, so the state has to be
    // compared as a full unsigned word.
    for (const uint32_t state : {0u, 1u, 2u, 3u, 0x80000001u, 0xFFFFFFFFu}) {
        Put(kFader + xr::kState, state);
        const bool fading = state == 1 || state == 2;
        const uint64_t before = fakes.Calls().size();
        const auto outcome = test_support::RunBothForms(image_, Context(kFader), &sub_825CC1D0,
                                                        FLAGS_native_xact_storage_(), Frames(Context(kFader)));
        ExpectSame(outcome, "XACTFader::Step in state " + std::to_string(state));
        EXPECT_EQ(outcome.native.r3, fading ? 0x57E9u : 0u) << "state " << state;
        EXPECT_EQ(fakes.Calls().size() - before, fading ? 2u : 0u) << "state " << state;
    }
}

// The sets change the title's constants, and a new variable takes its first value from one of
// them. Its test reads the expected word from the same set.
INSTANTIATE_TEST_SUITE_P(Sets, Variables, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace xact_test

/*
 * Runs a guest function in its translated and native forms from one register context and reports
 * where they disagree, for the XACT tests to share. A context is built first, the stack area below
 * its r1 is masked out of the comparison, and the differences that remain become test failures.
 * The reader and listener checks build on those steps and add expected values, because two forms
 * that agree can still both be wrong. A separate check counts the refusal lines in a log.
 */
#include "xact_fixture.h"

#include <vector>

#include "guest/byte_order.h"
#include "qel_pch.h"
#include "support/fresh_heap.h"

#include "guest/fp_mode.h"
#include "records/xact.h"
#include "xact/flags.h"

namespace xact_test {

PPCContext XactTest::Context(uint32_t r3, uint32_t r4, uint32_t r5) const {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = r3;
    // The garbage is combined with r4 and r5 but not with r3, so r3 always arrives as a clean
    // 32-bit address.
    ctx.r4 = kGarbage | r4;
    ctx.r5 = kGarbage | r5;
    ctx.fp_control |= guest::kFlushBits;
    return ctx;
}

test_support::ScratchMask XactTest::Frames(const PPCContext& ctx) {
    // The mask covers the kDeepest bytes that end at r1, where the two forms may leave different
    // stack contents. A test that cares about words down there has to read them itself.
    return {{{static_cast<uint32_t>(ctx.r1) - xact::frames::kDeepest, xact::frames::kDeepest}}};
}

void XactTest::ExpectSame(const test_support::DifferentialOutcome& outcome, const std::string& what) {
    for (const std::string& difference : outcome.differences) {
        // Searching from position 0 makes this a prefix test. Differences in the flush bits are
        // dropped, and each other one is reported without stopping the test.
        if (difference.rfind("flush bits:", 0) != 0) ADD_FAILURE() << what << ": " << difference;
    }
}

void XactTest::ExpectReaders(uint32_t object, std::span<const ReaderCase> cases, uint32_t r5) const {
    for (const ReaderCase& c : cases) {
        const PPCContext ctx = Context(object, c.r4, r5);
        const auto outcome = test_support::RunBothForms(image_, ctx, c.function, FLAGS_native_xact_storage_(), Frames(ctx));
        ExpectSame(outcome, c.what);
        EXPECT_EQ(outcome.translated.r3, c.r3) << c.what;
        EXPECT_EQ(outcome.native.r3, c.r3) << c.what;
    }
}

void XactTest::ExpectOneRefusalPerForm(const std::string& log, const std::string& what, const char* check) {
    size_t lines = 0;
    for (size_t at = log.find("is refused: "); at != std::string::npos; at = log.find("is refused: ", at + 1)) ++lines;
    EXPECT_EQ(lines, 2u) << what << ": one line for each form\n" << log;
    // The text must follow the refusal marker directly, and one matching line is enough; the count
    // above covers the second form.
    EXPECT_NE(log.find(std::string("is refused: ") + check), std::string::npos) << what << "\n" << log;
}

void XactTest::ExpectListenerList(uint32_t host, uint32_t pool, PPCFunc* add, PPCFunc* remove,
                                  const std::string& what) const {
    const uint32_t a = 0x40A00008u, b = 0x40B00008u, c = 0x40C00008u;
    test_support::FreshHeap heap(image_);
    // Both forms' runs write to this one vector. Clearing it at the start of each run keeps the
    // size at seven, and the checks after the runs see the last form's results.
    std::vector<uint64_t> results;
    const auto outcome = test_support::RunBothFormsOnFreshHeaps(
        heap, image_, Context(pool),
        [&](PPCContext& ctx, uint8_t* base) {
            results.clear();
            sub_825C2060(ctx, base);
            // Listener b is added twice, and each add must yield a node, so duplicates are kept.
            for (const uint32_t listener : {a, b, c, b}) {
                ctx.r3 = host;
                ctx.r4 = kGarbage | listener;
                add(ctx, base);
                results.push_back(ctx.r3);
            }
            // Four nodes less one b and a leave two, c ahead of the remaining b. The listener in
            // the middle was never added and must change nothing. Both registers are set again
            // before each call because the previous call may have overwritten them.
            for (const uint32_t listener : {b, 0x40D00008u, a}) {
                ctx.r3 = host;
                ctx.r4 = kGarbage | listener;
                remove(ctx, base);
                results.push_back(ctx.r3);
            }
            const auto w = [base](uint32_t at) { return guest::load_be<uint32_t>(base, at); };
            const uint32_t head = w(pool + xact::pool::kHead);
            EXPECT_EQ(w(head + xact::node::kValue), c) << what;
            EXPECT_EQ(w(w(head + xact::node::kNext) + xact::node::kValue), b) << what << ": the later b stays";
            EXPECT_EQ(w(pool + xact::pool::kCount), 2u) << what;
        },
        FLAGS_native_xact_storage_(), Frames(Context(pool)));
    ExpectSame(outcome, what);
    ASSERT_EQ(results.size(), 7u) << what;
    for (size_t k = 0; k < 4; ++k) EXPECT_NE(results[k], 0u) << what << ": a node for listener " << k;
    // A removal that finds its listener returns the pool, and one that finds nothing returns the
    // host it was given.
    EXPECT_EQ(results[4], pool) << what;
    EXPECT_EQ(results[5], host) << what << ": no node held it";
    EXPECT_EQ(results[6], pool) << what;
}

}  // namespace xact_test

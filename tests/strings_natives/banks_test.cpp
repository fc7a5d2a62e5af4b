// The strings object's lifetime with the natives against the translations,
// on fresh heaps: Strings::Init on the native heap's pages, LoadBanks asking
// the archive fake for packed banks in the archive's own request slots,
// delivered at once or later, Release by mask, also while a bank's read is
// queued or started. Each form runs one sequence of calls from one image; the
// answers of Text::IsLoaded and the heap's blocks after each call are
// compared too.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "guest/thread_switch.h"
#include "guest/unbuilt_body.h"
#include "memory/native_heap.h"
#include "natives_fixture.h"
#include "qel_pch.h"
#include "../strings_font/strings_model.h"
#include "game_data/archive_layout.h"
#include "game_data/orphan_reads.h"
#include "support/course_archive.h"
#include "support/fresh_heap.h"
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820A0678)
QEL_TEST_STAND_IN(8209DE48)
QEL_TEST_STAND_IN(82592670)
QEL_TEST_STAND_IN(825926E8)

namespace strings_natives_test {
namespace {
namespace QEL_TEST_UNIT {

namespace tw = test_support::physics::string_table_words;
using test_support::course::CourseArchive;

struct Step {
    enum Kind { kLoad, kRelease, kReleaseOnTitleHeap, kDeliver, kDeliverOne, kStart, kInit } kind;
    uint32_t mask = 0;
};
constexpr Step Load(uint32_t mask) { return {Step::kLoad, mask}; }
constexpr Step Release(uint32_t mask) { return {Step::kRelease, mask}; }
// Release on a thread that keeps the title's heap (its heap byte set).
constexpr Step ReleaseOnTitleHeap(uint32_t mask) { return {Step::kReleaseOnTitleHeap, mask}; }
constexpr Step kDeliverAll{Step::kDeliver};  // every held request, oldest first (none when delivered at once)
constexpr Step kInitAgain{Step::kInit};
constexpr Step kDeliverOne{Step::kDeliverOne};  // the oldest held request
constexpr Step kStart{Step::kStart};  // the oldest queued request started (nothing when delivered at once)

const struct Sequence {
    const char* name;
    std::vector<Step> steps;
} kSequences[] = {
    {"NothingAskedNothingReleased", {Release(0x8001)}},
    {"AskedTwiceReleasedTwice", {Load(0x8001), Load(0x8001), kDeliverAll, Release(0x8001), Release(0x8001)}},
    {"ReleasedAndAskedAgain", {Load(1), kDeliverAll, Release(1), Load(1), kDeliverAll, Release(1)}},
    {"BitsAboveSixteenStayHeld", {Load(0x00060004u), kDeliverAll, Release(0x00060004u), Release(0xFFFF0000u)}},
    {"BanksNotInTheMask", {Load(0x8001), kDeliverAll, Release(2 | 8), Release(0x8000)}},
    {"AllBanksThenTheLastUseOfEach", {Load(0x1FFFF), kDeliverAll, Release(0x0FFFF), Release(0x10000)}},
    {"InitAgainKeepsTheBanks", {Load(0x8001), kDeliverAll, kInitAgain, Release(0x8001)}},
    {"ReleasedMoreOftenThanAsked", {Load(2), kDeliverAll, Release(2), Release(2), Load(2), kDeliverAll}},
    {"ReleasedOnAThreadKeepingTheTitlesHeap",
     {Load(0x8001), Load(1), kDeliverAll, ReleaseOnTitleHeap(0x8001), ReleaseOnTitleHeap(0x0001)}},
    {"TitleHeapThreadThenNativeRelease", {Load(0x10004), kDeliverAll, ReleaseOnTitleHeap(4), Release(0x10000)}},
    // Banks given back while their reads are pending.
    {"ReleasedWhileTheReadsAreQueued", {Load(0x8001), Release(0x8001), kDeliverAll}},
    {"ReleasedAfterTheReadsStarted", {Load(0x8001), kStart, kStart, Release(0x8001), kDeliverAll}},
    {"OneReadStartedOneQueued", {Load(0x8001), kStart, Release(0x8001), kDeliverAll}},
    {"PendingBankAskedTwiceReleasedOnce", {Load(1), Load(1), Release(1), kDeliverAll, Release(1)}},
    {"QueuedReleaseThenTheNextBank", {Load(1), Release(1), Load(2), kDeliverAll, Release(2)}},
    {"StartedReleaseThenAskedAgain", {Load(1), kStart, Release(1), Load(1), kDeliverAll, Release(1)}},
    {"PendingReleaseOnATitleHeapThread", {Load(0x8001), kStart, ReleaseOnTitleHeap(0x8001), kDeliverAll}},
};

class NativeBanks : public NativesTest {
protected:
    NativeBanks() {
        // The title's page allocation and free as the program has them: the
        // native heap's overrides, not the fixture's bump area.
        guest::UnbindBody(sf::fn::kVirtualAlloc);
        guest::UnbindBody(sf::fn::kVirtualFree);
        SetWord(sf::kStringsWord, 0);
        game_data::orphan_reads::Clear();
    }
    ~NativeBanks() override { game_data::orphan_reads::Clear(); }

    // What each form saw after each call: Text::IsLoaded's answer, then for
    // each bank whether its buffer is a native page block (2 when none).
    using Trace = std::vector<uint32_t>;

    // `check` runs at the end of each form's run, on its image, with the
    // strings object.
    void ExpectSameSequence(CourseArchive& archive, const Sequence& sequence,
                            const std::function<void(uint8_t*, uint32_t)>& check = {}) {
        SCOPED_TRACE(sequence.name);
        for (uint32_t b = 0; b < st::kBanks; ++b)
            archive.Add(tw::Resource(b, Scrambled()),
                        {strings_font_test::BankBytes({u"bank " + std::u16string(1, char16_t(u'A' + b)), u"two"})});
        const size_t asked_before = archive.Requests().size();
        Trace traces[2];
        const PPCContext entry = Entry({0x5A5Au});
        const auto run = [&](PPCContext& ctx, uint8_t* base) {
            const bool native = FLAGS_native_strings_and_font_storage_().get();
            Trace& trace = traces[native ? 1 : 0];
            trace.clear();
            const auto call = [&](PPCFunc* function, uint32_t r3, uint32_t r4) {
                PPCContext c = entry;
                c.r3 = kGarbage | r3;
                c.r4 = kGarbage | r4;
                function(c, base);
                return static_cast<uint32_t>(c.r3);
            };
            const uint32_t object = call(&sub_8210A860, 0x5A5Au, 0);
            const auto observe = [&] {
                trace.push_back(call(&sub_82211C90, 0, 0));
                for (uint32_t b = 0; b < st::kBanks; ++b) {
                    const uint32_t data = guest::load_be<uint32_t>(base, object + st::kBankData + 4 * b);
                    trace.push_back(data == 0 ? 2u : ::memory::IsPages(data) ? 1u : 0u);
                }
            };
            observe();
            for (const Step& step : sequence.steps) {
                switch (step.kind) {
                    case Step::kLoad: call(&sub_8210A8D0, object, step.mask); break;
                    case Step::kRelease: call(&sub_8210A538, object, step.mask); break;
                    case Step::kReleaseOnTitleHeap: {
                        const uint8_t saved = guest::t_native_switch;
                        guest::t_native_switch |= guest::kKeepOwnHeap;
                        call(&sub_8210A538, object, step.mask);
                        guest::t_native_switch = saved;
                        break;
                    }
                    case Step::kDeliver: while (archive.DeliverNext(base)) {} break;
                    case Step::kDeliverOne: archive.DeliverNext(base); break;
                    case Step::kStart: archive.StartNext(base); break;
                    case Step::kInit: trace.push_back(call(&sub_8210A860, 0x7777u, 0)); break;
                }
                observe();
            }
            if (check) check(base, object);
            ctx.r3 = object;
        };
        // The translated frames and the completions' stacks below them.
        const test_support::ScratchMask frames{{{static_cast<uint32_t>(entry.r1) - 4 * kFrames, 4 * kFrames}}};
        const test_support::DifferentialOutcome outcome = test_support::RunBothFormsOnFreshHeaps(
            heap_, image_, entry, run, FLAGS_native_strings_and_font_storage_(), frames);
        for (const std::string& difference : outcome.differences) ADD_FAILURE() << difference;
        EXPECT_EQ(traces[0], traces[1]);
        EXPECT_TRUE(::memory::IsPages(static_cast<uint32_t>(outcome.native.r3)));
        EXPECT_EQ(archive.Held(), 0u);
        // The sequence reached the archive in both forms alike.
        const size_t asked = archive.Requests().size() - asked_before;
        EXPECT_EQ(asked % 2, 0u);
        if (sequence.steps.front().kind == Step::kLoad) {
            EXPECT_GT(asked, 0u);
        }
    }

    test_support::FreshHeap heap_;
};

TEST_P(NativeBanks, SequencesDeliveredAtOnce) {
    CourseArchive archive(fakes_, image_, CourseArchive::Delivery::kAtOnce, CourseArchive::Slots::kArchiveSlots);
    for (const Sequence& sequence : kSequences) ExpectSameSequence(archive, sequence);
}

TEST_P(NativeBanks, SequencesDeliveredLater) {
    CourseArchive archive(fakes_, image_, CourseArchive::Delivery::kOnDemand, CourseArchive::Slots::kArchiveSlots);
    for (const Sequence& sequence : kSequences) ExpectSameSequence(archive, sequence);
}

// A bank given back while its read is queued: the read is withdrawn, so the
// next bank, made in the pages just given back, is the one delivery left and
// holds its own bytes, and no loaded word is stored for the bank given back.
TEST_P(NativeBanks, WithdrawnReadNeverLandsInTheNextBank) {
    CourseArchive archive(fakes_, image_, CourseArchive::Delivery::kOnDemand, CourseArchive::Slots::kArchiveSlots);
    const Sequence sequence{"QueuedReleaseThenTheNextBank", {Load(1), Release(1), Load(2), kDeliverOne}};
    ExpectSameSequence(archive, sequence, [&](uint8_t* base, uint32_t object) {
        EXPECT_EQ(guest::load_be<uint32_t>(base, object + st::kBankLoaded), 0u);
        EXPECT_EQ(guest::load_be<uint32_t>(base, object + st::kBankLoaded + 4), 1u);
        const uint32_t buffer = guest::load_be<uint32_t>(base, object + st::kBankData + 4);
        const std::vector<uint8_t> bytes =
            strings_font_test::BankBytes({u"bank " + std::u16string(1, u'B'), u"two"});
        for (uint32_t k = 0; k < bytes.size(); ++k) ASSERT_EQ(base[buffer + k], bytes[k]) << k;
    });
}

// A bank given back after its read started: its buffer stays a page block
// until the read lands, then the archive releases it; the completion never
// runs, so the loaded word stays 0 and the held mask stays clear.
TEST_P(NativeBanks, StartedReadKeepsItsBufferUntilItLands) {
    CourseArchive archive(fakes_, image_, CourseArchive::Delivery::kOnDemand, CourseArchive::Slots::kArchiveSlots);
    std::vector<uint32_t> buffers;
    const Sequence sequence{"ReleasedAfterTheReadStarted", {Load(1), kStart}};
    ExpectSameSequence(archive, sequence, [&](uint8_t* base, uint32_t object) {
        const uint32_t buffer = guest::load_be<uint32_t>(base, object + st::kBankData);
        ASSERT_NE(buffer, 0u);
        PPCContext ctx = Entry({object, 1});
        sub_8210A538(ctx, base);
        EXPECT_EQ(guest::load_be<uint32_t>(base, object + st::kBankData), 0u);
        EXPECT_TRUE(::memory::IsPages(buffer)) << "freed under its read";
        ASSERT_TRUE(archive.DeliverNext(base));
        EXPECT_FALSE(::memory::IsPages(buffer)) << "the archive gives the pages back once the read landed";
        EXPECT_EQ(guest::load_be<uint32_t>(base, object + st::kBankLoaded), 0u);
        EXPECT_EQ(guest::load_be<uint32_t>(base, object + st::kHeldMask), 0u);
        buffers.push_back(buffer);
    });
    ASSERT_EQ(buffers.size(), 2u);
    EXPECT_EQ(buffers[0], buffers[1]);
}

// A read that completes while its bank is released, after Release saw the
// bank not yet loaded and before the streaming thread gave the request's
// slot back: the archive's lock, taken to look at the slots, is where the
// streaming thread runs the completion here, leaving the slot as it was. The
// orphaning then comes too late for the completion, and Release frees the
// buffer itself, once.
TEST_P(NativeBanks, ReadCompletingDuringTheReleaseIsFreedOnce) {
    CourseArchive archive(fakes_, image_, CourseArchive::Delivery::kOnDemand, CourseArchive::Slots::kArchiveSlots);
    bool armed = false;
    fakes_.BindBody(0x82592670u, [&](PPCContext&, uint8_t* base) {
        if (!armed) return;
        armed = false;
        const CourseArchive::Request request = archive.Requests().back();
        std::vector<uint32_t> slot(23);
        for (uint32_t k = 0; k < slot.size(); ++k) slot[k] = guest::load_be<uint32_t>(base, request.slot + 4 * k);
        ASSERT_TRUE(archive.DeliverNext(base));
        for (uint32_t k = 0; k < slot.size(); ++k) guest::store_be<uint32_t>(base, request.slot + 4 * k, slot[k]);
    });
    const Sequence sequence{"ReleasedAsTheReadCompletes", {Load(1), kStart}};
    ExpectSameSequence(archive, sequence, [&](uint8_t* base, uint32_t object) {
        const uint32_t buffer = guest::load_be<uint32_t>(base, object + st::kBankData);
        armed = true;
        PPCContext ctx = Entry({object, 1});
        sub_8210A538(ctx, base);
        EXPECT_FALSE(armed) << "the slots were looked at";
        EXPECT_FALSE(::memory::IsPages(buffer)) << "the pages of a completed read are given back";
        EXPECT_EQ(guest::load_be<uint32_t>(base, object + st::kBankData), 0u);
        EXPECT_EQ(guest::load_be<uint32_t>(base, object + st::kBankLoaded), 0u);
        EXPECT_EQ(guest::load_be<uint32_t>(base, object + st::kHeldMask), 0u);
        // The slot the test kept back, given back as the streaming thread would.
        const CourseArchive::Request request = archive.Requests().back();
        guest::store_be<uint32_t>(base, request.slot + game_data::archive::kTicket, game_data::archive::kFreeTicket);
        game_data::orphan_reads::Clear();
    });
}

INSTANTIATE_TEST_SUITE_P(BothSets, NativeBanks, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace strings_natives_test

// Constructing and loading XACT's sound bank in both forms: the constructed
// state, loads of builder images (with and without wave banks and cues) to
// the same words, the zeroed tables, the bank guard, hostile images refused
// with nothing kept or allocated and one error line per form, and an image
// ending at 2^32.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "guest/byte_order.h"
#include "memory/crt_allocators.h"
#include "qel_pch.h"
#include "records/xact.h"
#include "records/xact_sound_bank.h"
#include "support/differential.h"
#include "support/fresh_heap.h"
#include "support/log_file_capture.h"
#include "support/xact_sound_bank_file.h"
#include "xact/flags.h"
#include "xact_fixture.h"

namespace xact_test {
namespace {
namespace QEL_TEST_UNIT {

namespace xb = ::xact::bank;
namespace xh = ::xact::bank_file;
namespace bankfile = ::test_support::xact_bank;

// Runs the sound bank's constructor and Load in the native and the translated form from the same
// start, requires the two to agree, and then checks absolute values. BankLoading::Load does the
// shared work: for each form it puts an image into guest memory, constructs the bank, loads it,
// takes a probe block and calls the test's check while that form's memory is still in place. Bank
// describes the images, and each form appends one LoadRun, so a test expects two per call. The
// bank has to be constructed before its class table is swapped or its image loaded.
constexpr uint32_t kBank = test_support::kScratch + 0x1000u;
// A plain value for the constructor to store at bank +24; no engine object is written at this
// address.
constexpr uint32_t kEngine = 0x40E0E000u;
// Filled by AnotherClassesBankLoadsTranslated alone. A non-zero header slot in it is the signal
// for Load to give the bank this table.
constexpr uint32_t kOtherTable = test_support::kScratch + 0x1400u;

// Any simple cues bring two complex ones with them: Bank(5, 2) has 5 + 2 = 7 cues and needs 7
// instance counts, while Bank(0, 1) has no cue of either kind and so needs no count table.
bankfile::Description Bank(size_t cues, size_t wave_banks) {
    bankfile::Description d;
    d.simple_cues.assign(cues, 0x01);
    d.complex_cues = cues > 0 ? 2 : 0;
    for (size_t k = 0; k < wave_banks; ++k) d.wave_banks.push_back("Bank" + std::to_string(k));
    d.event_lists = {{{0, 0}}};
    return d;
}

// What one form's run left behind. Load appends and never clears, so each call needs an empty
// vector for the indices 0 and 1 to mean its own two runs.
struct LoadRun {
    uint32_t r3;
    uint32_t probe;  // the block the heap hands out after Load
};

class BankLoading : public XactTest {
protected:
    // The constructor points the bank's first word at this class table, so the table has to be in
    // guest memory before a bank is used.
    BankLoading() { bankfile::WriteBankClassTable(image_); }
    // Each form: the image in a heap block of its own, the bank constructed,
    // Load with `size` (the image's own by default), then a probe allocation.
    test_support::DifferentialOutcome Load(const std::vector<uint8_t>& bytes, uint32_t bank,
                                           std::vector<LoadRun>& runs,
                                           const std::function<void(uint8_t*, uint32_t)>& check = {},
                                           std::optional<uint32_t> size = std::nullopt, uint32_t at = 0) {
        // Both forms start on a fresh heap, so the same sequence of allocations gives the same
        // addresses and the table pointers kept in the bank can be compared as words.
        test_support::FreshHeap heap(image_);
        const PPCContext ctx = Context(bank);
        return test_support::RunBothFormsOnFreshHeaps(
            heap, image_, ctx,
            [&](PPCContext& c, uint8_t* base) {
                // The block is one byte longer than the image. The baseline in
                // HostileImagesAreRefusedInBothForms repeats this very allocation, so the size and
                // attributes must be changed in both places. With `at` given nothing is allocated
                // and the image goes to that address.
                const uint32_t image =
                    at != 0 ? at : memory::crt::XMemAlloc(base, static_cast<uint32_t>(bytes.size()) + 1, 0x20840001u);
                for (size_t k = 0; k < bytes.size(); ++k) base[static_cast<uint32_t>(image + k)] = bytes[k];
                c.r3 = bank;
                // kGarbage is mixed into the arguments to show that it does not reach the stored
                // words: the checks expect the load flags to be exactly 1, for example.
                c.r4 = kGarbage | kEngine;
                sub_825C79B8(c, base);
                // The swap comes after the constructor, which writes its own class table into word
                // 0 and would undo an earlier one, and before Load, which is the call meant to see
                // the other class.
                if (bank == kBank && guest::load_be<uint32_t>(base, kOtherTable + xb::kSlotHeader) != 0) {
                    guest::store_be<uint32_t>(base, bank, kOtherTable);
                }
                c.r3 = bank;
                c.r4 = kGarbage | image;
                // The size is what Load is told, not what was copied: a test can claim 0 or 40
                // bytes while the whole image is in memory.
                c.r5 = kGarbage | size.value_or(static_cast<uint32_t>(bytes.size()));
                c.r6 = kGarbage | 1u;
                c.r7 = kGarbage | 0x20848019u;
                sub_825C7E40(c, base);
                const uint32_t r3 = static_cast<uint32_t>(c.r3);
                // The probe is taken straight after Load, before `check` runs, so a block that
                // Load kept would move its address.
                runs.push_back({r3, memory::crt::XMemAlloc(base, 16, 0x20840001u)});
                if (check) check(base, image);
                // Puts back just the low 32 bits, so the comparison of the forms does not depend
                // on the upper half of r3.
                c.r3 = r3;
            },
            FLAGS_native_xact_storage_(), Frames(ctx));
    }
};

TEST_F(BankLoading, TheConstructorInBothForms) {
    // Fills the bank with a different non-zero word at each offset, so a field the constructor
    // skips cannot pass for a cleared one: +244 starts as 0xDEAD00F4 and must end as 0.
    for (uint32_t k = 0; k < xb::kSize; k += 4) Put(kBank + k, 0xDEAD0000u + k);
    const PPCContext ctx = Context(kBank, kEngine);
    const auto outcome = test_support::RunBothForms(image_, ctx, &sub_825C79B8, FLAGS_native_xact_storage_(), Frames(ctx));
    ExpectSame(outcome, "XACTSoundBank::XACTSoundBank");
    EXPECT_EQ(outcome.native.r3, kBank);
    PPCContext run = ctx;
    // A direct call on image_ itself, whose words are then read below.
    sub_825C79B8(run, image_.base());
    // +16 and +20 both hold kBank + 12, the address of the link they belong to: a link in no list
    // points at itself both ways.
    const std::pair<uint32_t, uint32_t> words[] = {
        {0, xb::kClassTable}, {4, xb::kListenerHostTable}, {8, xb::kWaveListenerTable}, {12, xb::kLinkTable},
        {16, kBank + 12}, {20, kBank + 12}, {24, kEngine}, {28 + xact::pool::kHead, 0},
        {28 + xact::pool::kCount, 0}, {244, 0}, {248, 0}, {252, 0}, {256, 0}, {260, 0}, {264, 0},
    };
    for (const auto& [at, value] : words) EXPECT_EQ(W(kBank + at), value) << "+" << at;
}

TEST_F(BankLoading, ImagesOfTheBuilderLoadToTheSameWords) {
    struct Case {
        const char* what;
        size_t cues, wave_banks;
    };
    const Case cases[] = {
        {"five cues, two wave banks", 5, 2},
        {"no wave banks", 3, 0},
        {"no cues", 0, 1},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = bankfile::Build(Bank(c.cues, c.wave_banks));
        std::vector<LoadRun> runs;
        // Called once per form with that form's memory, so the stored fields are checked
        // absolutely in each and not just against each other.
        const auto outcome = Load(bytes, kBank, runs, [&](uint8_t* base, uint32_t image) {
            const auto w = [base](uint32_t a) { return guest::load_be<uint32_t>(base, a); };
            EXPECT_EQ(w(kBank + xb::kHeader), image) << c.what;
            EXPECT_EQ(w(kBank + xb::kImageSize), bytes.size()) << c.what;
            EXPECT_EQ(w(kBank + xb::kLoadFlags), 1u) << c.what;
            EXPECT_EQ(w(kBank + xb::kLoadAttributes), 0x20848019u) << c.what;
            const uint32_t table = w(kBank + xb::kWaveBanks);
            // A table exists exactly when its count is not 0. The loops also test the pointer, so
            // a missing table is reported here and not read from address 0.
            EXPECT_EQ(table != 0, c.wave_banks != 0) << c.what;
            for (size_t k = 0; table != 0 && k < c.wave_banks; ++k) EXPECT_EQ(w(table + 4 * k), 0u) << c.what;
            const uint32_t counts = w(kBank + xb::kInstanceCounts);
            EXPECT_EQ(counts != 0, c.cues != 0) << c.what;
            // The two extra words belong to the complex cues Bank adds; for "no cues" the pointer
            // is null and the loop does not run.
            for (size_t k = 0; counts != 0 && k < c.cues + 2; ++k) EXPECT_EQ(w(counts + 4 * k), 0u) << c.what;
        });
        ExpectSame(outcome, c.what);
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_EQ(runs[0].r3, 0u) << c.what;
        EXPECT_EQ(runs[1].r3, 0u) << c.what;
    }
}

TEST_F(BankLoading, AnotherClassesBankLoadsTranslated) {
    // Another class's table with the plain GetHeader at +64 loads natively;
    // one with something else there is left to the translated Load, which
    // gives the same words.
    for (uint32_t k = 0; k < 0x80; k += 4) Put(kOtherTable + k, W(xb::kClassTable + k));
    // A copy of the class table with one slot changed to an address of its own, so what sets the
    // class apart is this slot and not the rest of the table.
    Put(kOtherTable + xb::kSlotHeader, 0x825D8F14u);
    image_.PlaceInLookupTable(0x825D8F14u, &sub_825C7AA8);
    std::vector<LoadRun> runs;
    const auto outcome = Load(bankfile::Build(Bank(4, 1)), kBank, runs);
    ExpectSame(outcome, "another class");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].r3, 0u);
}

TEST_F(BankLoading, HostileImagesAreRefusedInBothForms) {
    // Build fills in where the parts of the image landed; the last case needs the offset of the
    // wave bank names.
    bankfile::Layout layout;
    const std::vector<uint8_t> good = bankfile::Build(Bank(3, 2), &layout);
    // Writes big-endian, the guest's order: 0x12345678 becomes the bytes 12 34 56 78.
    const auto put32 = [](std::vector<uint8_t>& b, uint32_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k) b[at + k] = static_cast<uint8_t>(v >> (24 - 8 * k));
    };
    // `spoil` edits bytes in place and must not change the vector's length, since the image block
    // has to stay as large as the baseline's. Without a `size` Load is told the true length.
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> spoil;
        std::optional<uint32_t> size;
        const char* line;
    };
    // Each case breaks one thing in a good image of three simple cues and two wave banks. A table
    // starting 4 bytes before the end has no room for three cues, and the offset 0xFFFFFFF0 lies
    // so high that adding 16 to it in 32 bits gives 0, so a wrapped sum would look like a small
    // one.
    const Case cases[] = {
        {"an image of 0 bytes", [](std::vector<uint8_t>&) {}, 0u, "the image is empty"},
        {"a size shorter than the header", [](std::vector<uint8_t>&) {}, 40u, "the header runs past the image"},
        {"a simple cue table past the end",
         [&](std::vector<uint8_t>& b) { put32(b, xh::kSimpleCues, static_cast<uint32_t>(b.size()) - 4); }, std::nullopt,
         "the simple cue table runs past the image"},
        {"more simple cues than the image holds", [](std::vector<uint8_t>& b) { b[xh::kSimpleCueCount] = 0x40; },
         std::nullopt, "the simple cue table runs past the image"},
        {"a wave bank name table offset outside",
         [&](std::vector<uint8_t>& b) { put32(b, xh::kWaveBankNames, 0xFFFFFFF0u); }, std::nullopt,
         "the wave bank name table runs past the image"},
        {"more wave banks than names", [](std::vector<uint8_t>& b) { b[xh::kWaveBankCount] = 200; }, std::nullopt,
         "the wave bank name table runs past the image"},
        {"a name without its end",
         [&](std::vector<uint8_t>& b) {
             // Fills the first name's whole entry, leaving no zero byte in it to end the name.
             for (uint32_t k = 0; k < xh::kWaveBankNameSize; ++k) b[layout.wave_bank_names + k] = 'A';
         },
         std::nullopt, "a wave bank name does not end within its entry"},
    };
    // Where the probe lands when nothing but the image has been allocated. The inner scope ends
    // this heap before the cases set up their own.
    std::vector<LoadRun> baseline;
    {
        test_support::FreshHeap heap(image_);
        static_cast<void>(memory::crt::XMemAlloc(image_.base(), static_cast<uint32_t>(good.size()) + 1, 0x20840001u));
        baseline.push_back({0, memory::crt::XMemAlloc(image_.base(), 16, 0x20840001u)});
    }
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.spoil(bytes);
        // A new capture for each case, so the refusals counted below are this case's own.
        test_support::LogFileCapture log;
        std::vector<LoadRun> runs;
        const auto outcome = Load(
            bytes, kBank, runs,
            [&](uint8_t* base, uint32_t) {
                // A successful load fills words in this range, such as the image size, so zeros
                // show that the refused one stored nothing.
                for (uint32_t at = xb::kWaveBanks; at <= xb::kImageSize; at += 4) {
                    EXPECT_EQ(guest::load_be<uint32_t>(base, kBank + at), 0u) << c.what << ": +" << at << " kept";
                }
            },
            c.size);
        ExpectSame(outcome, c.what);
        ASSERT_EQ(runs.size(), 2u);
        for (const LoadRun& run : runs) {
            EXPECT_EQ(run.r3, 0x8007000Eu) << c.what;
            EXPECT_EQ(run.probe, baseline[0].probe) << c.what << ": something was allocated";
        }
        ExpectOneRefusalPerForm(log.Text(), c.what, c.line);
    }
}

TEST_F(BankLoading, AnImageAndABankEndingAtTheTopOfTheWindow) {
    const std::vector<uint8_t> bytes = bankfile::Build(Bank(2, 1));
    // Places the last byte at 0xFFFFFFFF: an image of 0x100 bytes would start at 0xFFFFFF00, and
    // its end, 2^32, is 0 in 32 bits.
    const uint32_t image = 0u - static_cast<uint32_t>(bytes.size());
    // The bank ends 0x1000 below the image, so the two cannot overlap. Not being kBank, it also
    // keeps its own class table in Load.
    const uint32_t bank = image - 0x1000u - xb::kSize;
    std::vector<LoadRun> runs;
    ExpectSame(Load(bytes, bank, runs, {}, std::nullopt, image), "at 2^32");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].r3, 0u);
    // One byte more than the window holds is refused.
    std::vector<LoadRun> over;
    // The same bytes at the same place, with just the claimed size one larger. The end is then
    // 2^32 + 1, which 32-bit arithmetic would turn into 1, so the refusal depends on a check that
    // does not wrap.
    ExpectSame(Load(bytes, bank, over, {}, static_cast<uint32_t>(bytes.size()) + 1, image), "past 2^32");
    ASSERT_EQ(over.size(), 2u);
    EXPECT_EQ(over[1].r3, 0x8007000Eu);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace xact_test

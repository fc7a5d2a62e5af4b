// XACT's sound bank readers in both forms over images the builder wrote: the
// header, the name table, offsets wrapping at 2^32, the cue count in 16
// bits, simple and complex cue records, the event walk over every type and a
// list of count 0; the bank guard (another class's GetHeader at +64: every
// reader but GetHeader declines); the listener list with a listener
// registered twice; a bank and its image ending at 2^32.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "guest/byte_order.h"
#include "qel_pch.h"
#include "records/xact.h"
#include "records/xact_sound_bank.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/fresh_heap.h"
#include "support/scoped_switch.h"
#include "support/xact_sound_bank_file.h"
#include "xact/flags.h"
#include "xact/sound_banks.h"
#include "xact_fixture.h"

namespace xact_test {
namespace {
namespace QEL_TEST_UNIT {

namespace xb = ::xact::bank;
namespace xh = ::xact::bank_file;
namespace xc = ::xact::cursor;
namespace bankfile = ::test_support::xact_bank;
using bankfile::Event;

// Guest addresses inside the scratch area. The bank, the cursor and the copied class table sit
// 0x200 bytes apart, and the two images are 0x5000 apart, so kImage must stay smaller than that to
// leave kOtherImage untouched.
constexpr uint32_t kBank = test_support::kScratch + 0x1000u;
constexpr uint32_t kCursor = test_support::kScratch + 0x1200u;
constexpr uint32_t kImage = test_support::kScratch + 0x4000u;
constexpr uint32_t kOtherTable = test_support::kScratch + 0x1400u;
constexpr uint32_t kOtherHeader = 0x825D8F10u;  // another class's GetHeader
constexpr uint32_t kOtherImage = test_support::kScratch + 0x9000u;

// Three simple and two complex cues give the count of 5 expected below, and indices 0 to 2 are the
// simple ones. A test that changes this bank has to recompute the expected counts and record
// offsets with it.
bankfile::Description SmallBank() {
    bankfile::Description d;
    d.simple_cues = {0x01, 0x04, 0x00};
    d.complex_cues = 2;
    d.wave_banks = {"Engines", "Ambience"};
    // Each pair is an event's type and its item count. The first list mixes plain and counted
    // events, the second holds longer counted ones, and the third is empty for the walk over a
    // count of 0.
    d.event_lists = {{{0, 0}, {3, 2}, {1, 0}},
                     {{6, 1}, {11, 3}, {20, 4}, {9, 0}},
                     {}};
    return d;
}

// The fixture joins three pieces that a reader needs together: the class table the guard compares,
// the image, and a bank object pointing at that image. The offsets in layout_ count from the
// image's start, so a test adds kImage to get a guest address.
class SoundBanks : public XactTest {
protected:
    SoundBanks() {
        bankfile::WriteBankClassTable(image_);
        layout_ = bankfile::Write(image_, kImage, SmallBank());
        bankfile::PlaceBank(image_, kBank, kImage, layout_.size);
    }
    test_support::DifferentialOutcome Both(PPCFunc* function, uint32_t r3, uint32_t r4 = 0) const {
        const PPCContext ctx = Context(r3, r4);
        return test_support::RunBothForms(image_, ctx, function, FLAGS_native_xact_storage_(), Frames(ctx));
    }
    // Runs the walk over list `list` in both forms: FirstEvent, then NextEvent
    // `steps` times; the addresses each form returned.
    std::vector<uint64_t> Walk(uint32_t list_offset, unsigned steps) const {
        // The cursor holds the list as an offset into the image, not as an address. FirstEvent
        // resolves it through the bank's header, so the same offset would name another list if the
        // header pointed elsewhere.
        Put(kCursor + xc::kList, list_offset);
        std::vector<uint64_t> translated, native;
        const PPCContext ctx = Context(kBank, kCursor);
        // Each form fills its own vector, because comparing only the end state would miss a wrong
        // address in the middle of a walk. The result has steps + 1 entries, the first one from
        // FirstEvent.
        const auto outcome = test_support::RunTwoForms(
            image_, ctx, [&](PPCContext& c, uint8_t* base) { Steps(c, base, false, steps, translated); },
            [&](PPCContext& c, uint8_t* base) { Steps(c, base, true, steps, native); }, Frames(ctx));
        ExpectSame(outcome, "the walk over " + std::to_string(list_offset));
        EXPECT_EQ(translated, native) << "the walk over " << list_offset;
        return native;
    }
    static void Steps(PPCContext& c, uint8_t* base, bool native, unsigned steps, std::vector<uint64_t>& out) {
        // The switch is set for the whole walk, so FirstEvent and NextEvent run in the same form
        // and the cursor passes between them within that form. It goes back when the walk's scope
        // ends.
        test_support::ScopedSwitch flag(FLAGS_native_xact_storage_(), native);
        sub_825C7F30(c, base);
        out.push_back(c.r3);
        for (unsigned k = 0; k < steps; ++k) {
            // Both arguments are loaded again before each step, since r3 now holds the address the
            // last call returned. Without this the second call would take an event for the bank.
            c.r3 = kBank;
            c.r4 = kGarbage | kCursor;
            sub_825C7F98(c, base);
            out.push_back(c.r3);
        }
    }

    bankfile::Layout layout_;
};

TEST_F(SoundBanks, ReadersInBothForms) {
    // The third column is r4 and the fourth the expected r3. Simple cue records are 5 bytes long,
    // so index 2 lies 10 bytes into the table. Index 0x10001 is cut to its low 16 bits, which
    // gives record 1 at +5. An offset of 2^32 - 0x10 wraps and lands 0x10 bytes before the image.
    const ReaderCase cases[] = {
        {"GetHeader", &sub_825C7AA8, 0, kImage},
        {"GetWaveBankNames", &sub_825C7B70, 0, kImage + layout_.wave_bank_names},
        {"GetPointer 0x30", &sub_825C7C90, 0x30, kImage + 0x30},
        {"GetPointer past 2^32", &sub_825C7C90, 0u - 0x10u, kImage - 0x10u},
        {"GetCueCount", &sub_825C6928, 0, 5},
        {"GetCueRecord 0", &sub_825C8230, 0, kImage + layout_.simple_cues},
        {"GetCueRecord 2", &sub_825C8230, 2, kImage + layout_.simple_cues + 10},
        {"GetCueRecord 0x10001", &sub_825C8230, 0x10001u, kImage + layout_.simple_cues + 5},
    };
    ExpectReaders(kBank, cases);
    // The simple cue table as GetCueRecord's translation reaches it.
    const auto simple = test_support::RunTwoForms(
        image_, Context(kBank), [](PPCContext& c, uint8_t* base) { sub_825C7AB0(c, base); },
        [](PPCContext& c, uint8_t* base) { c.r3 = *xact::SoundBankGetSimpleCues(base, kBank); }, Frames(Context(kBank)));
    ExpectSame(simple, "GetSimpleCues");
    EXPECT_EQ(simple.native.r3, kImage + layout_.simple_cues);
}

// The sum is 0xFFFF + 2 = 0x10001, and its low 16 bits leave 1. Only the two counts in the header
// change, with no records behind them, so no cue may be read from this image.
TEST_F(SoundBanks, TheCueCountKeepsSixteenBits) {
    image_.Write<uint16_t>(kImage + xh::kSimpleCueCount, 0xFFFF);
    image_.Write<uint16_t>(kImage + xh::kComplexCueCount, 2);
    const auto outcome = Both(&sub_825C6928, kBank);
    ExpectSame(outcome, "65,535 + 2 cues");
    EXPECT_EQ(outcome.native.r3, 1u);
}

TEST_F(SoundBanks, AComplexCueIsLeftToTheTranslatedCode) {
    test_support::FakeCallees fakes(image_);
    fakes.Bind(xact::work::kComplexCueRecord, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0xC0C0u; });
    // With three simple cues, index 3 is the first complex one. 0xFFFF is far beyond the five cues
    // and still reaches the complex path, so the reader does not check the index against the
    // total. 0x20003 becomes 3 and takes the same path.
    for (const uint32_t index : {3u, 4u, 0xFFFFu, 0x20003u}) {
        const auto outcome = Both(&sub_825C8230, kBank, index);
        ExpectSame(outcome, "cue " + std::to_string(index));
        EXPECT_EQ(outcome.native.r3, 0xC0C0u) << index;
    }
    const auto calls = fakes.CallsTo(xact::work::kComplexCueRecord);
    // Four indices in two forms make 8 calls, which shows that the native form also hands these
    // cues over. The last call comes from 0x20003 and carries 3: the index arrives cut to 16 bits
    // but not reduced by the three simple cues.
    ASSERT_EQ(calls.size(), 8u);
    EXPECT_EQ(calls.back().at_entry.r4 & 0xFFFFFFFFu, 3u) << "the index's low 16 bits";
}

TEST_F(SoundBanks, TheEventWalkMeasuresEveryType) {
    // Three events: the first from FirstEvent, two from NextEvent, then 0.
    const std::vector<uint64_t> three = Walk(layout_.event_lists[0], 3);
    const std::vector<uint64_t> expected = {kImage + layout_.events[0][0], kImage + layout_.events[0][1],
                                            kImage + layout_.events[0][2], 0};
    EXPECT_EQ(three, expected);
    // Four events need four steps: three reach the later events and the fourth returns 0 for the
    // end. This list puts counted events of different lengths in a row, so one wrong length would
    // shift the addresses after it.
    const std::vector<uint64_t> items = Walk(layout_.event_lists[1], 4);
    ASSERT_EQ(items.size(), 5u);
    for (size_t k = 0; k < 4; ++k) EXPECT_EQ(items[k], kImage + layout_.events[1][k]) << "event " << k;
    EXPECT_EQ(items[4], 0u);
    // Each type once, as the second event of a list of two: NextEvent lands
    // on the first event's start plus its length; 21 to 31 stay put.
    for (uint8_t type = 0; type < 32; ++type) {
        bankfile::Description d;
        // Type 20 gets a count that does not fit in a byte. Cut to 8 bits, 300 would become 44,
        // and the next event would be looked for too early.
        const uint16_t n = type == 20 ? 300 : 3;
        d.event_lists = {{{type, n}, {0, 0}, {0, 0}}};
        const uint32_t image = kOtherImage;
        const bankfile::Layout l = bankfile::Write(image_, image, d);
        // Walk passes kBank, so the bank's header word is moved to the image just written. The
        // image is rebuilt at the same address for each type.
        Put(kBank + xb::kHeader, image);
        const std::vector<uint64_t> walked = Walk(l.event_lists[0], 1);
        const uint32_t length = bankfile::EventLength({type, n});
        EXPECT_EQ(walked.at(1), image + l.events[0][0] + length) << "type " << int(type);
        // A length of 0 means that NextEvent returns the first event's own address again. The walk
        // still ends, because the index in the cursor advances whether or not the address does.
        if (type >= 21) {
            EXPECT_EQ(length, 0u);
        }
    }
    // The loop takes its expected lengths from the builder's own function, so these two fixed
    // numbers tie that function to known values.
    EXPECT_EQ(bankfile::EventLength({3, 2}), 27u);
    EXPECT_EQ(bankfile::EventLength({11, 1}), 55u);
}

// The end test compares the advanced index with the count for equality. With a count of 0 the
// 8-bit index has to run from 0 through 255 and wrap, so step 256 is the first to return 0. The
// addresses in between are only required not to be 0.
TEST_F(SoundBanks, AListOfCountZeroEndsOnlyWhenTheIndexWraps) {
    const std::vector<uint64_t> walked = Walk(layout_.event_lists[2], 256);
    ASSERT_EQ(walked.size(), 257u);
    EXPECT_EQ(walked[0], kImage + layout_.event_lists[2] + 1) << "an address even for no events";
    for (size_t k = 1; k < 256; ++k) EXPECT_NE(walked[k], 0u) << "step " << k;
    EXPECT_EQ(walked[256], 0u);
    EXPECT_EQ(image_.Read<uint8_t>(kCursor + xc::kIndex), 0u) << "the copy the translated form left";
}

TEST_F(SoundBanks, AnotherClassesHeaderSlotTakesTheTranslatedPath) {
    // The slot holds another class's GetHeader, which hands out another
    // image: the translated readers read it, so a native that did not decline
    // would answer from the bank's own image.
    test_support::FakeCallees fakes(image_);
    fakes.Bind(kOtherHeader, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kOtherImage; });
    bankfile::Description other = SmallBank();
    other.simple_cues = {0x02, 0x02, 0x02, 0x02, 0x02, 0x02};
    other.wave_banks = {"Crowd"};
    const bankfile::Layout l = bankfile::Write(image_, kOtherImage, other);
    // The whole table is copied so that every slot but one still leads to the usual function. The
    // guard has to notice the changed GetHeader slot itself.
    for (uint32_t k = 0; k < 0x80; k += 4) Put(kOtherTable + k, W(xb::kClassTable + k));
    Put(kOtherTable + xb::kSlotHeader, kOtherHeader);
    Put(kBank, kOtherTable);
    Put(kCursor + xc::kList, l.event_lists[0]);
    // GetHeader reads the bank's own field and still gives kImage, while the others call through
    // the slot and get kOtherImage. The second image is built to differ: 6 + 2 = 8 cues instead of
    // 5, and index 4 is a simple cue at 4 x 5 = 20 bytes, where in the bank's own image it would
    // be complex.
    const ReaderCase cases[] = {
        {"GetHeader", &sub_825C7AA8, 0, kImage},
        {"GetWaveBankNames", &sub_825C7B70, 0, kOtherImage + l.wave_bank_names},
        {"GetPointer", &sub_825C7C90, 8, kOtherImage + 8},
        {"GetCueCount", &sub_825C6928, 0, 8},
        {"GetCueRecord 4", &sub_825C8230, 4, kOtherImage + l.simple_cues + 20},
        {"FirstEvent", &sub_825C7F30, kCursor, kOtherImage + l.event_lists[0] + 1},
    };
    ExpectReaders(kBank, cases);
}

TEST_F(SoundBanks, ListenersInBothForms) {
    ExpectListenerList(kBank + xb::kListenerHost, kBank + xb::kPool, &sub_825C7858, &sub_825C7758, "bank listeners");
}

TEST_F(SoundBanks, ABankAndItsImageEndingAtTheTopOfTheWindow) {
    bankfile::Description d;
    d.simple_cues = {0x01, 0x00};
    d.event_lists = {{{0, 0}, {2, 0}}};
    // The image is built once just for its size, because its address depends on it. Starting at
    // 2^32 - size puts its last byte at 0xFFFFFFFF, and the bank fills the kSize bytes right
    // below.
    const uint32_t size = bankfile::Build(d).size();
    const uint32_t top_image = 0u - size;
    const uint32_t top_bank = top_image - xb::kSize;
    const bankfile::Layout l = bankfile::Write(image_, top_image, d);
    bankfile::PlaceBank(image_, top_bank, top_image, size);
    // The cursor as FirstEvent leaves it, for NextEvent.
    Put(kCursor + xc::kList, l.event_lists[0]);
    // The current event starts one byte past the list's start, after the count byte. With count 2
    // and index 0, one step reaches the second event. Writing this state by hand frees the
    // NextEvent case from depending on a FirstEvent run before it.
    Put(kCursor + xc::kCurrent, l.event_lists[0] + 1);
    image_.Write<uint8_t>(kCursor + xc::kCount, 2);
    image_.Write<uint8_t>(kCursor + xc::kIndex, 0);
    // For the wrapping pointer, top_image + size is exactly 2^32, so an offset of size + 4 comes
    // out at address 4. The other answers lie below the top and must not wrap.
    const ReaderCase cases[] = {
        {"GetHeader", &sub_825C7AA8, 0, top_image},
        {"GetCueRecord 1", &sub_825C8230, 1, top_image + l.simple_cues + 5},
        {"GetPointer wrapping", &sub_825C7C90, size + 4, 4},
        {"FirstEvent", &sub_825C7F30, kCursor, top_image + l.event_lists[0] + 1},
        {"NextEvent", &sub_825C7F98, kCursor, top_image + l.events[0][1]},
    };
    ExpectReaders(top_bank, cases);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace xact_test

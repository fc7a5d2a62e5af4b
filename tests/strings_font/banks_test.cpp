// The strings object's lifetime and its banks, translated, through the
// archive fake: Strings::Init once, LoadBanks counting uses and asking for
// absent banks, delivered at once or later on another thread while the main
// thread polls Text::IsLoaded, Release by mask (the last use frees the
// bank), the held bits above 16, a use count of 0, the readiness answers of
// Strings::IsLoaded, Text::IsLoaded and Font::IsLoaded, and the text
// system's start-up, load and shutdown with the font's lifetime faked.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "memory/flags.h"
#include "qel_pch.h"
#include "strings_fixture.h"
#include "support/course_archive.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820A0678)
QEL_TEST_STAND_IN(8209DE48)
QEL_TEST_STAND_IN(82295398)
QEL_TEST_STAND_IN(82295330)
QEL_TEST_STAND_IN(82109228)
QEL_TEST_STAND_IN(82109498)
QEL_TEST_STAND_IN(82109A40)

namespace strings_font_test {
namespace {

namespace st = strings_font::strings;
namespace tw = test_support::physics::string_table_words;
using test_support::course::CourseArchive;

// Registers seventeen banks of two strings each with the archive, then runs the translated Init so
// that every test starts with an empty strings object. The accessors read that object's per-bank
// arrays of 4-byte words straight from guest memory, so the tests see what the translated code
// stored and not a copy.
class Banks : public StringsTest {
protected:
    explicit Banks(CourseArchive::Delivery delivery = CourseArchive::Delivery::kAtOnce)
        : archive_(fakes_, image_, delivery) {
        // The first string carries the bank's own letter, so a lookup shows which bank it reached:
        // bank 0 reads "bank A", bank 15 "bank P" and bank 16 "bank Q".
        for (uint32_t b = 0; b < 17; ++b)
            archive_.Add(tw::Resource(b, Scrambled()),
                         {BankBytes({u"bank " + std::u16string(1, static_cast<char16_t>(u'A' + b)), u"second"})});
        // Init makes an object only while this word is 0. With an object already there it hands
        // back its argument untouched, which InitMakesTheObjectOnce checks.
        SetWord(sf::kStringsWord, 0);
        // The translated Init: its native takes the native heap's pages (qel_strings_natives_tests).
        object_ = Run(&__imp__sub_8210A860, 0x5A5A5A5Au);
    }
    uint32_t Data(uint32_t b) const { return Word(object_ + st::kBankData + 4 * b); }
    uint32_t Loaded(uint32_t b) const { return Word(object_ + st::kBankLoaded + 4 * b); }
    uint32_t Count(uint32_t b) const { return Word(object_ + st::kUseCounts + 4 * b); }
    uint32_t Held() const { return Word(object_ + st::kHeldMask); }
    uint32_t IsLoaded() { return Run(&sub_8210A768, object_); }
    uint32_t TextIsLoaded() { return Run(&sub_82211C90, 0); }

    CourseArchive archive_;
    uint32_t object_ = 0;
};

// The same fixture with delivery held back: a request stays pending until the test calls
// DeliverNext, so the state between asking and arrival can be looked at.
class BanksLater : public Banks {
protected:
    BanksLater() : Banks(CourseArchive::Delivery::kOnDemand) {}
};

TEST_P(Banks, InitMakesTheObjectOnce) {
    EXPECT_EQ(object_, kPages);
    EXPECT_EQ(Word(sf::kStringsWord), kPages);
    for (uint32_t b = 0; b < 17; ++b) {
        EXPECT_EQ(Data(b), 0u);
        EXPECT_EQ(Count(b), 0u);
    }
    EXPECT_EQ(Held(), 0u);
    // The second Init returns the filler it was given in r3, and next_pages_ has moved by 0x2000
    // in total, so the second call took no pages.
    EXPECT_EQ(Run(&__imp__sub_8210A860, 0x5A5A5A5Au), 0x5A5A5A5Au);
    EXPECT_EQ(Word(sf::kStringsWord), kPages);
    EXPECT_EQ(next_pages_, kPages + 0x2000);
}

TEST_P(Banks, UsesAreCountedAndTheLastReleaseFrees) {
    EXPECT_EQ(IsLoaded(), 0u);
    EXPECT_EQ(TextIsLoaded(), 0u);  // nothing asked for, the font loaded
    Run(&sub_8210A8D0, object_, sf::kStartBanks);
    Run(&sub_8210A8D0, object_, sf::kStartBanks);
    // Two loads of banks 0 and 15 give two requests, not four: the second load finds both banks
    // present and only raises their counts to 2.
    ASSERT_EQ(archive_.Requests().size(), 2u);
    EXPECT_EQ(archive_.Requests()[0].id, tw::Resource(0, Scrambled()));
    EXPECT_EQ(archive_.Requests()[1].id, tw::Resource(15, Scrambled()));
    EXPECT_EQ(archive_.Requests()[1].callback, sf::fn::kOnLoaded);
    // The callback's argument is the address of bank 15's own loaded word, 4 * 15 = 60 bytes into
    // the array.
    EXPECT_EQ(archive_.Requests()[1].argument, object_ + st::kBankLoaded + 60);
    EXPECT_EQ(archive_.Requests()[0].buffer, Data(0));
    EXPECT_EQ(Count(0), 2u);
    EXPECT_EQ(Count(15), 2u);
    EXPECT_EQ(Held(), sf::kStartBanks);
    EXPECT_EQ(Loaded(0), 1u);
    EXPECT_EQ(IsLoaded(), 1u);
    EXPECT_EQ(TextIsLoaded(), 1u);
    EXPECT_EQ(ReadUnits(Run(&sub_8210A800, object_, FirstId(15) + 1)), u"second");
    EXPECT_EQ(ReadUnits(Run(&sub_8210A800, object_, FirstId(0))), u"bank A");

    // The buffer addresses are taken now because the last release sets the data words to 0, and
    // freed_ is compared with them afterwards.
    const uint32_t data0 = Data(0), data15 = Data(15);
    // The first release takes each count from 2 to 1 and leaves buffers and loaded words alone.
    // The second reaches 0, frees bank 0 before bank 15 and clears their held bits.
    Run(&sub_8210A538, object_, sf::kStartBanks);
    EXPECT_EQ(Count(0), 1u);
    EXPECT_EQ(Loaded(15), 1u);
    EXPECT_TRUE(freed_.empty());
    Run(&sub_8210A538, object_, sf::kStartBanks);
    EXPECT_EQ(freed_, (std::vector<uint32_t>{data0, data15}));
    EXPECT_EQ(Data(0), 0u);
    EXPECT_EQ(Loaded(15), 0u);
    EXPECT_EQ(Count(15), 0u);
    EXPECT_EQ(Held(), 0u);
    EXPECT_EQ(IsLoaded(), 0u);
    // Asked for again: a new request.
    Run(&sub_8210A8D0, object_, 1);
    EXPECT_EQ(archive_.Requests().size(), 3u);
    EXPECT_EQ(IsLoaded(), 1u);
}

TEST_P(Banks, BitsAboveSixteenAreHeldOnly) {
    // 0x00060004 is bits 2, 17 and 18. Banks run from 0 to 16, so only bit 2 leads to a request;
    // the release then clears bit 2 and leaves 17 and 18 held.
    Run(&sub_8210A8D0, object_, 0x00060004u);
    EXPECT_EQ(archive_.Requests().size(), 1u);
    EXPECT_EQ(Held(), 0x00060004u);
    EXPECT_EQ(IsLoaded(), 1u);
    Run(&sub_8210A538, object_, 0x00060004u);
    EXPECT_EQ(Held(), 0x00060000u);
    EXPECT_EQ(IsLoaded(), 0u);
}

// qel-fix: a held bank's use count of 0 stays at 0 and nothing is freed; a
// bank not held is passed over.
TEST_P(Banks, ReleaseClampsACountOfZero) {
    Run(&sub_8210A8D0, object_, 2);
    // Mask 2 is bank 1, whose count is the second word of the array. The release mask then names
    // bank 1, held with a count of 0, and bank 3, which was never asked for.
    SetWord(object_ + st::kUseCounts + 4, 0);
    Run(&sub_8210A538, object_, 2 | 8);
    EXPECT_EQ(Count(1), 0u);
    EXPECT_EQ(Count(3), 0u);
    EXPECT_NE(Data(1), 0u);
    EXPECT_TRUE(freed_.empty());
    EXPECT_EQ(Held(), 2u);
}

TEST_P(Banks, FontReadinessIsAsked) {
    Run(&sub_8210A8D0, object_, 1);
    // Part records are 32 bytes apart, so this marks part 2 as not loaded. Both answers fall to 0
    // although bank 0 is there, and return to 1 once the part bits no longer name part 2.
    SetWord(kFontParts + 32 * 2 + sf::part::kLoaded, 0);
    EXPECT_EQ(IsLoaded(), 0u);
    EXPECT_EQ(TextIsLoaded(), 0u);
    SetWord(kFont + sf::font::kPartBits, 0x9);  // parts 0 and 3 only
    EXPECT_EQ(IsLoaded(), 1u);
    EXPECT_EQ(TextIsLoaded(), 1u);
}

// The answer is 1 when at least one of the four low bits is set and each part so named is loaded.
// Bits 0x10 name no part and give 0; bits 9 with only part 0 loaded lack part 3 and give 0.
TEST_P(Banks, FontIsLoadedTable) {
    const struct {
        uint32_t bits;
        uint32_t loaded;  // bit p: part p's loaded word non-zero
        uint32_t answer;
    } cases[] = {{0, 15, 0}, {0x10, 15, 0}, {15, 15, 1}, {9, 9, 1}, {9, 1, 0}, {9, 8, 0}, {2, 2, 1}, {15, 7, 0}};
    for (const auto& c : cases) {
        SetWord(kFont + sf::font::kPartBits, c.bits);
        // A loaded part gets 0x100, whose lowest byte is 0, so a check of that byte alone instead
        // of the whole word would fail here.
        for (uint32_t p = 0; p < 4; ++p)
            SetWord(kFontParts + 32 * p + sf::part::kLoaded, (c.loaded >> p) & 1 ? 0x100u : 0u);
        EXPECT_EQ(Run(&sub_821081A0, kFont), c.answer) << c.bits << " " << c.loaded;
    }
}

// qel-fix: a bank whose resource has no size is not asked for.
TEST_P(Banks, UnknownResourceIsNotAskedFor) {
    test_support::LogFileCapture log;
    // Bank 5's entry in the resource table is replaced with an id the archive was never given.
    SetWord(sf::data::kBankResources + 4 * 5, 0xDEAD);
    Run(&sub_8210A8D0, object_, 1u << 5);
    EXPECT_TRUE(archive_.Requests().empty());
    EXPECT_EQ(Data(5), 0u);
    EXPECT_EQ(IsLoaded(), 0u);
    EXPECT_NE(log.Text().find("has size 0"), std::string::npos);
}

TEST_P(Banks, TextLoadAsksForTheFontAndTwoBanks) {
    fakes_.BindBody(sf::fn::kFontLoad);
    Run(&sub_8210ADF8, 0);
    const auto calls = fakes_.CallsTo(sf::fn::kFontLoad);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r3), kFont);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r4), 15u);
    EXPECT_EQ(Held(), sf::kStartBanks);
    EXPECT_EQ(TextIsLoaded(), 1u);
}

TEST_P(Banks, TextInitAndShutdown) {
    // Strings::Init's translation, through the title's page allocation.
    test_support::ScopedSwitch title_heap(FLAGS_native_heap_storage_(), false);
    SetWord(sf::kStringsWord, 0);
    SetWord(sf::kFontWord, 0);
    std::vector<std::string> order;
    // The font word must already hold the new address when the constructor is entered, which the
    // comparison with r3 checks.
    fakes_.BindBody(sf::fn::kFontConstruct, [&](PPCContext& ctx, uint8_t*) {
        order.push_back("font construct");
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), Word(sf::kFontWord));
    });
    // The fake clears the font word as its last act, so the recorded order tells a destroy with a
    // font present from the second one, which finds the word at 0.
    fakes_.BindBody(sf::fn::kFontDestroy, [&](PPCContext&, uint8_t*) {
        order.push_back(Word(sf::kFontWord) != 0 ? "font destroy" : "font destroy again");
        SetWord(sf::kFontWord, 0);
    });
    const uint32_t font = next_pages_;
    Run(&sub_8210ADD0, 0);
    EXPECT_EQ(Word(sf::kFontWord), font);  // 16,592 bytes: five pages
    const uint32_t object = Word(sf::kStringsWord);
    // The font is allocated first and the strings object directly behind it: 16,592 bytes round up
    // to 0x5000 with 4 KiB pages.
    EXPECT_EQ(object, font + 0x5000);
    EXPECT_EQ(order, (std::vector<std::string>{"font construct"}));
    Run(&sub_8210A8D0, object, 1);
    const uint32_t bank = Word(object + st::kBankData);
    Run(&sub_8210AE38, 0);
    EXPECT_EQ(order, (std::vector<std::string>{"font construct", "font destroy", "font destroy again"}));
    EXPECT_EQ(Word(sf::kStringsWord), 0u);
    EXPECT_EQ(freed_, (std::vector<uint32_t>{object}));  // the held bank keeps its buffer
    EXPECT_NE(bank, 0u);
    // A second shutdown frees nothing more.
    Run(&sub_8210A4D8, 0);
    EXPECT_EQ(freed_.size(), 1u);
}

// The strings object ending at 2^32.
TEST_P(Banks, TopOfTheWindow) {
    constexpr uint32_t kTop = 0u - st::kBytes;
    // The memory starts as all ones, so the zeros read later must have been written by the code
    // under test.
    for (uint32_t at = 0; at < st::kBytes; at += 4) SetWord(kTop + at, 0xFFFFFFFFu);
    SetWord(sf::kStringsWord, 0);
    // The next page allocation is steered to kTop for the object alone; the usual address is put
    // back before anything else runs.
    next_pages_ = kTop;
    const uint32_t object = Run(&__imp__sub_8210A860, 0);
    next_pages_ = kPages;
    ASSERT_EQ(object, kTop);
    EXPECT_EQ(Word(kTop + st::kUseCounts + 4 * 16), 0u);
    // Bank 16 is the last one, so its words are the ends of the per-bank arrays.
    Run(&sub_8210A8D0, object, 1u << 16);
    EXPECT_EQ(Word(kTop + st::kUseCounts + 4 * 16), 1u);
    EXPECT_EQ(Run(&sub_8210A768, object), 1u);
    EXPECT_EQ(ReadUnits(Run(&sub_8210A800, object, FirstId(16))), u"bank Q");
    Run(&sub_8210A538, object, 1u << 16);
    EXPECT_EQ(Word(kTop + st::kBankData + 4 * 16), 0u);
    EXPECT_EQ(Word(kTop + st::kHeldMask), 0u);
}

// Delivered later on another thread while the main thread polls.
TEST_P(BanksLater, PolledUntilDelivered) {
    Run(&sub_8210A8D0, object_, sf::kStartBanks);
    EXPECT_EQ(archive_.Held(), 2u);
    EXPECT_EQ(TextIsLoaded(), 0u);
    EXPECT_EQ(Loaded(0), 0u);
    ASSERT_TRUE(archive_.DeliverNext(image_));
    EXPECT_EQ(TextIsLoaded(), 0u);  // bank 15 pending
    // The thread waits for this flag, so the second delivery can fall while the main thread is
    // already polling. No ASSERT may stand between the thread's creation and join: an early return
    // would destroy a joinable std::thread, which ends the process.
    std::atomic<bool> go{false};
    std::thread streaming([&] {
        while (!go.load()) std::this_thread::yield();
        archive_.DeliverNext(image_);
    });
    go = true;
    uint64_t polls = 0;
    while (TextIsLoaded() == 0) ++polls;
    streaming.join();
    EXPECT_EQ(ReadUnits(Run(&sub_8210A800, object_, FirstId(15))), u"bank P");
}

INSTANTIATE_TEST_SUITE_P(BothSets, Banks, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);
// A derived fixture is a suite of its own in GoogleTest. It needs its own instantiation and does
// not run the tests written for Banks.
INSTANTIATE_TEST_SUITE_P(BothSets, BanksLater, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace
}  // namespace strings_font_test

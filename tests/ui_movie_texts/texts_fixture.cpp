/*
 * Builds an image holding a two-scene movie, a loaded string bank and the constants and number
 * tables, then runs single functions on it and reads back what they wrote. The constructor places
 * everything first, with allocators that hand out predictable addresses. Run passes the arguments
 * and checks the registers a callee must preserve; RecordAt and Read then turn a text id into a
 * record that can be compared whole. The model functions work out expected pages and scroll
 * positions without the image.
 */
#include "texts_fixture.h"

#include <cmath>

#include "number_tables.h"
#include "qel_pch.h"
#include "support/constant_set_name.h"
#include "support/stand_in.h"
#include "support/text_units.h"

QEL_TEST_STAND_IN(825A6880)
QEL_TEST_STAND_IN(82295398)
QEL_TEST_STAND_IN(82108B30)
QEL_TEST_STAND_IN(8211C7E8)
QEL_TEST_STAND_IN(8210A758)

namespace ui_movie_texts_test {

namespace st = strings_font::strings;

namespace {

// Tests address nodes by position, so the order matters: 0 to 2 are texts, 3 is the picture that
// text setters refuse, and 4 shows scene 1, whose only node is a text one level down.
mf::MoviePlan TextMovie() {
    mf::MoviePlan plan;
    plan.scenes.resize(2);
    plan.scenes[0].name = "top";
    plan.scenes[0].nodes = {
        {.tag = mf::kText, .id = 30, .layer = 7},
        {.tag = mf::kText, .id = 31, .layer = 8},
        {.tag = mf::kText, .id = 32, .layer = 9},
        {.tag = mf::kPicture, .id = 33, .layer = 3, .frames = 1},
        {.tag = mf::kScene, .id = 34, .layer = 2, .scene = 1},
    };
    plan.scenes[1].name = "sub";
    plan.scenes[1].nodes = {{.tag = mf::kText, .id = 40, .layer = 5}};
    return plan;
}

std::vector<std::u16string> BankStrings() {
    std::vector<std::u16string> s(64);
    // Filler letters repeat every 26 entries, so strings 1 and 27 are both "sB" unless replaced
    // below.
    for (size_t k = 0; k < s.size(); ++k) s[k] = u"s" + std::u16string(1, static_cast<char16_t>(u'A' + k % 26));
    s[id::kPages] = u"one\xFFD1two\xFFD1three";
    // The literal is split because "d" is a hex digit: joined, the escape would read as 0xFFD1D,
    // too large for a char16_t.
    s[id::kLines] = u"a\nb\nc\xFFD1" u"d";
    s[id::kShort] = u"hi";
    s[id::kLong] = u"a much longer text than the short one";
    s[id::kTwoArgs] = u"x\xFFED y\xFFED";
    s[id::kZero] = u"none";
    s[id::kValue] = u"n\xFFED!";
    return s;
}

}  // namespace

TextsTest::TextsTest() {
    test_support::physics::WriteTitleConstants(image_, GetParam());
    number_test::WriteNumberTables(image_);
    m_ = ui_movie_animations_test::PlaceMovie(image_, TextMovie(), kMovie, kCopies, kSlots, 1);
    // Bank 0 of the strings object, held and loaded.
    banks_.strings[0] = BankStrings();
    const std::vector<uint8_t> bytes = strings_font_test::BankBytes(banks_.strings[0]);
    image_.WriteBytes(kBank, bytes);
    SetWord(strings_font::kStringsWord, kStrings);
    SetWord(strings_font::kFontWord, kStrings + 0x8000);
    SetWord(kStrings + st::kBankData, kBank);
    SetWord(kStrings + st::kBankLoaded, 1);
    SetWord(kStrings + st::kBankSizes, static_cast<uint32_t>(bytes.size()));
    SetWord(kStrings + st::kHeldMask, 1);
    SetWord(kStrings + st::kUseCounts, 1);
    // operator new from a bump area of 32-byte blocks, each filled with a
    // pattern; pages of 4 KB, filled with another, that the record's clear
    // must remove.
    fakes_.BindBody(tx::fn::kOperatorNew, [this](PPCContext& ctx, uint8_t*) {
        const uint32_t size = static_cast<uint32_t>(ctx.r3);
        ctx.r3 = next_record_;
        for (uint32_t at = 0; at < size; at += 4) SetWord(next_record_ + at, 0xA5A5A5A5u);
        made_.push_back(next_record_);
        // Rounds up to 32, so a request of 28 bytes moves the next block by 32 and one of 33 by
        // 64.
        next_record_ += (size + 31) & ~31u;
    });
    fakes_.BindBody(tx::fn::kVirtualAlloc, [this](PPCContext& ctx, uint8_t*) {
        // VirtualAlloc takes the size as its second argument, hence r4; r3 holds the requested
        // address.
        const uint32_t size = static_cast<uint32_t>(ctx.r4);
        ctx.r3 = next_page_;
        for (uint32_t at = 0; at < size; at += 4) SetWord(next_page_ + at, 0x5A5A5A5Au);
        next_page_ += (size + 0xFFF) & ~0xFFFu;
    });
}

uint32_t TextsTest::Run(PPCFunc* function, std::initializer_list<uint32_t> args, double f1) {
    PPCContext ctx = test_support::MakeContext();
    int r = 3;
    for (const uint32_t a : args) ctx.gpr(r++) = a;
    ctx.f1 = f1;
    // r14 to r31 and f14 to f31 must survive a call, so each gets its own value and a swapped
    // restore is caught as well as a missing one.
    for (int k = 14; k < 32; ++k) ctx.gpr(k) = 0x1400u + k;
    for (int k = 14; k < 32; ++k) ctx.fpr(k) = 100.0 + k;
    const uint64_t r1 = ctx.r1;
    function(ctx, image_.base());
    EXPECT_EQ(ctx.r1, r1);
    for (int k = 14; k < 32; ++k) EXPECT_EQ(ctx.gpr(k), 0x1400u + k) << "r" << k;
    for (int k = 14; k < 32; ++k) EXPECT_EQ(ctx.fpr(k), 100.0 + k) << "f" << k;
    last_f1_ = ctx.f1;
    return static_cast<uint32_t>(ctx.r3);
}

uint32_t TextsTest::RecordAt(uint32_t id) const {
    const uint32_t map = kMovie + tx::map::kAt;
    // A pair is the id followed by the record address, 8 bytes in all. The kPairs bound keeps the
    // search inside the table even if the count is too high.
    for (uint32_t i = 0; i < Word(map + tx::map::kCount) && i < tx::map::kPairs; ++i)
        if (Word(map + 8 * i) == id) return Word(map + 8 * i + 4);
    return 0;
}

Record TextsTest::Read(uint32_t r) const {
    return {Word(r + rec::kPage),  Word(r + rec::kScrolls),   Word(r + rec::kTicks),    Word(r + rec::kDelay),
            Word(r + rec::kSpeed), Word(r + rec::kPageIndex), Word(r + rec::kFirstLine)};
}

std::u16string TextsTest::Units(uint32_t address, uint32_t most) const {
    return test_support::ReadUnits(image_, address, most);
}

// A page of 0 or less gives the first page, and one past the last break gives an empty text.
std::u16string ModelPage(const std::u16string& text, int32_t page, int32_t skip) {
    size_t at = 0;
    for (; page >= 1 && at < text.size(); ++at)
        if (text[at] == 0xFFD1) --page;
    std::u16string out;
    for (; at < text.size() && text[at] != 0xFFD1; ++at) {
        // Testing before the decrement drops the line feed along with its skipped line: "a\nb"
        // with skip 1 gives "b".
        if (skip < 1) out.push_back(text[at]);
        if (text[at] == u'\n') --skip;
    }
    return out;
}

float ModelScrollX(int32_t x, int32_t pivot, float scale, double k, int32_t box, float w, int32_t ticks,
                   int32_t delay, float speed) {
    const float xf = static_cast<float>(x);
    const float x0 = static_cast<float>(xf - (static_cast<double>(scale) - k) * static_cast<float>(pivot));
    if (ticks < delay) return xf;
    const float n = static_cast<float>(ticks - delay);
    // The product is taken in double and rounded once to float; rounding it separately could
    // change the last bit.
    float v = static_cast<float>(x0 - static_cast<double>(n) * speed);
    const float limit = x0 - w;
    if (v < limit) {
        // For x0 10, w 50, box 100 and speed 2, 40 ticks past the delay give v = -70, below the
        // limit -40; one step of 150 brings it to 80.
        const float step = static_cast<float>(box) + w;
        // The wrap moves a text by a positive step only.
        if (step > 0)
            do v = v + step;
            while (v < limit);
    }
    return v;
}

std::string SetName(const testing::TestParamInfo<ConstantSet>& info) { return test_support::physics::SetName(info); }

}  // namespace ui_movie_texts_test

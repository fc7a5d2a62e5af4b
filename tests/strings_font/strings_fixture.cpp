/*
 * Gives each test a guest image prepared for the string functions and runs them in it. The
 * constructor writes the constants of the test's set and the number tables, answers the page
 * allocation calls with host code and marks the font's parts loaded. A test then places banks,
 * units or slots at guest addresses, calls Run with the guest registers, and reads the results
 * back out of the image.
 */
#include "strings_fixture.h"

#include <bit>
#include <cstdio>
#include <string>

#include "number_tables.h"
#include "qel_pch.h"
#include "support/constant_set_name.h"
#include "support/text_units.h"

namespace strings_font_test {

namespace tw = test_support::physics::string_table_words;
namespace st = strings_font::strings;

StringsTest::StringsTest() {
    test_support::physics::WriteTitleConstants(image_, GetParam());
    image_.PlaceInLookupTable(sf::fn::kOnLoaded, &sub_8210A850);
    number_test::WriteNumberTables(image_);
    // The page allocation: a bump area of 4 KB pages; frees recorded.
    fakes_.BindBody(sf::fn::kVirtualAlloc, [this](PPCContext& ctx, uint8_t*) {
        const uint32_t size = static_cast<uint32_t>(ctx.r4);
        if (size == 0) {
            ctx.r3 = 0;
            return;
        }
        ctx.r3 = next_pages_;
        for (uint32_t at = 0; at < size; at += 4) SetWord(next_pages_ + at, 0);
        // Rounds up to whole pages, so 0x1001 bytes advance the area by 0x2000 and two blocks
        // never share a page.
        next_pages_ += (size + 0xFFF) & ~0xFFFu;
    });
    // Only notes the address: the bump area never goes back, so a freed block is not handed out
    // again.
    fakes_.BindBody(sf::fn::kVirtualFree,
                    [this](PPCContext& ctx, uint8_t*) { freed_.push_back(static_cast<uint32_t>(ctx.r3)); });
    // The font: parts 0 to 3 wanted and loaded.
    SetWord(sf::kFontWord, kFont);
    SetWord(kFont + sf::font::kPartBits, sf::font::kAllParts);
    for (uint32_t p = 0; p < 4; ++p) {
        SetWord(kFont + sf::font::kParts + 4 * p, kFontParts + 32 * p);
        SetWord(kFontParts + 32 * p + sf::part::kLoaded, 1);
    }
}

uint32_t StringsTest::FirstId(uint32_t bank) const { return tw::Bound(bank, Scrambled()); }

uint32_t StringsTest::Run(PPCFunc* function, uint32_t r3, uint32_t r4, uint32_t r5, uint32_t r6, uint32_t r7) {
    return Run(function, [&](PPCContext& ctx) {
        ctx.r3 = r3;
        ctx.r4 = r4;
        ctx.r5 = r5;
        ctx.r6 = r6;
        ctx.r7 = r7;
    });
}

uint32_t StringsTest::Run(PPCFunc* function, const std::function<void(PPCContext&)>& arguments) {
    PPCContext ctx = test_support::MakeContext();
    arguments(ctx);
    // Set after the arguments, so a caller's function cannot replace the patterns checked below.
    // The PowerPC calling convention has a callee preserve r24 and r31.
    ctx.r31 = 0x31313131u;
    ctx.r24 = 0x24242424u;
    const uint64_t r1 = ctx.r1;
    function(ctx, image_.base());
    EXPECT_EQ(ctx.r1, r1);
    EXPECT_EQ(ctx.r31, 0x31313131u);
    EXPECT_EQ(ctx.r24, 0x24242424u);
    return static_cast<uint32_t>(ctx.r3);
}

void StringsTest::WriteUnits(uint32_t address, const std::u16string& text) const {
    test_support::WriteUnits(image_, address, text);
}

std::u16string StringsTest::ReadUnits(uint32_t address, uint32_t most) const {
    return test_support::ReadUnits(image_, address, most);
}

void StringsTest::PlaceBank(uint32_t b, const std::vector<std::u16string>& strings) const {
    const std::vector<uint8_t> bytes = BankBytes(strings);
    // Each bank has 0x10000 bytes of room; a longer one would run into the next bank's data.
    const uint32_t at = kBanks + 0x10000 * b;
    image_.WriteBytes(at, bytes);
    SetWord(kStrings + st::kBankData + 4 * b, at);
    SetWord(kStrings + st::kBankLoaded + 4 * b, 1);
    SetWord(kStrings + st::kBankSizes + 4 * b, static_cast<uint32_t>(bytes.size()));
    // Or'ed into the mask so that banks placed earlier stay held; bank 3 adds 0x8.
    SetWord(kStrings + st::kHeldMask, Word(kStrings + st::kHeldMask) | (1u << b));
    SetWord(kStrings + st::kUseCounts + 4 * b, 1);
}

void StringsTest::WriteSlots(uint32_t at, const std::vector<uint64_t>& slots) const {
    for (size_t k = 0; k < slots.size(); ++k) image_.Write<uint64_t>(at + 8 * static_cast<uint32_t>(k), slots[k]);
}

void StringsTest::ClearPage(uint32_t page) const {
    for (uint32_t k = 0; k < sf::page::kUnits; ++k) image_.Write<uint16_t>(page + 2 * k, 0);
    image_.Write<uint16_t>(page + sf::page::kBytes, kCanary);
}

std::string SetName(const testing::TestParamInfo<ConstantSet>& info) { return test_support::physics::SetName(info); }


}  // namespace strings_font_test

// The string table tests' guest image: the title words of one set, a
// strings object placed by the test with banks built from host strings, a
// font object whose parts the test marks loaded, page allocations answered
// from a bump area, and a run of a translated function on a test context
// that checks the frame is given back. With it, the host model of the
// look-up and the formatting, written from the title's rules.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kivo/ppc_context.h"
#include "records/strings_font.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"
#include "strings_model.h"

namespace strings_font_test {

namespace sf = strings_font;
using test_support::physics::ConstantSet;

inline constexpr uint32_t kStrings = test_support::kScratch + 0x10000;
inline constexpr uint32_t kFont = test_support::kScratch + 0x20000;
inline constexpr uint32_t kFontParts = test_support::kScratch + 0x28000;  // four 28-byte part records
inline constexpr uint32_t kBanks = test_support::kScratch + 0x100000;     // 64 KiB per bank
inline constexpr uint32_t kPage = test_support::kScratch + 0x400000;      // a destination page, a canary after
inline constexpr uint32_t kBytes = test_support::kScratch + 0x410000;     // byte strings
inline constexpr uint32_t kArguments = test_support::kScratch + 0x420000; // argument lists
inline constexpr uint32_t kPages = 0x60000000u;                           // the bump area of VirtualAlloc
inline constexpr uint16_t kCanary = 0xC0DE;

class StringsTest : public testing::TestWithParam<ConstantSet> {
protected:
    StringsTest();

    bool Scrambled() const { return GetParam() == ConstantSet::kScrambled; }
    uint32_t FirstId(uint32_t bank) const;
    // Runs a function on a fresh test context; r3 afterwards.
    uint32_t Run(PPCFunc* function, uint32_t r3, uint32_t r4 = 0, uint32_t r5 = 0, uint32_t r6 = 0,
                 uint32_t r7 = 0);
    // The same with the arguments (floating-point ones too) set by the caller.
    uint32_t Run(PPCFunc* function, const std::function<void(PPCContext&)>& arguments);
    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }
    void SetWord(uint32_t address, uint32_t value) const { image_.Write<uint32_t>(address, value); }
    void WriteUnits(uint32_t address, const std::u16string& text) const;  // with its 0 unit
    std::u16string ReadUnits(uint32_t address, uint32_t most = sf::page::kUnits + 8) const;
    // Bank b of the strings object at kStrings held and loaded with these strings.
    void PlaceBank(uint32_t b, const std::vector<std::u16string>& strings) const;
    // An argument list of 8-byte slots at `at`.
    void WriteSlots(uint32_t at, const std::vector<uint64_t>& slots) const;
    // A destination page of 0 units with a canary unit after its 2,048.
    void ClearPage(uint32_t page) const;

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    uint32_t next_pages_ = kPages;
    std::vector<uint32_t> freed_;
};

std::string SetName(const testing::TestParamInfo<ConstantSet>& info);


}  // namespace strings_font_test

// The car reset suite's fixture: a car entry filled with 0xA5 in a guest
// image with the title's constants, the reset values of the car record as a
// table of fields, and the bytes a call is expected to leave, compared byte
// by byte over the entry and a margin around it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "car_specs/car_record.h"
#include "kivo/ppc_context.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace reset_test {

using test_support::GuestImage;

// The entry under test, the byte every byte of it and its margins starts
// as, and the margins checked before and after it.
inline constexpr uint32_t kEntry = test_support::kScratch + 0x10000u;
inline constexpr uint8_t kFill = 0xA5;
inline constexpr uint32_t kMargin = 64;
inline constexpr uint32_t kWindow = car_specs::car_entry::kSize + 2 * kMargin;
inline constexpr uint32_t kWindowStart = kEntry - kMargin;

// Garbage in the upper halves of the address registers: a 32-bit reader
// never sees it.
inline constexpr uint64_t kGarbageHigh = 0xA5A5A5A500000000ull;

// The title's constants as the suite writes them: the two shared sets, and
// the plausible set with K30 a denormal and K34 a signalling NaN, the words a
// float conversion would change.
enum class Constants { kPlausible, kScrambled, kOddWords };
struct ConstantCase {
    std::string name;
    Constants constants;
};
inline void PrintTo(const ConstantCase& c, std::ostream* os) { *os << c.name; }
std::vector<ConstantCase> AllConstantCases();

void WriteConstants(const GuestImage& image, Constants constants);
uint32_t K30Word(Constants constants);
uint32_t K34Word(Constants constants);

// A field's value after the call: a literal, or K30's or K34's word.
enum class Source { kLiteral, kK30, kK34 };
struct Field {
    uint32_t offset;  // from the entry's first byte
    uint32_t width;   // 1, 2 or 4
    uint32_t value = 0;
    Source source = Source::kLiteral;
};

// The reset values of each region, as the car record's table gives them.
std::vector<Field> HeaderFields();             // +0 to +15, the model word included
std::vector<Field> SettingFields();            // the nine half-words and the setting bytes
std::vector<Field> PartFields(uint32_t first, uint32_t count);  // part slots from +first
std::vector<Field> SinglePartFields();         // the six at +96
std::vector<Field> GroupedPartFields();        // the forty at +288
std::vector<Field> MarkFields();               // M0 to M12 and the mark word
std::vector<Field> ValueRowFields();           // the three value rows
std::vector<Field> ChoiceFields(bool flag);    // +1648 to +1883
std::vector<Field> ResetFields();              // everything Car::Reset writes

// The bytes of the window as a call should leave them: kFill, then fields.
class ExpectedWindow {
public:
    explicit ExpectedWindow(Constants constants) : constants_(constants), bytes_(kWindow, kFill) {}
    void Apply(const std::vector<Field>& fields);
    void Apply(const Field& field);
    void SetByte(uint32_t offset, uint8_t value) { bytes_[kMargin + offset] = value; }
    void SetWord(uint32_t offset, uint32_t value);
    uint8_t Byte(uint32_t offset) const { return bytes_[kMargin + offset]; }
    // One failure per differing byte (the first 32), named by its offset
    // from the entry; and one for any byte outside the window and the stack
    // that the call changed.
    void ExpectIn(const GuestImage& before, const GuestImage& after) const;

private:
    Constants constants_;
    std::vector<uint8_t> bytes_;
};

// An image with the constants and the window filled with kFill.
GuestImage FilledImage(Constants constants);

// A context on the test stack, the flush bits set as vector code leaves
// them, r3 and r4 as given; CallGuest puts the host's floating-point mode
// back after the call.
PPCContext EntryContext(uint64_t r3, uint64_t r4 = 0);
void CallGuest(PPCFunc* function, PPCContext& ctx, const GuestImage& image);

}  // namespace reset_test

/*
 * Builds the byte image a car entry should hold after a call and checks guest memory against it.
 * Lists of offset, width and value describe each region of the entry; an expected window that
 * starts as fill bytes takes them in, later writes replacing earlier ones. A test makes a filled
 * image, clones it, runs the guest function on the image, then compares. The constants chosen for
 * the image must also be given to the window, since some fields expect a constant's word.
 */
#include "reset_fixture.h"

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include "guest/fp_mode.h"
#include "support/differential.h"

namespace reset_test {

namespace physics = test_support::physics;
namespace car = car_specs::car;

namespace {

constexpr uint32_t kOddK30 = 0x00000001u;  // the smallest denormal
constexpr uint32_t kOddK34 = 0x7F800001u;  // a signalling NaN

// The odd-word case falls back to the plausible set, so it differs from that set only in K30 and
// K34.
physics::ConstantSet SharedSet(Constants constants) {
    return constants == Constants::kScrambled ? physics::ConstantSet::kScrambled : physics::ConstantSet::kPlausible;
}

}  // namespace

std::vector<ConstantCase> AllConstantCases() {
    return {{"PlausibleConstants", Constants::kPlausible},
            {"ScrambledConstants", Constants::kScrambled},
            {"DenormalAndSignallingNaNConstants", Constants::kOddWords}};
}

void WriteConstants(const GuestImage& image, Constants constants) {
    physics::WriteTitleConstants(image, SharedSet(constants));
    // Written after the shared set so that these words are the ones left in memory, and as
    // integers so that no float store can alter the NaN's bits.
    if (constants == Constants::kOddWords) {
        image.Write<uint32_t>(car_specs::kK30, kOddK30);
        image.Write<uint32_t>(car_specs::kK34, kOddK34);
    }
}

uint32_t K30Word(Constants constants) {
    return constants == Constants::kOddWords ? kOddK30 : physics::TitleWordValue(physics::kOneWord, SharedSet(constants));
}

uint32_t K34Word(Constants constants) {
    return constants == Constants::kOddWords ? kOddK34
                                             : physics::TitleWordValue(physics::kZeroWord, SharedSet(constants));
}

// --- The reset values, region by region ---

std::vector<Field> HeaderFields() {
    return {{0, 2, 0},      {2, 2, 0}, {4, 2, 0xFFFF}, {6, 2, 0}, {8, 2, 0},
            {10, 1, 0},     {11, 1, 0},
            {12, 4, 0}};  // the model
}

std::vector<Field> SettingFields() {
    std::vector<Field> fields;
    // These end at +33. Nothing here lists +34 to +71, so a reset is expected to leave the fill
    // there.
    for (uint32_t k = 0; k < 9; ++k) fields.push_back({16 + 2 * k, 2, 0});
    // S0 to S22 at +72 to +94.
    const uint8_t settings[23] = {2, 2, 2, 2, 3, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 0};
    // The 10 is at index 21, which is +93.
    for (uint32_t k = 0; k < 23; ++k) fields.push_back({72 + k, 1, settings[k]});
    return fields;
}

// The ten fields cover all 32 bytes of a slot. Six slots from +96 end at +288, where the forty
// begin, and those end at +1568, where the marks begin.
std::vector<Field> PartFields(uint32_t first, uint32_t count) {
    std::vector<Field> fields;
    for (uint32_t s = 0; s < count; ++s) {
        const uint32_t at = first + 32 * s;
        fields.push_back({at + 0, 4, 0, Source::kK30});
        fields.push_back({at + 4, 4, 0, Source::kK30});
        fields.push_back({at + 8, 4, 0, Source::kK34});
        fields.push_back({at + 12, 4, 0, Source::kK34});
        fields.push_back({at + 16, 4, 0, Source::kK34});
        fields.push_back({at + 20, 2, 0});
        fields.push_back({at + 22, 1, 0});
        fields.push_back({at + 23, 1, 0});
        fields.push_back({at + 24, 4, 0xFFFFFFFFu});  // the empty slot's id
        fields.push_back({at + 28, 4, 0});
    }
    return fields;
}

std::vector<Field> SinglePartFields() { return PartFields(96, 6); }
std::vector<Field> GroupedPartFields() { return PartFields(288, 40); }

std::vector<Field> MarkFields() {
    const uint8_t marks[13] = {0, 0, 5, 0, 0, 1, 2, 1, 2, 2, 2, 2, 0};
    std::vector<Field> fields;
    for (uint32_t k = 0; k < 13; ++k) fields.push_back({1568 + k, 1, marks[k]});
    // +1581 to +1583, between the last mark and this word, stay fill.
    fields.push_back({1584, 4, 0});
    return fields;
}

std::vector<Field> ValueRowFields() {
    std::vector<Field> fields;
    for (uint32_t k = 0; k < 3; ++k) {
        const uint32_t at = 1588 + 20 * k;
        fields.push_back({at + 0, 4, 0});
        fields.push_back({at + 4, 4, 0});
        fields.push_back({at + 8, 4, 0, Source::kK34});
        fields.push_back({at + 12, 4, 0, Source::kK34});
        fields.push_back({at + 16, 4, 0, Source::kK34});
    }
    return fields;
}

std::vector<Field> ChoiceFields(bool flag) {
    // The flag shows in two words, +1652 and +1660; a full reset expects it clear.
    std::vector<Field> fields = {{1648, 4, 0}, {1652, 4, flag ? 1u : 0u}, {1656, 4, 0}, {1660, 4, flag ? 1u : 0u}};
    for (uint32_t at = 1664; at <= 1812; at += 4) fields.push_back({at, 4, 0});
    fields.push_back({1816, 4, 3});
    fields.push_back({1820, 4, 0});
    for (uint32_t k = 0; k < 5; ++k) {
        const uint32_t at = 1824 + 12 * k;
        fields.push_back({at + 0, 4, 1});
        fields.push_back({at + 4, 4, 0});
        fields.push_back({at + 8, 4, 0});
    }
    return fields;
}

std::vector<Field> ResetFields() {
    std::vector<Field> fields;
    // The regions do not overlap, so their order does not affect the result.
    for (const auto& region : {HeaderFields(), SettingFields(), SinglePartFields(), GroupedPartFields(), MarkFields(),
                               ValueRowFields(), ChoiceFields(false)})
        fields.insert(fields.end(), region.begin(), region.end());
    return fields;
}

// --- The expected window ---

void ExpectedWindow::Apply(const std::vector<Field>& fields) {
    for (const Field& field : fields) Apply(field);
}

void ExpectedWindow::Apply(const Field& field) {
    uint32_t value = field.value;
    // A constant source replaces the literal, which is why those fields carry 0.
    if (field.source == Source::kK30) value = K30Word(constants_);
    if (field.source == Source::kK34) value = K34Word(constants_);
    // Guest memory is big-endian, so the highest byte goes first: the word 70 becomes 00 00 00 46
    // in hex.
    for (uint32_t k = 0; k < field.width; ++k)
        SetByte(field.offset + k, static_cast<uint8_t>(value >> (8 * (field.width - 1 - k))));
}

void ExpectedWindow::SetWord(uint32_t offset, uint32_t value) { Apply(Field{offset, 4, value}); }

void ExpectedWindow::ExpectIn(const GuestImage& before, const GuestImage& after) const {
    int reported = 0;
    for (uint32_t k = 0; k < kWindow && reported < 32; ++k) {
        const uint8_t found = after.Read<uint8_t>(kWindowStart + k);
        if (found == bytes_[k]) continue;
        ++reported;
        // The offset is signed because the front margin lies before the entry: k = 0 is reported
        // as -64. The unary plus prints a byte as a number, not a character.
        ADD_FAILURE() << "entry " << static_cast<int32_t>(k) - static_cast<int32_t>(kMargin) << ": found 0x"
                      << std::hex << +found << ", expected 0x" << +bytes_[k];
    }
    const auto outside = test_support::ChangedAddresses(before, after, 8, [](uint32_t address) {
        // The subtraction is unsigned, so an address below the window wraps to a huge value and
        // one comparison checks both ends. The stack test below works the same way.
        const bool in_window = address - kWindowStart < kWindow;
        const bool on_stack = address - (test_support::kStackTop - test_support::kStackSize) < test_support::kStackSize;
        return !in_window && !on_stack;
    });
    for (const uint32_t address : outside) ADD_FAILURE() << "changed outside the entry: 0x" << std::hex << address;
}

GuestImage FilledImage(Constants constants) {
    GuestImage image;
    WriteConstants(image, constants);
    for (uint32_t k = 0; k < kWindow; ++k) image.Write<uint8_t>(kWindowStart + k, kFill);
    return image;
}

PPCContext EntryContext(uint64_t r3, uint64_t r4) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.fp_control |= guest::kFlushBits;
    return ctx;
}

void CallGuest(PPCFunc* function, PPCContext& ctx, const GuestImage& image) {
    // The guest code's float arithmetic runs on the host's SSE unit, so the context's flush bits
    // take effect only once loaded here.
    _mm_setcsr(ctx.fp_control);
    function(ctx, image.base());
    // Without this, the flush mode would carry over into the test's own float calculations.
    _mm_setcsr(test_support::kDefaultFpControl);
}

}  // namespace reset_test

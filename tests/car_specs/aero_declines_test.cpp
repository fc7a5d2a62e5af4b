// Where the native getters copy and where they hand the call back: a copy
// into the physical views (0xA0000000 on), a range across a view's end and
// an output that shares memory with the entry, directly or through an
// aliasing view, are declined with nothing written, and the override then
// leaves through the translated getter the same words as the switch off;
// the empty part is written natively wherever the record lies, even over
// the constants' own words; an unaligned record and one that ends at the
// physical views' start are copied natively.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "aero_image.h"
#include "car_specs/aero_parts.h"
#include "qel_pch.h"
#include "support/scoped_switch.h"

namespace aero_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::ScopedSwitch;

struct EdgeCase {
    const char* name;
    const Getter& (*getter)();
    uint32_t out;
    int32_t id;
    bool native_writes;
    uint32_t table = 0;  // where the getter's table is moved to (0: where PartsImage puts it)
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

// The physical views start at 0xA0000000; the low views end at 0x40000000
// and 0x7F000000; 0x92100000 is 0x82100000 seen through the 0x90000000 view.
const EdgeCase kCases[] = {
    {"AnOutputInThePhysicalViewsIsDeclined", &Get82, 0xA0001000u, 1, false},
    {"AnOutputAtTheTopOfTheAddressSpaceIsDeclined", &Get77, 0xFFFFFF00u, 2, false},
    {"AnOutputEndingWhereThePhysicalViewsStartIsCopied", &Get82, 0xA0000000u - 36, 1, true},
    {"AnOutputAcrossTheLowViewsEndIsDeclined", &Get82, 0x40000000u - 20, 1, false},
    {"ASourceAcrossTheLowViewsEndIsDeclined", &Get77, kOut, 1, false, 0x40000000u - 12},
    {"ASourceAcrossTheDeviceViewsEndIsDeclined", &Get82, kOut, 1, false, 0x80000000u - 4},
    {"AnOutputOverTheEntryItselfIsDeclined", &Get77, kTables + 3 * kTableSpacing + 28, 2, false},
    {"AnOutputAliasingTheEntryIsDeclined", &Get82, 0x92100000u, 1, false, 0x82100000u},
    {"AnUnalignedOutputIsCopied", &Get77, kOut + 3, 3, true},
    {"TheEmptyPartInThePhysicalViewsIsWritten", &Get82, 0xA0001000u, 0, true},
    {"TheEmptyPartOverTheConstantsIsWritten", &Get77, 0x82000A28u, 0, true},
};

// The image of a case: the table moved where the case says, guards around
// its record (other than over the constants, which must stay as written).
GuestImage CaseImage(const EdgeCase& c) {
    GuestImage image = PartsImage(ConstantSet::kScrambled);
    const Getter& getter = c.getter();
    if (c.table != 0) MoveTable(image, getter.index, c.table, getter.size, 4);
    if (c.out != 0x82000A28u) WriteGuards(image, c.out, getter.size);
    return image;
}

uint32_t EntryOf(const GuestImage& image, const EdgeCase& c) {
    const Getter& getter = c.getter();
    return EntryAddress(image.Read<uint32_t>(kPartsArray + 4 * getter.index), c.id, getter.size);
}

bool CallNative(const EdgeCase& c, uint8_t* base) {
    unsigned int parts[9];
    for (uint32_t k = 0; k < 9; ++k) parts[k] = guest::load_be<uint32_t>(base, kPartsArray + 4 * k);
    return c.getter().index == 3 ? car_specs::AeroPart77(base, c.out, parts, c.id)
                                 : car_specs::AeroPart82(base, c.out, parts, c.id);
}

class AeroEdge : public testing::TestWithParam<EdgeCase> {};

TEST_P(AeroEdge, TheNativeWritesOrDeclinesWithNothingWritten) {
    const EdgeCase& c = GetParam();
    const GuestImage image = CaseImage(c);
    const GuestImage run = image.Clone();
    EXPECT_EQ(CallNative(c, run.base()), c.native_writes);
    if (!c.native_writes) {
        EXPECT_TRUE(test_support::ChangedAddresses(image, run, 4).empty());
    }
}

TEST_P(AeroEdge, TheOverrideLeavesTheSameWordsAsTheSwitchOff) {
    const EdgeCase& c = GetParam();
    const GuestImage image = CaseImage(c);
    PPCContext ctx = GetterContext(c.out, c.id);
    SetFlushBits(ctx);
    const auto outcome = test_support::RunBothForms(image, ctx, c.getter().callable, Switch(),
                                                    GetterFrames(static_cast<uint32_t>(ctx.r1), c.getter()));
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.native.r3, ctx.r3);
}

// What the record holds after the override: the entry as it was before the
// call, swapped (also where the record is the entry itself), or the empty
// part of the constants as they were before the call.
TEST_P(AeroEdge, TheRecordHoldsTheEntryOrTheEmptyPartAsTheyWereBefore) {
    const EdgeCase& c = GetParam();
    const Getter& getter = c.getter();
    const GuestImage image = CaseImage(c);
    const std::vector<uint32_t> want = c.id != 0 ? SwappedEntry(image, EntryOf(image, c), getter.size)
                                                 : EmptyPart(image, getter.size);
    ScopedSwitch on{Switch(), true};
    PPCContext ctx = GetterContext(c.out, c.id);
    getter.callable(ctx, image.base());
    EXPECT_EQ(RecordWords(image, c.out, getter.size), want);
}

INSTANTIATE_TEST_SUITE_P(Ranges, AeroEdge, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace aero_test

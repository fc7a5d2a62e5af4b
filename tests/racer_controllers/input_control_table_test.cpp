// PlayerInput::Control over every control number 0 to 31 and every read
// kind 0 to 5, the translated form (through the title's switch table) and
// the native (its own switch) each on a copy of one image: both leave the
// same words, r3 and f1; the output holds what the control's action, or its
// pair, gives; r3 is the control's source kind; and the mappers are asked
// exactly for the actions the control reads, through the kind's slot, from
// the read's call site and on the frame the translated code opens.
#include <string>
#include <vector>

#include "action_mappers/flags.h"
#include "input_fixture.h"
#include "support/scoped_switch.h"

namespace input_test {
namespace {
namespace QEL_TEST_UNIT {

struct TableCase {
    uint32_t control;
    uint32_t kind;
};

std::string KindName(uint32_t kind) {
    constexpr const char* kNames[] = {"Held", "Pressed", "Fired", "AnalogRaw", "AnalogFloat", "Kind5"};
    return kNames[kind];
}

std::string CaseName(const TableCase& c) {
    return "Control" + std::to_string(c.control) + "ReadAs" + KindName(c.kind);
}

void PrintTo(const TableCase& c, std::ostream* os) { *os << CaseName(c); }

struct Expected {
    uint32_t out = kSentinel;
    std::vector<uint32_t> actions;  // in the order read
};

// What the control leaves by the title's table: the first action's word
// stands (a flag that is not 0; a raw word that is not 0, negated; a float
// other than K34, its sign flipped) or the second action is read over it.
Expected ExpectedOf(const TableCase& c, ConstantSet set) {
    Expected expected;
    const ControlRow row = RowOf(c.control);
    if (row.first == 0 || c.kind >= rf::read_kind::kCount) return expected;
    expected.actions.push_back(row.first);
    expected.out = StoredWord(row.first, c.kind, set);
    if (row.second == 0) return expected;
    bool stands = expected.out != 0;
    if (c.kind == rf::read_kind::kAnalogFloat) {
        stands = std::bit_cast<float>(expected.out) != ph::TitleK(rf::kK34, set);
        if (stands) expected.out ^= 0x80000000u;
    } else if (c.kind == rf::read_kind::kAnalogRaw && stands) {
        expected.out = 0u - expected.out;
    }
    if (stands) return expected;
    expected.actions.push_back(row.second);
    expected.out = StoredWord(row.second, c.kind, set);
    return expected;
}

class ControlTable : public testing::TestWithParam<TableCase> {};

TEST_P(ControlTable, ReadsTheControlsActionsTheSameWayInBothForms) {
    const TableCase& c = GetParam();
    // The fake mappers' slots are not the mapper reads with a native twin:
    // the native asks them through the guest call-back whatever the switch.
    test_support::ScopedSwitch mappers(FLAGS_native_action_mappers_storage_(), true);
    for (const ConstantSet set : kBothSets) {
        SCOPED_TRACE(set == ConstantSet::kPlausible ? "plausible constants" : "scrambled constants");
        const GuestImage image = MakeImage(set);
        test_support::FakeCallees fakes(image);
        FakePads pads(fakes, image, Words(), Floats(set));
        const PPCContext ctx = CallContext(kPlayer, c.control, c.kind, kOut);
        const auto entry_r1 = static_cast<uint32_t>(ctx.r1);
        const ReadForms run =
            RunReadForms(image, ctx, pads, sub_82102488, NativeControl, ControlFrameMask(entry_r1, c.control));
        const auto& [outcome, outs, reads] = run;
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;

        const Expected expected = ExpectedOf(c, set);
        const ControlRow row = RowOf(c.control);
        EXPECT_EQ(outcome.translated.r3, uint64_t{row.source});
        EXPECT_EQ(outcome.native.r3, uint64_t{row.source});
        for (int form = 0; form < 2; ++form) {
            SCOPED_TRACE(form == 0 ? "translated" : "native");
            EXPECT_EQ(outs[form], expected.out) << std::hex << outs[form] << " for " << expected.out;
            std::vector<uint32_t> actions;
            for (const FakePads::Read& read : reads[form]) {
                actions.push_back(read.action);
                EXPECT_EQ(read.pad, kPad);
                EXPECT_EQ(read.slot_offset, SlotOfKind(c.kind));
                EXPECT_EQ(read.return_address, ReturnOfKind(c.kind));
                EXPECT_EQ(read.r1, SlotR1(entry_r1, c.control));
            }
            EXPECT_EQ(actions, expected.actions);
        }
    }
}

std::vector<TableCase> Cases() {
    std::vector<TableCase> cases;
    for (uint32_t control = 0; control <= 31; ++control)
        for (uint32_t kind = 0; kind <= 5; ++kind) cases.push_back({control, kind});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryControlAndKind, ControlTable, testing::ValuesIn(Cases()),
                         [](const auto& info) { return CaseName(info.param); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace input_test

// The nine aero part getters in both forms, for the ids that matter (0, -1,
// the first and the last entry of the model's block) on both constant sets:
// the translated getter and the native one leave the same words, the record
// holds the swapped entry or the empty part (seven words or nine) and no
// other byte changes but the translated frames' links and saves; table 77
// alone takes negative ids as none; a stored 1.0 comes out as 1.0.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "aero_image.h"
#include "car_specs/aero_parts.h"
#include "qel_pch.h"
#include "support/scoped_switch.h"

namespace aero_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::ScopedSwitch;

enum class Id { kZero, kMinusOne, kFirst, kLast, kMostNegative };

struct GetterCase {
    const Getter* getter;
    Id id_kind;
    ConstantSet set;
    std::string name;

    int32_t id() const {
        switch (id_kind) {
            case Id::kZero:
                return 0;
            case Id::kMinusOne:
                return -1;
            case Id::kFirst:
                return 1;
            case Id::kLast:
                return static_cast<int32_t>(EntryCount(getter->index));
            case Id::kMostNegative:
                return INT_MIN;
        }
        return 0;
    }
};

void PrintTo(const GetterCase& c, std::ostream* os) { *os << c.name; }

std::vector<GetterCase> Cases() {
    const std::pair<Id, const char*> ids[] = {{Id::kZero, "IdZero"},
                                              {Id::kMinusOne, "IdMinusOne"},
                                              {Id::kFirst, "TheFirstEntry"},
                                              {Id::kLast, "TheLastEntry"}};
    std::vector<GetterCase> cases;
    for (const Getter& getter : Getters()) {
        for (const auto& [id, id_name] : ids) {
            for (const ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
                const char* set_name = set == ConstantSet::kPlausible ? "Plausible" : "Scrambled";
                cases.push_back({&getter, id, set, fmt::format("{}With{}On{}Constants", getter.name, id_name, set_name)});
            }
        }
    }
    // The most negative id: none for table 77, whose test is id > 0.
    cases.push_back({&Get77(), Id::kMostNegative, ConstantSet::kScrambled, "Get77WithTheMostNegativeId"});
    return cases;
}

// The native form of a getter: the override with the switch on for Get77 and
// Get82; for the others, which only the native refresh reaches, the shared
// body as that refresh calls it, which must write in these cases.
void RunNative(const Getter& getter, PPCContext& ctx, uint8_t* base) {
    if (getter.overridden) {
        ScopedSwitch on{Switch(), true};
        getter.callable(ctx, base);
        return;
    }
    unsigned int parts[9];
    for (uint32_t k = 0; k < 9; ++k) parts[k] = guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r4) + 4 * k);
    const int id = static_cast<int>(static_cast<uint32_t>(ctx.r5));
    ASSERT_TRUE(car_specs::AeroPart(base, static_cast<uint32_t>(ctx.r3), parts, id, getter.index, getter.size,
                                    car_specs::ChoosesPart(id)));
}

// The flush bits come set for the two getters with adapters, whose outcome
// the comparison then covers; the others have none, and start in scalar
// mode as the refresh that calls their shared body leaves it.
PPCContext CaseContext(const GetterCase& c) {
    PPCContext ctx = GetterContext(kOut, c.id());
    if (c.getter->overridden) SetFlushBits(ctx);
    return ctx;
}

class AeroGetter : public testing::TestWithParam<GetterCase> {
protected:
    ~AeroGetter() override { _mm_setcsr(saved_csr_); }
    unsigned saved_csr_ = _mm_getcsr();
};

TEST_P(AeroGetter, LeavesTheSameWordsInBothForms) {
    const GetterCase& c = GetParam();
    const GuestImage image = PartsImage(c.set);
    const PPCContext ctx = CaseContext(c);
    const auto outcome = test_support::RunTwoForms(
        image, ctx, [&](PPCContext& x, uint8_t* base) { ScopedSwitch off{Switch(), false}; c.getter->translated(x, base); },
        [&](PPCContext& x, uint8_t* base) { RunNative(*c.getter, x, base); },
        GetterFrames(static_cast<uint32_t>(ctx.r1), *c.getter));
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.translated.r3, ctx.r3);
    EXPECT_EQ(outcome.native.r3, ctx.r3);
}

// Each form on its own: the record holds exactly the words the id chooses,
// and nothing else changes but the masked frame words.
TEST_P(AeroGetter, WritesTheChosenEntryOrTheEmptyPartAndNothingElse) {
    const GetterCase& c = GetParam();
    const Getter& getter = *c.getter;
    const GuestImage image = PartsImage(c.set);
    const std::vector<uint32_t> want =
        Chooses(getter, c.id()) ? SwappedEntry(image, EntryAddress(TableAddress(getter.index), c.id(), getter.size),
                                               getter.size)
                                : EmptyPart(image, getter.size);
    for (const bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        const GuestImage run = image.Clone();
        PPCContext ctx = CaseContext(c);
        const test_support::ScratchMask frames = GetterFrames(static_cast<uint32_t>(ctx.r1), getter);
        if (native) {
            RunNative(getter, ctx, run.base());
        } else {
            getter.translated(ctx, run.base());
        }
        EXPECT_EQ(RecordWords(run, kOut, getter.size), want);
        const auto stray = test_support::ChangedAddresses(image, run, 16, [&](uint32_t address) {
            return address - kOut >= getter.size && !frames.Covers(address);
        });
        EXPECT_TRUE(stray.empty()) << fmt::format("{} stray bytes, the first at 0x{:08X}", stray.size(),
                                                  stray.empty() ? 0u : stray.front());
    }
}

INSTANTIATE_TEST_SUITE_P(Getters, AeroGetter, testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

// A part whose stored words are the little-endian bytes of 1.0 comes out as
// the big-endian float 1.0, every word of it, in both forms of both getters
// with adapters.
TEST(AeroGetterByteOrder, AStoredOneComesOutAsOne) {
    for (const Getter* getter : {&Get77(), &Get82()}) {
        for (const bool native : {false, true}) {
            SCOPED_TRACE(fmt::format("{} {}", getter->name, native ? "native" : "translated"));
            const GuestImage image = PartsImage(ConstantSet::kScrambled);
            const uint32_t entry = EntryAddress(TableAddress(getter->index), 2, getter->size);
            for (uint32_t w = 0; w < getter->size; w += 4) {
                const uint8_t one_le[] = {0x00, 0x00, 0x80, 0x3F};
                image.WriteBytes(entry + w, one_le);
            }
            ScopedSwitch form{Switch(), native};
            PPCContext ctx = GetterContext(kOut, 2);
            getter->callable(ctx, image.base());
            for (uint32_t w = 0; w < getter->size; w += 4) EXPECT_EQ(image.Read<float>(kOut + w), 1.0f) << "+" << w;
            EXPECT_EQ(image.Read<uint32_t>(entry), 0x0000803Fu) << "the table stays as stored";
        }
    }
}

// The frames the masks name are the translated getters' own: the back chain
// at r1 - 96 holds the caller's r1, the LR word the caller's return address
// and r31 is saved below it, as a compiler lays a frame out.
TEST(AeroGetterFrame, IsTheCompilersFrameWithItsLinksAndSave) {
    for (const Getter* getter : {&Getters()[0], &Get82()}) {
        SCOPED_TRACE(getter->name);
        const GuestImage image = PartsImage(ConstantSet::kScrambled);
        PPCContext ctx = GetterContext(kOut, 1);
        ctx.lr = 0x820C5000u;
        ctx.r31 = 0x1122334455667788ull;
        const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
        getter->translated(ctx, image.base());
        EXPECT_EQ(image.Read<uint32_t>(r1 - 96), r1);
        EXPECT_EQ(image.Read<uint32_t>(r1 - 8), 0x820C5000u);
        EXPECT_EQ(image.Read<uint64_t>(r1 - 16), 0x1122334455667788ull);
        EXPECT_EQ(ctx.r1, r1);
        EXPECT_EQ(ctx.r31, 0x1122334455667788ull);
        EXPECT_EQ(ctx.lr, 0x820C5000u);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace aero_test

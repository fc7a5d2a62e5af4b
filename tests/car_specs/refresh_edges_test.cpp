// What the refresh leaves in the resolved block, shown against the tables
// themselves in each form: the shared-parts byte of the car specification
// takes the aero parts from model 0's tables; wheel id 0 copies the model's
// own wheel and id n the table's n-th; table 77's id -1 and 0 both give the
// empty part; no inch-up copies the tires unchanged and records +0.0 changes;
// the blocks, the chosen engine stage and the chosen tires come from the
// car's own car specification; the bytes the refresh never writes keep theirs.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "car_specs/car_record.h"
#include "qel_pch.h"
#include "refresh_suite.h"
#include "support/scoped_switch.h"

namespace refresh_test {
namespace {
namespace QEL_TEST_UNIT {

namespace rs = car_specs::resolved;
using test_support::physics::TitleWordValue;

enum class Form { kTranslated, kNative };

struct FormCase {
    const char* name;
    Form form;
    ConstantSet set;
};

void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

class Refreshed : public testing::TestWithParam<FormCase> {
protected:
    Refreshed() : image_(LoadedImage(GetParam().set)) {}

    // The refresh of a car with these choices at car entry 0, in the form
    // of the case.
    void Refresh(const cr::Choices& choices) {
        cr::WriteCar(image_, car_, choices);
        const bool native = GetParam().form == Form::kNative;
        // The native must do the refresh itself, not hand it to the
        // translated form.
        if (native) {
            ASSERT_TRUE(NativeGoesAhead(image_, car_));
        }
        test_support::ScopedSwitch form{Switch(), native};
        PPCContext ctx = RefreshContext(car_);
        sub_820C4998(ctx, image_.base());
    }
    std::vector<uint8_t> Slot(uint32_t offset, uint32_t length) const { return Bytes(image_, car_ + offset, length); }
    // Table `id`'s entry n - 1 of model m's block, swapped as a getter swaps it.
    std::vector<uint8_t> Part(uint32_t id, uint32_t model, uint32_t n) const {
        const uint32_t k = id - ct::kFirstPartId;
        const uint32_t size = ct::kPartEntrySizes[k];
        const uint32_t at = cr::TableAddress(Tables(), id) + ct::kPartBlockSizes[k] * model + size * (n - 1);
        return ct::Swapped(Bytes(image_, at, size), size == 28 ? ct::AeroPartFields() : ct::AeroPart36Fields());
    }
    std::vector<uint8_t> Spec(uint32_t model, uint32_t offset, uint32_t length) const {
        return Bytes(image_, cr::SpecAddress(Tables(), model) + offset, length);
    }
    std::vector<uint8_t> EmptyPart(uint32_t size) const {
        return car_record_values::EmptyPartBytes(TitleWordValue(test_support::physics::kOneWord, GetParam().set),
                                                 TitleWordValue(test_support::physics::kZeroWord, GetParam().set),
                                                 size);
    }

    // The eight slots against the swapped entries of `model`'s blocks.
    void ExpectPartsOf(uint32_t model, const cr::Choices& c) const {
        const uint32_t ids[8] = {74, 75, 76, 77, c.selector != 0 ? 79u : 78u, 80, 81, 82};
        const uint32_t slots[8] = {rs::kPart74,     rs::kPart75, rs::kPart76, rs::kPart77,
                                   rs::kPart78Or79, rs::kPart80, rs::kPart81, rs::kPart82};
        for (int k = 0; k < 8; ++k) {
            const uint32_t size = ids[k] >= 81 ? 36 : 28;
            EXPECT_EQ(Slot(slots[k], size), Part(ids[k], model, static_cast<uint32_t>(c.parts[k])))
                << "table " << ids[k];
        }
    }

    const GuestImage image_;
    const uint32_t car_ = cr::CarEntry(0);
};

cr::Choices EveryPartChosen(uint32_t model) {
    cr::Choices c;
    c.model = model;
    c.parts = {3, 10, 1, 7, 6, 2, 3, 2};
    return c;
}

TEST_P(Refreshed, TakesTheAeroPartsOfModelZeroWhenTheSharedPartsByteIsSet) {
    const cr::Choices c = EveryPartChosen(kSharedSpecs[0]);
    Refresh(c);
    ExpectPartsOf(0, c);
}

TEST_P(Refreshed, TakesTheModelsOwnAeroPartsWhenTheByteIsClear) {
    cr::Choices c = EveryPartChosen(3);
    c.selector = 1;
    Refresh(c);
    ExpectPartsOf(3, c);
}

TEST_P(Refreshed, CopiesTheOwnWheelForIdZeroAndTheNthWheelForIdN) {
    cr::Choices c;
    c.model = 5;
    c.wheel = {0, static_cast<int32_t>(kWheelCount)};
    Refresh(c);
    EXPECT_EQ(Slot(rs::kWheel0, 48), Spec(5, 8380, 48));
    const uint32_t last = cr::TableAddress(Tables(), ct::kWheelsId) + 48 * (kWheelCount - 1);
    EXPECT_EQ(Slot(rs::kWheel1, 48), Bytes(image_, last, 48));
}

TEST_P(Refreshed, GivesTheEmptyPartForTable77sMinusOneAndZero) {
    for (const int32_t id : {-1, 0}) {
        cr::Choices c = EveryPartChosen(1);
        c.parts[3] = id;
        Refresh(c);
        EXPECT_EQ(Slot(rs::kPart77, 28), EmptyPart(28)) << "id " << id;
    }
}

TEST_P(Refreshed, GivesTheEmptyPartInEverySlotOfACarWithNoParts) {
    cr::Choices c;
    c.model = 4;
    Refresh(c);
    for (const uint32_t slot : {rs::kPart74, rs::kPart75, rs::kPart76, rs::kPart77, rs::kPart78Or79, rs::kPart80})
        EXPECT_EQ(Slot(slot, 28), EmptyPart(28)) << slot;
    EXPECT_EQ(Slot(rs::kPart81, 36), EmptyPart(36));
    EXPECT_EQ(Slot(rs::kPart82, 36), EmptyPart(36));
}

// Finite floats at +48 of the chosen tires: with no inch-up both tires are
// the car specification's and both changes are +0.0.
TEST_P(Refreshed, CopiesTheTiresUnchangedAndRecordsPlusZeroWithNoInchUp) {
    const uint32_t spec = cr::SpecAddress(Tables(), 2);
    image_.Write<uint32_t>(spec + 4244 + 11 * 92 + 48, 0x3FC00000u);  // 1.5
    image_.Write<uint32_t>(spec + 6176 + 20 * 92 + 48, 0xC1200000u);  // -10
    cr::Choices c;
    c.model = 2;
    c.tire_group = {3, 5};
    c.tire_index = {1, 0};  // tire 11 of set 0, tire 20 of set 1
    Refresh(c);
    EXPECT_EQ(Slot(rs::kTire0, 92), Spec(2, 4244 + 11 * 92, 92));
    EXPECT_EQ(Slot(rs::kTire1, 92), Spec(2, 6176 + 20 * 92, 92));
    EXPECT_EQ(image_.Read<uint32_t>(car_ + rs::kTireChange0), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(car_ + rs::kTireChange1), 0u);
}

TEST_P(Refreshed, CopiesTheBlocksAndTheChosenStageOfTheCarsOwnSpecification) {
    cr::Choices c;
    c.model = 3;
    c.engine_stage = 15;
    Refresh(c);
    EXPECT_EQ(Slot(rs::kSpecBlock1, 640), Spec(3, 0, 640));
    EXPECT_EQ(Slot(rs::kSpecBlock2, 340), Spec(3, 640, 340));
    EXPECT_EQ(Slot(rs::kEngineStage, 204), Spec(3, 980 + 15 * 204, 204));
    EXPECT_EQ(Slot(rs::kPaint, 272), Spec(3, 8108, 272));
    EXPECT_EQ(Slot(rs::kTire0, 92), Spec(3, 4244, 92));  // group 0: tire 0
    EXPECT_EQ(Slot(rs::kTire1, 92), Spec(3, 6176, 92));
}

// The record, the 12 bytes inside the block, the words before and after it,
// and the race fields keep the entry's pattern.
TEST_P(Refreshed, LeavesTheBytesItDoesNotCopyAlone) {
    cr::Choices c = EveryPartChosen(1);
    c.wheel = {3, 4};
    c.inch_up = {2, -1};
    cr::WriteCar(image_, car_, c);
    const std::vector<uint8_t> before = Bytes(image_, car_, cr::kCarEntrySize);
    Refresh(c);
    const std::vector<uint8_t> after = Bytes(image_, car_, cr::kCarEntrySize);
    const auto same = [&](uint32_t from, uint32_t to) {
        for (uint32_t i = from; i < to; ++i) EXPECT_EQ(after[i], before[i]) << "byte +" << i;
    };
    same(0, rs::kStart);
    same(rs::kUnwritten, rs::kUnwritten + rs::kUnwrittenSize);
    same(rs::kEnd, cr::kCarEntrySize);
}

INSTANTIATE_TEST_SUITE_P(Forms, Refreshed,
                         testing::Values(FormCase{"TranslatedPlausible", Form::kTranslated, ConstantSet::kPlausible},
                                         FormCase{"TranslatedScrambled", Form::kTranslated, ConstantSet::kScrambled},
                                         FormCase{"NativePlausible", Form::kNative, ConstantSet::kPlausible},
                                         FormCase{"NativeScrambled", Form::kNative, ConstantSet::kScrambled}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace refresh_test

/*
 * Builds the guest memory that the garage tests run against and binds a fake for each callee the
 * code under test reaches. The constructor writes the constants, default tables and car specs
 * first, then binds fakes that act on guest memory or r3 and append an entry to log_, so a test
 * can check both effects and call order. Tests then lay out a car list, run a translated function
 * through Call, and walk the lists or compare byte snapshots to see what changed. State passes
 * between calls through guest memory and log_, not through registers.
 */
#include "garage_fixture.h"

#include <fmt/format.h>

#include "support/stand_in.h"

// Params::GetCarSpec, built with an override (see CMakeLists.txt).
QEL_TEST_STAND_IN(820C9E98)
// The car record's routines and the part-set accessors, translated.
QEL_TEST_STAND_IN(820CD7F0)  // Car::Reset
QEL_TEST_STAND_IN(820CD8A8)  // Car::SetModel
QEL_TEST_STAND_IN(820CCCD0)  // Params::Record
QEL_TEST_STAND_IN(820CCCC0)  // PartSets::DefaultParts
QEL_TEST_STAND_IN(820CCCE0)  // PartSets::Extra
QEL_TEST_STAND_IN(820CCCF0)  // PartSets::DefaultSlotIds
QEL_TEST_STAND_IN(820CCD00)  // PartSets::AllSlotIds
QEL_TEST_STAND_IN(82144720)  // ProgressConditions::RefreshIfCreated
QEL_TEST_STAND_IN(82144740)  // ProgressConditions::RefreshList

namespace save_progress_garage_test {

namespace {

// Takes the low 32 bits of a 64-bit register as signed, whatever the upper half holds:
// 0x00000000FFFFFFFF gives -1.
int32_t S32(uint64_t r) { return static_cast<int32_t>(static_cast<uint32_t>(r)); }

}  // namespace

// Both multipliers are odd, so multiplying modulo 2^32 is one-to-one: two words of one table
// differ, and so do words at the same index of two tables.
uint32_t TableWord(uint32_t table, uint32_t j) { return (table * 0x01010101u) ^ (0x9E3779B9u * (j + 1)); }

GarageTest::GarageTest() {
    Write<float>(kZeroFloat, kK0);
    Write<uint32_t>(kGameTicks, kTicks);
    Write<uint32_t>(kRandState, 0x13572468u);
    // The words after each table, which no copy may take (table D follows
    // table A directly).
    for (uint32_t table : {kTableA, kTableRecord, kTableB}) Write<uint32_t>(table + 60, 0xEEEEEEEEu);
    for (uint32_t table : {kTableC, kTableD}) Write<uint32_t>(table + 28, 0xEEEEEEEEu);
    // The fill has to come after the guard words. kTableA + 60 is 0x826C50E4, which is kTableD, so
    // D's word 0 replaces A's guard; in the other order D would start with 0xEEEEEEEE.
    for (uint32_t table : {kTableA, kTableRecord, kTableB})
        for (uint32_t j = 0; j < 15; ++j) Write<uint32_t>(table + 4 * j, TableWord(table, j));
    for (uint32_t table : {kTableC, kTableD})
        for (uint32_t j = 0; j < 7; ++j) Write<uint32_t>(table + 4 * j, TableWord(table, j));
    for (int32_t m = 0; m < kSpecModels; ++m) SetSpec(m, 0, 1000 + m, 2000 + m);

    // The behaviour runs before its entry is logged, and the text it returns becomes the
    // arguments; an empty text logs the bare name. The name and behaviour are captured by value
    // because the binding outlives this constructor's locals.
    auto named = [this](uint32_t address, std::string name, auto behaviour) {
        fakes_.BindBody(address, [this, name, behaviour](PPCContext& ctx, uint8_t* base) {
            std::string entry = behaviour(ctx, base);
            log_.push_back(entry.empty() ? name : name + "(" + entry + ")");
        });
    };
    auto returns = [](uint32_t address) {
        return [address](PPCContext& ctx, uint8_t*) {
            ctx.r3 = address;
            return std::string();
        };
    };
    // Leaves two recognisable values in the car, so a test can tell a record that was reset from
    // one that was not.
    named(callee::kCarReset, "CarReset", [](PPCContext& ctx, uint8_t* base) {
        const uint32_t car = static_cast<uint32_t>(ctx.r3);
        guest::store_be<int32_t>(base, car + garage_car::kModel, 0x55);
        guest::store_be<uint32_t>(base, car + 288, 0xABCD0123u);
        return fmt::format("{:#x}", car);
    });
    // The log shows the model asked for, the car holds the shifted one: with a shift of 2, model 5
    // logs SetModel(5) and stores 7.
    named(callee::kCarSetModel, "SetModel", [this](PPCContext& ctx, uint8_t* base) {
        const uint32_t car = static_cast<uint32_t>(ctx.r3);
        guest::store_be<int32_t>(base, car + garage_car::kModel, S32(ctx.r4) + set_model_shift_);
        guest::store_be<int32_t>(base, car + garage_car::kClass, 77);
        return fmt::format("{}", S32(ctx.r4));
    });
    // The model is read before r3 is overwritten with the result. A model outside 0 to 15 gets the
    // address of spec 0 but is logged with its own number.
    named(callee::kGetCarSpec, "Spec", [this](PPCContext& ctx, uint8_t*) {
        const int32_t model = S32(ctx.r3);
        ctx.r3 = model >= 0 && model < kSpecModels ? Spec(model) : kSpecs;
        return fmt::format("{}", model);
    });
    named(callee::kParamsRecord, "Record", returns(kTableRecord));
    named(callee::kDefaultParts, "DefaultParts", returns(kTableA));
    named(callee::kPartSetsExtra, "Extra", returns(kTableB));
    named(callee::kDefaultSlotIds, "DefaultSlotIds", returns(kTableC));
    named(callee::kAllSlotIds, "AllSlotIds", returns(kTableD));
    named(callee::kRefreshIfCreated, "Refresh", [](PPCContext& ctx, uint8_t*) {
        ctx.r3 = kRefreshAnswer;
        return std::string();
    });
    named(callee::kRefreshSlotIfCreated, "RefreshSlot", [](PPCContext& ctx, uint8_t* base) {
        return fmt::format("{}", guest::load_be<int32_t>(base, static_cast<uint32_t>(ctx.r3)));
    });
}

PPCContext GarageTest::Call(PPCFunc* function, uint64_t r3, uint64_t r4, uint64_t r5, double f1) {
    PPCContext ctx = ctx_;
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    ctx.f1 = f1;
    function(ctx, image_.base());
    return ctx;
}

// Takes at most 50 slots. For {7, 3, 12}, nodes 49, 48 and 47 hold the cars and the free list runs
// 0, 1, ... 46. A node is two half-words, the next node and then the slot.
void GarageTest::SetCarList(const std::vector<int16_t>& slots, int32_t position) const {
    std::vector<int16_t> nodes;
    for (size_t k = 0; k < slots.size(); ++k) nodes.push_back(static_cast<int16_t>(49 - k));
    int16_t free_head = -1;
    for (int16_t n = static_cast<int16_t>(49 - slots.size()); n >= 0; --n) {
        Write<int16_t>(kList + 4 * static_cast<uint32_t>(n), free_head);
        Write<int16_t>(kList + 4 * static_cast<uint32_t>(n) + 2, n);
        free_head = n;
    }
    Write<int16_t>(kList + car_list::kFree, free_head);
    // Holds the address of the half-word that names the next node. With no slots it still points
    // at the head, so the final -1 marks the list empty.
    uint32_t link = kList + car_list::kHead;
    for (size_t k = 0; k < nodes.size(); ++k) {
        Write<int16_t>(link, nodes[k]);
        Write<int16_t>(kList + 4 * static_cast<uint32_t>(nodes[k]) + 2, slots[k]);
        link = kList + 4 * static_cast<uint32_t>(nodes[k]);
    }
    Write<int16_t>(link, -1);
    Write<int16_t>(kList + car_list::kCount, static_cast<int16_t>(slots.size()));
    Write<int32_t>(kSave + save::kCurrentCar, position);
}

std::vector<int16_t> GarageTest::ListSlots() const {
    std::vector<int16_t> slots;
    int16_t node = Read<int16_t>(kList + car_list::kHead);
    // A list has at most 50 nodes, so a result of 60 entries means the chain loops.
    for (int step = 0; step < 60 && node >= 0 && node < 50; ++step) {
        slots.push_back(Read<int16_t>(kList + 4 * static_cast<uint32_t>(node) + 2));
        node = Read<int16_t>(kList + 4 * static_cast<uint32_t>(node));
    }
    return slots;
}

std::vector<int16_t> GarageTest::FreeNodes() const {
    std::vector<int16_t> nodes;
    int16_t node = Read<int16_t>(kList + car_list::kFree);
    for (int step = 0; step < 60 && node >= 0 && node < 50; ++step) {
        nodes.push_back(node);
        node = Read<int16_t>(kList + 4 * static_cast<uint32_t>(node));
    }
    return nodes;
}

void GarageTest::SetSpec(int32_t model, uint8_t class_code, int32_t word744, int32_t word748) const {
    Write<uint8_t>(Spec(model) + car_spec::kClassCode, class_code);
    Write<int32_t>(Spec(model) + car_spec::kWord744, word744);
    Write<int32_t>(Spec(model) + car_spec::kWord748, word748);
}

std::vector<uint8_t> GarageTest::Bytes(uint32_t from, uint32_t size) const {
    return std::vector<uint8_t>(image_.base() + from, image_.base() + from + size);
}

// Compares as many bytes as the snapshot holds. A byte rewritten with its old value does not show
// up.
std::vector<uint32_t> GarageTest::ChangedOffsets(const std::vector<uint8_t>& before, uint32_t from) const {
    std::vector<uint32_t> changed;
    for (uint32_t k = 0; k < before.size(); ++k)
        if (image_.base()[from + k] != before[k]) changed.push_back(k);
    return changed;
}

}  // namespace save_progress_garage_test

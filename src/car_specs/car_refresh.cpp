// The car refresh natively. CarRefresh reads the car's choices once, checks
// them against the tables, plans the sixteen copies of the refresh as
// (destination, source, length) and tests them all before it writes a byte;
// CopySpec and CopyAeroParts then run the title's steps in the title's order
// with host copies, from the choices as read (no copy can reach the record's
// own words, which lie before the block), and every other word the refresh
// reads (the title's constants among them) at the point where the translated
// code reads it.
#include "car_specs/car_refresh.h"

#include <array>

#include "c_runtime/guest_views.h"
#include "c_runtime/mem_functions.h"
#include "c_runtime/mem_overrides.h"
#include "car_specs/aero_parts.h"
#include "car_specs/car_fields.h"
#include "car_specs/car_record.h"
#include "car_specs/getters.h"
#include "car_specs/inch_up.h"
#include "car_specs/records.h"
#include "car_specs/refresh_choices.h"
#include "guest/byte_order.h"
#include "ppc_float_ops.h"

namespace car_specs {
namespace {

namespace cf = car_fields;
namespace rc = refresh_choices;
namespace rs = resolved;

uint32_t Word(const unsigned char* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
int32_t SignedWord(const unsigned char* base, uint32_t address) { return static_cast<int32_t>(Word(base, address)); }

// One copy of the refresh; a length of 0 copies nothing (an aero slot that
// holds the empty part).
struct Copy {
    uint32_t destination = 0;
    uint32_t source = 0;
    uint32_t length = 0;
};

// The aero part slots in the order the title fills them: the slot of
// car_fields::kPartSlots, the table's index among the nine, the entry's
// bytes, the destination and the getter's label (table 77's and 82's natives
// log their own).
struct AeroSlot {
    uint32_t slot;
    uint32_t index;
    uint32_t size;
    uint32_t destination;
    guest::OnceLabel* label;
};
constexpr uint32_t kTable78Index = 4, kTable79Index = 5;
const std::array<AeroSlot, 8> kAeroSlots = {{
    {0, 0, aero_part::kSize, rs::kPart74, &kGet74Label},
    {1, 1, aero_part::kSize, rs::kPart75, &kGet75Label},
    {2, 2, aero_part::kSize, rs::kPart76, &kGet76Label},
    {cf::kTable77Slot, 3, aero_part::kSize, rs::kPart77, nullptr},
    {5, 6, aero_part::kSize, rs::kPart80, &kGet80Label},
    {6, 7, aero_part::kSize36, rs::kPart81, &kGet81Label},
    {7, 8, aero_part::kSize36, rs::kPart82, nullptr},
    {cf::kTable78Or79Slot, kTable78Index, aero_part::kSize, rs::kPart78Or79, &kGet78Label},
}};

uint32_t TableIndex(const AeroSlot& slot, uint32_t selector) {
    if (slot.slot == cf::kTable78Or79Slot && selector != 0) return kTable79Index;
    return slot.index;
}

// Whether the id chooses a part: table 77 takes 0 and below as none, the
// others 0 alone.
bool HasPart(const AeroSlot& slot, int32_t id) {
    return slot.slot == cf::kTable77Slot ? ChoosesPart77(id) : ChoosesPart(id);
}

// The first tire of a choice's group in set 0 or set 1.
uint32_t TireSource(uint32_t spec, rc::TireChoice choice, int set) {
    return GetTire(spec, static_cast<int>(choice.group), choice.index, set);
}

// Wheel w of the Params table, or the model's own wheel for w = 0.
uint32_t WheelSource(unsigned char* base, uint32_t spec, int32_t wheel) {
    return wheel != 0 ? GetWheel(base, wheel) : spec + car_spec::kWheel;
}

// The sixteen copies: the car specification's four blocks, the two tires,
// the eight aero slots (title order) and the two wheels.
using Plan = std::array<Copy, 16>;

Plan PlanCopies(unsigned char* base, uint32_t car, uint32_t spec, const std::array<unsigned int, 9>& parts,
                const rc::Choices& c) {
    Plan plan;
    plan[0] = {car + rs::kSpecBlock1, spec, rs::kSpecBlock1Size};
    plan[1] = {car + rs::kSpecBlock2, spec + car_spec::kBlock2, rs::kSpecBlock2Size};
    plan[2] = {car + rs::kEngineStage, spec + car_spec::kEngineStages + car_spec::kEngineStageSize * c.engine_stage,
               rs::kEngineStageSize};
    plan[3] = {car + rs::kPaint, spec + car_spec::kPaint, rs::kPaintSize};
    plan[4] = {car + rs::kTire0, TireSource(spec, c.tires[0], 0), rs::kTireSize};
    plan[5] = {car + rs::kTire1, TireSource(spec, c.tires[1], 1), rs::kTireSize};
    for (uint32_t k = 0; k < kAeroSlots.size(); ++k) {
        const AeroSlot& slot = kAeroSlots[k];
        const int32_t id = c.parts[slot.slot];
        if (!HasPart(slot, id)) continue;
        const uint32_t entry = parts[TableIndex(slot, c.selector)] + (static_cast<uint32_t>(id) - 1) * slot.size;
        plan[6 + k] = {car + slot.destination, entry, slot.size};
    }
    plan[14] = {car + rs::kWheel0, WheelSource(base, spec, c.wheels[0]), rs::kWheelSize};
    plan[15] = {car + rs::kWheel1, WheelSource(base, spec, c.wheels[1]), rs::kWheelSize};
    return plan;
}

// The tests of c_runtime::Memcpy for every planned copy, and those that
// keep every word the refresh reads out of what it writes: the resolved
// block, the car specification and the Params record each in one view, none
// sharing memory with the block; no source sharing memory with it either.
// (MayShare is true for a range that leaves its view, so it also tests that
// each range stays in one.)
bool MayRun(const Plan& plan, uint32_t car, uint32_t spec, uint32_t params) {
    using c_runtime::MayShare;
    const uint32_t block = car + rs::kStart;
    if (block > c_runtime::kLastNativeDestination) return false;
    if (MayShare(spec, car_spec::kSize, block, rs::kSize)) return false;
    if (MayShare(params, params::kSize, block, rs::kSize)) return false;
    // The translated refresh reads the Params pointer again after its first
    // copies; a block over it would change what it reads.
    if (MayShare(kParamsPointer, 4, block, rs::kSize)) return false;
    // Copies that the title's memcpy would report to an installed recorder
    // (the renderer's memory mirrors) stay the translated refresh's, whose
    // memcpy reports them: its last copy, table 82's slot, has the highest
    // destination of all.
    if (c_runtime::CopyReachesRecorder(car + rs::kPart82)) return false;
    for (const Copy& copy : plan) {
        if (copy.length == 0) continue;
        if (!c_runtime::NativeCopyIsPlain(copy.destination, copy.source, copy.length)) return false;
        if (MayShare(copy.source, copy.length, block, rs::kSize)) return false;
    }
    return true;
}

void CopyBytes(unsigned char* base, uint32_t destination, uint32_t source, uint32_t length) {
    // After CarRefresh's validation the range test always passes; a copy it
    // refuses is left out, as the title's steps have no failure path.
    (void)c_runtime::Memcpy(base, destination, source, length);
}

}  // namespace

// void Car::CopySpec(Car* car, const CarSpec* car_specification) (sub_820C4888),
// with the choices as CarRefresh read them: the engine stage and the tires
// checked (qel-fix: their stand-ins taken), the inch-up counts read here,
// where the title reads them.
void CopySpec(unsigned char* base, unsigned int car, unsigned int spec, const refresh_choices::Choices& c) {
    guest::LogRunning(kCopySpecLabel);
    // K34 into both tire changes: a store of the constant copies its word.
    const uint32_t k34 = Word(base, kK34);
    guest::store_be<uint32_t>(base, car + rs::kTireChange0, k34);
    guest::store_be<uint32_t>(base, car + rs::kTireChange1, k34);
    CopyBytes(base, car + rs::kSpecBlock1, spec, rs::kSpecBlock1Size);
    CopyBytes(base, car + rs::kSpecBlock2, spec + car_spec::kBlock2, rs::kSpecBlock2Size);
    CopyBytes(base, car + rs::kEngineStage, spec + car_spec::kEngineStages + car_spec::kEngineStageSize * c.engine_stage,
              rs::kEngineStageSize);
    CopyBytes(base, car + rs::kPaint, spec + car_spec::kPaint, rs::kPaintSize);
    const uint32_t tires[2] = {car + rs::kTire0, car + rs::kTire1};
    for (int set = 0; set < 2; ++set) CopyBytes(base, tires[set], TireSource(spec, c.tires[set], set), rs::kTireSize);
    const double before0 = ppc_ops::Lfs(base, tires[0] + tire::kWidth);
    const double before1 = ppc_ops::Lfs(base, tires[1] + tire::kWidth);
    InchUp(base, tires[0], SignedWord(base, car + car::kInchUp0));
    InchUp(base, tires[1], SignedWord(base, car + car::kInchUp1));
    ppc_ops::Stfs(base, car + rs::kTireChange0, ppc_ops::Fsubs(ppc_ops::Lfs(base, tires[0] + tire::kWidth), before0));
    ppc_ops::Stfs(base, car + rs::kTireChange1, ppc_ops::Fsubs(ppc_ops::Lfs(base, tires[1] + tire::kWidth), before1));
}

// void Car::CopyAeroParts(Car* car, const uint32_t parts[9]) (sub_820C4568),
// with the part ids as CarRefresh checked them (qel-fix: an id beyond its
// block taken as none): each getter writes straight into the resolved block.
void CopyAeroParts(unsigned char* base, unsigned int car, const unsigned int* parts,
                   const refresh_choices::Choices& c) {
    guest::LogRunning(kCopyAeroPartsLabel);
    for (const AeroSlot& slot : kAeroSlots) {
        int32_t id = c.parts[slot.slot];
        const uint32_t out = car + slot.destination;
        if (slot.slot == cf::kTable77Slot) {
            if (id == -1) id = 0;
            (void)AeroPart77(base, out, parts, id);
            continue;
        }
        if (slot.index == 8) {
            (void)AeroPart82(base, out, parts, id);
            continue;
        }
        const uint32_t index = TableIndex(slot, c.selector);
        guest::LogRunning(index == kTable79Index ? kGet79Label : *slot.label);
        (void)AeroPart(base, out, parts, id, index, slot.size, HasPart(slot, id));
    }
}

// Car* Car::Refresh(Car* car) (sub_820C4998): r3 = car + 3316.
bool CarRefresh(unsigned char* base, unsigned int car, unsigned int* result) {
    guest::LogRunning(kCarRefreshLabel);
    const uint32_t params = Word(base, kParamsPointer);
    // qel-fix: every choice checked against the tables before anything is
    // planned; the copies take the stand-ins, the line names them.
    rc::Choices choices = rc::Read(base, car, params);
    const uint32_t spec = GetCarSpec(base, choices.model);
    // A model whose car specification has the shared-parts byte set takes its
    // aero parts from model 0's tables.
    const bool shared_parts = guest::load_be<uint8_t>(base, spec + car_spec::kSharedPartsByte) != 0;
    const uint32_t parts_model = shared_parts ? 0 : choices.model;
    std::array<unsigned int, kCarPartsWords> parts{};
    GetCarParts(base, parts_model, parts.data());
    rc::CheckBlocks(base, params, parts.data(), choices);
    const Plan plan = PlanCopies(base, car, spec, parts, choices);
    if (!MayRun(plan, car, spec, params)) return false;

    cf::Report(base, car, choices.bad);
    CopySpec(base, car, spec, choices);
    CopyAeroParts(base, car, parts.data(), choices);
    CopyBytes(base, plan[14].destination, plan[14].source, plan[14].length);
    CopyBytes(base, plan[15].destination, plan[15].source, plan[15].length);
    *result = car + rs::kWheel1;
    return true;
}

}  // namespace car_specs

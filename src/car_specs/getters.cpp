// The getters of the car parameter tables, natively: plain 32-bit address
// arithmetic over the Params record's table words. Unsigned arithmetic wraps
// modulo 2^32 as the title's does; no number is checked against a count.
#include "car_specs/getters.h"

#include "guest/byte_order.h"

namespace car_specs {
namespace {

// The Params record's address, read afresh on every call.
uint32_t ParamsRecord(const unsigned char* base) { return guest::load_be<uint32_t>(base, kParamsPointer); }

uint32_t ParamsWord(const unsigned char* base, uint32_t params, uint32_t offset) {
    return guest::load_be<uint32_t>(base, params + offset);
}

}  // namespace

// sub_820C9E98 Params::GetCarSpec(r3 model)
unsigned int GetCarSpec(unsigned char* base, unsigned int model) {
    const uint32_t specs = ParamsWord(base, ParamsRecord(base), params::kCarSpecs);
    const uint32_t spec = specs + tables::kCarSpecSize * model;
    guest::LogRunning(kGetCarSpecLabel);
    return spec;
}

// sub_820C9EB0 Params::GetWheel(r3 wheel, 1-based)
unsigned int GetWheel(unsigned char* base, int wheel) {
    if (wheel <= 0) {
        guest::LogRunning(kGetWheelLabel);
        return 0;
    }
    const uint32_t wheels = ParamsWord(base, ParamsRecord(base), params::kWheels);
    const uint32_t address = wheels + tables::kWheelSize * (static_cast<uint32_t>(wheel) - 1);
    guest::LogRunning(kGetWheelLabel);
    return address;
}

// sub_820C9EE0 Params::FirstWheelOfModel(r3 wheel model)
unsigned int FirstWheelOfModel(unsigned char* base, int model) {
    if (model <= 0) {
        guest::LogRunning(kFirstWheelOfModelLabel);
        return 0;
    }
    // The table word of model m; past m = 99 it is +464 and then words
    // beyond the record, read as the title reads them.
    const uint32_t entry = params::kFirstWheel + 4 * static_cast<uint32_t>(model);
    const uint32_t first = ParamsWord(base, ParamsRecord(base), entry) + 1;
    guest::LogRunning(kFirstWheelOfModelLabel);
    return first;
}

// sub_820C9E00 Params::GetCarParts(r3 nine out words, r4 model)
void GetCarParts(unsigned char* base, unsigned int model, unsigned int* out) {
    const uint32_t record = ParamsRecord(base);
    for (uint32_t k = 0; k < kCarPartsWords; ++k)
        out[k] = ParamsWord(base, record, params::kPartTables + 4 * k) + tables::kPartBlockSizes[k] * model;
    guest::LogRunning(kGetCarPartsLabel);
}

// sub_820C9928 CarSpec::GetTire(r3 car specification, r4 group, r5 index, r6 set)
unsigned int GetTire(unsigned int spec, int group, unsigned int index, int set) {
    uint32_t tire = spec + (set != 0 ? tire_choice::kSet1 : tire_choice::kSet0);
    if (group != 0)
        tire += tire_choice::kGroupSize * static_cast<uint32_t>(group) + tire_choice::kTireSize * index -
                tire_choice::kGroupSize;
    guest::LogRunning(kGetTireLabel);
    return tire;
}

}  // namespace car_specs

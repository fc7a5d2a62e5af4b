// The native load callbacks of the car parameter tables, run on the
// archive's streaming thread as each table arrives, and Params::Exists.
#include "base/log.h"
#include "car_specs/params.h"
#include "car_specs/record_swaps.h"
#include "car_specs/spec_swaps.h"

namespace car_specs {

namespace {

uint32_t Word(const unsigned char* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
void SetWord(unsigned char* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }

// The table counted in: the pending-load count lowered by one, and left.
uint32_t CountIn(unsigned char* base, uint32_t params) {
    const uint32_t left = LoadPending(base, params) - 1;
    StorePending(base, params, left);
    return left;
}

}  // namespace

// sub_820CC248 Params::OnCarSpecsLoaded (r6 = Params).
unsigned int OnCarSpecsLoaded(unsigned char* base, unsigned int params, unsigned int index) {
    guest::LogRunning(kOnCarSpecsLoadedLabel);
    const uint32_t size = ResourceSize(base, index, tables::kCarSpecsId);
    SetWord(base, params + params::kSpecCount, (size >> 4) / 527);
    SwapCarSpecs(base);
    return CountIn(base, params);
}

// sub_820CC0A8 Params::OnWheelsLoaded (r6 = Params), with
// sub_820CBE10 Params::SwapWheels inside.
unsigned int OnWheelsLoaded(unsigned char* base, unsigned int params, unsigned int index) {
    guest::LogRunning(kOnWheelsLoadedLabel);
    const uint32_t size = ResourceSize(base, index, tables::kWheelsId);
    SetWord(base, params + params::kWheelCount, size / tables::kWheelSize);

    guest::LogRunning(kSwapWheelsLabel);
    for (uint32_t i = 0;; ++i) {
        const uint32_t q = Word(base, kParamsPointer);
        if (static_cast<int32_t>(i) >= static_cast<int32_t>(Word(base, q + params::kWheelCount))) break;
        const uint32_t wheel = Word(base, q + params::kWheels) + tables::kWheelSize * i;
        if (wheel != 0) SwapWheel(base, wheel);
    }

    SetWord(base, params + params::kFirstWheel + 4, 0);
    uint32_t previous = 1;
    uint32_t last = 1;
    for (uint32_t i = 0; static_cast<int32_t>(i) < static_cast<int32_t>(Word(base, params + params::kWheelCount));
         ++i) {
        const uint32_t wheel = Word(base, params + params::kWheels) + tables::kWheelSize * i;
        const uint32_t model = Word(base, wheel + wheel::kModel) + 1;
        SetWord(base, wheel + wheel::kModel, model);
        if (model == previous) continue;
        // qel-fix: the title stores i at +68 + 4o for whatever model o the
        // file gives, a word anywhere in guest memory; the store is kept to
        // the record's table words (+64 to +467) and any other model gets
        // one error line, previous and last following the title either way.
        if (FirstWheelStoreFits(model))
            SetWord(base, params + params::kFirstWheel + 4 * model, i);
        else
            ReportWheelModelOutside(i, model);
        previous = last = model;
    }
    SetWord(base, params + params::kModelEnd, last + 1);
    return CountIn(base, params);
}

// sub_820CBD90 Params::OnTable83Loaded (r6 = Params).
unsigned int OnTable83Loaded(unsigned char* base, unsigned int params, unsigned int index) {
    guest::LogRunning(kOnTable83LoadedLabel);
    const uint32_t size = ResourceSize(base, index, tables::kTable83Id);
    const uint32_t count = size / tables::kRecord83Size;
    for (uint32_t i = 0; i < count; ++i)
        SwapRecord83(base, Word(base, params + params::kTable83) + tables::kRecord83Size * i);
    return CountIn(base, params);
}

// sub_820C9DF0 Params::OnLoaded (r6 = Params; r3 unchanged).
void OnLoaded(unsigned char* base, unsigned int params) {
    guest::LogRunning(kOnLoadedLabel);
    CountIn(base, params);
}

// sub_820C9DD8 Params::Exists (no arguments).
unsigned int Exists(unsigned char* base) {
    const unsigned int exists = Word(base, kParamsPointer) != 0 ? 1 : 0;
    guest::LogRunning(kExistsLabel);
    return exists;
}

void ReportWheelModelOutside(uint32_t wheel, uint32_t model) {
    if (!base::LevelEnabled(base::LogLevel::kError)) return;
    base::Log(base::LogLevel::kError,
              "car parameter tables: wheel {} has model {} (file value {}), outside 0 to 100; its first-wheel "
              "entry is not stored",
              wheel, model, model - 1);
}

}  // namespace car_specs

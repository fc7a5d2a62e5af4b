#include "refresh_suite.h"

#include "car_specs/car_refresh.h"
#include "car_specs/flags.h"
#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "support/physics_fixture.h"

namespace refresh_test {

kivo::cvar::BoolValue& Switch() { return FLAGS_native_car_specs_storage_(); }

const ct::Tables& Tables() {
    static const ct::Tables tables = cr::MakeTables(kSpecCount, kWheelCount);
    return tables;
}

GuestImage LoadedImage(ConstantSet set) {
    GuestImage image;
    cr::PlaceLoaded(image, Tables(), set);
    for (uint32_t model = 0; model < kSpecCount; ++model) cr::SetSharedParts(image, Tables(), model, 0);
    for (const uint32_t model : kSharedSpecs) cr::SetSharedParts(image, Tables(), model, 0x80);
    return image;
}

PPCContext RefreshContext(uint32_t car) {
    PPCContext ctx = test_support::MakeContext(kEntryR1);
    ctx.r3 = kGarbageHigh | car;
    ctx.fp_control |= guest::kFlushBits;
    return ctx;
}

test_support::ScratchMask TranslatedStackWords() {
    using Frame = test_support::physics::GuestFrame;
    test_support::ScratchMask mask;
    const auto frame = [&](Frame f) { test_support::physics::AddFrameWords(mask, kEntryR1, f); };
    // Car::Refresh: 176 bytes, r26 to r31 saved; the nine addresses at +80.
    frame({0, 176, 48});
    mask.ranges.push_back({kEntryR1 - 176 + 80, 36});
    // Params::GetCarParts, a leaf: r31 saved in the 8 bytes below r1.
    mask.ranges.push_back({kEntryR1 - 176 - 8, 8});
    // Car::CopySpec: 128 bytes, r30, r31, f31, f30 saved; the inch-up, a
    // leaf, converts through the 16 bytes below it.
    frame({176, 128, 32});
    mask.ranges.push_back({kEntryR1 - 176 - 128 - 16, 16});
    // Car::CopyAeroParts: 144 bytes, r30 and r31 saved, the part record at
    // +80; each getter's 96 bytes with r31, and AeroPart::Swap36's below a
    // 36-byte getter.
    frame({176, 144, 16});
    mask.ranges.push_back({kEntryR1 - 176 - 144 + 80, 36});
    frame({320, 96, 8});
    frame({416, 96, 8});
    return mask;
}

std::vector<std::string> Differences(const GuestImage& image, const PPCContext& ctx) {
    return test_support::RunBothForms(image, ctx, &sub_820C4998, Switch(), TranslatedStackWords()).differences;
}

bool NativeGoesAhead(const GuestImage& image, uint32_t car) {
    const GuestImage copy = image.Clone();
    unsigned int result = 0;
    return car_specs::CarRefresh(copy.base(), car, &result);
}

std::vector<uint8_t> Bytes(const GuestImage& image, uint32_t address, uint32_t length) {
    std::vector<uint8_t> bytes(length);
    for (uint32_t i = 0; i < length; ++i) bytes[i] = image.Read<uint8_t>(address + i);
    return bytes;
}

}  // namespace refresh_test

/*
 * Lays out one small race in guest memory and lets a test reshape it field by field before running
 * a guest function on it. The constructor links pointer words, records and defaults; the setters
 * then overwrite single fields at fixed offsets. Run calls a function on that memory, while the
 * bound fakes steer it with their answers and record its calls for Windows to read back. The image
 * outlives each run, so a second run starts from what the first one wrote.
 */
#include "windows_fixture.h"

#include <bit>

#include "records/race_data.h"
#include "support/stand_in.h"

// The callees the windows' and virtual racers' tests answer.
QEL_TEST_STAND_IN(82172118)
QEL_TEST_STAND_IN(821724F8)
QEL_TEST_STAND_IN(82170860)
QEL_TEST_STAND_IN(82170920)
QEL_TEST_STAND_IN(82170F90)

namespace windows_test {
namespace {

namespace ro = race_object;
namespace rd = race_data;

constexpr uint32_t kVehicleSize = 6272, kBodySize = 528;

// Floats go into the image as their bit patterns, so a NaN or a signed zero arrives unchanged.
uint32_t F(float value) { return std::bit_cast<uint32_t>(value); }

}  // namespace

// The fakes are built on the image, so image_ has to stay declared before fakes_: members
// initialise in declaration order.
WindowsImage::WindowsImage(ConstantSet set) : set_(set), fakes_(image_) {
    test_support::physics::WriteTitleConstants(image_, set);
    image_.Write<uint32_t>(rd::kPointer, kRaceData);
    image_.Write<uint32_t>(ro::kPointer, kRace);
    image_.Write<uint32_t>(0x826C2E34u, kVehicles);
    image_.Write<uint32_t>(0x826D82E8u, kRules);
    image_.Write<uint32_t>(0x826C5B10u, kRoute);
    image_.Write<uint32_t>(0x826C5CA0u, kTables);
    image_.Write<uint32_t>(kTables + 16, kItems);
    // Word +336 of a vehicle points at its body. SetBodyPosition computes the same address
    // directly, so the stride must agree in both places: vehicle 4's body lies at kBodies + 2112.
    for (uint32_t v = 0; v < 7; ++v) image_.Write<uint32_t>(kVehicles + kVehicleSize * v + 336, kBodies + kBodySize * v);
    image_.Write<uint32_t>(kRoute + 0, kSections);
    image_.Write<uint32_t>(kRoute + 12, kSectionTable);
    for (uint32_t s = 0; s < kSections; ++s) {
        // The table holds one pointer a section, each to a four-byte record. The halfword written
        // next fills bytes 0 and 1, and SetRoadKind writes byte 3, so neither disturbs the other.
        image_.Write<uint32_t>(kSectionTable + 4 * s, kSectionRecords + 4 * s);
        image_.Write<uint16_t>(kSectionRecords + 4 * s, 100);
    }
    SetSliceLength(4.0f);
    SetRoadKinds(5);
    // Every car entry names no item until a test says otherwise.
    for (uint32_t c = 0; c < 93; ++c) SetCarItem(c, 0xFFFFFFFFu);
}

// Looks the constant up by address and set, not in the image, so a constant word that a test
// overwrites there does not change this answer.
float WindowsImage::K(uint32_t address) const { return test_support::physics::TitleK(address, set_); }

void WindowsImage::SetRacers(const std::vector<RacerPlan>& racers) {
    for (uint32_t i = 0; i < racers.size(); ++i) {
        const RacerPlan& r = racers[i];
        // Every listed field is written, defaults included, so values set in an entry beforehand
        // are lost; entries past the list keep their old contents and are cut off by the count.
        const uint32_t e = Entry(i);
        image_.Write<uint32_t>(e + 0, r.flags);
        image_.Write<int16_t>(e + 8, r.section);
        image_.Write<int16_t>(e + 10, r.slice);
        image_.Write<uint32_t>(e + 12, F(r.progress));
        image_.Write<int32_t>(e + 20, r.vehicle);
        image_.Write<int32_t>(e + 24, r.car_entry);
    }
    image_.Write<uint32_t>(kRace + ro::kMainCount, static_cast<uint32_t>(racers.size()));
}

void WindowsImage::SetRaceMode(uint32_t mode) { image_.Write<uint32_t>(kRaceData + rd::kRaceMode, mode); }
void WindowsImage::SetRaceFlags(uint32_t flags) { image_.Write<uint32_t>(kRaceData + rd::kRaceFlags, flags); }
void WindowsImage::SetSetupFlags(uint32_t flags) { image_.Write<uint32_t>(kRaceData + rd::kSetupFlags, flags); }
void WindowsImage::SetLeaderFloats(float racer0, float racer1) {
    image_.Write<uint32_t>(kRules + 3012, F(racer0));
    image_.Write<uint32_t>(kRules + 3984, F(racer1));
}
void WindowsImage::SetSpeed(uint32_t vehicle, float speed) {
    image_.Write<uint32_t>(kVehicles + kVehicleSize * vehicle + 48, F(speed));
}
void WindowsImage::SetVehiclePosition(uint32_t vehicle, int16_t section, int16_t slice) {
    image_.Write<int16_t>(kVehicles + kVehicleSize * vehicle + 5236, section);
    image_.Write<int16_t>(kVehicles + kVehicleSize * vehicle + 5238, slice);
}
void WindowsImage::SetBodyPosition(uint32_t vehicle, float x, float y, float z) {
    const uint32_t p = kBodies + kBodySize * vehicle + 208;
    image_.Write<uint32_t>(p + 0, F(x));
    image_.Write<uint32_t>(p + 4, F(y));
    image_.Write<uint32_t>(p + 8, F(z));
}
void WindowsImage::SetRoadKind(uint32_t section, uint8_t kind) { image_.Write<uint8_t>(kSectionRecords + 4 * section + 3, kind); }
void WindowsImage::SetRoadKinds(uint8_t kind) {
    for (uint32_t s = 0; s < kSections; ++s) SetRoadKind(s, kind);
}
void WindowsImage::SetCarItem(uint32_t car, uint32_t word) {
    image_.Write<uint32_t>(kRaceData + rd::kRacers + rd::car_entry::kSize * car + rd::car_entry::kRacerId, word);
}
void WindowsImage::SetItemKind(uint32_t item, uint8_t kind) { image_.Write<uint8_t>(kItems + kItemSize * item + 36, kind); }
void WindowsImage::SetSliceLength(float length) { image_.Write<uint32_t>(kRoute + 8, F(length)); }

void WindowsImage::BindCallees(uint32_t compatible, uint32_t far) {
    fakes_.BindBody(kChoose);
    fakes_.BindBody(kPlace);
    fakes_.BindBody(kCompatible, [compatible](PPCContext& ctx, uint8_t*) { ctx.r3 = compatible; });
    fakes_.BindBody(kFarRacers, [far](PPCContext& ctx, uint8_t*) { ctx.r3 = far; });
    fakes_.BindBody(kNormalize, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
    // The point is read through this when the fake is called, so SetSlicePoint works before or
    // after binding. The two answers above are copied at binding.
    fakes_.BindBody(kSlicePoint, [this](PPCContext& ctx, uint8_t*) {
        const uint32_t out = static_cast<uint32_t>(ctx.r3);
        image_.Write<uint32_t>(out + 0, F(slice_x_));
        image_.Write<uint32_t>(out + 4, F(0.0f));
        image_.Write<uint32_t>(out + 8, F(slice_z_));
        image_.Write<uint32_t>(out + 12, F(1.0f));
    });
}

void WindowsImage::SetSlicePoint(float x, float z) {
    slice_x_ = x;
    slice_z_ = z;
}

void WindowsImage::Run(void (*function)(PPCContext&, uint8_t*), uint32_t r3, uint32_t r4) {
    // Each run gets a fresh context, so registers carry nothing over from one run to the next.
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.lr = 0x82000004u;
    function(ctx, image_.base());
}

float WindowsImage::Float(uint32_t address) const { return std::bit_cast<float>(Word(address)); }

std::vector<WindowCall> WindowsImage::Windows(uint32_t address) const {
    std::vector<WindowCall> calls;
    for (const auto& call : fakes_.CallsTo(address)) {
        const PPCContext& c = call.at_entry;
        calls.push_back({static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4), static_cast<uint32_t>(c.r5),
                         static_cast<float>(c.f1), static_cast<float>(c.f2), static_cast<uint32_t>(c.lr)});
    }
    return calls;
}

}  // namespace windows_test

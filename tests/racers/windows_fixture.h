// A small race for the active-racer windows and the virtual racers: the race
// data, the race object, seven vehicles with bodies, the race rules' leader
// floats, a route of 300 sections whose road kinds a test chooses and the
// data tables' items, each at a fixed address with its pointer word set, the
// title's words of one set written. ActiveRacers::Choose and Place, the
// road-kind test, the far-racer test, the position step and the slice point
// answer through recording fakes (the suite's stand-ins).
#pragma once

#include <cstdint>
#include <vector>

#include "kivo/ppc_context.h"
#include "records/race_object.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace windows_test {

using test_support::physics::ConstantSet;

inline constexpr uint32_t kRaceData = 0x50000000u;
inline constexpr uint32_t kRace = 0x51000000u;
inline constexpr uint32_t kVehicles = 0x52000000u;
inline constexpr uint32_t kBodies = 0x52100000u;
inline constexpr uint32_t kRules = 0x53000000u;
inline constexpr uint32_t kRoute = 0x53100000u;
inline constexpr uint32_t kSectionTable = 0x53101000u;
inline constexpr uint32_t kSectionRecords = 0x53102000u;
inline constexpr uint32_t kTables = 0x53200000u;
inline constexpr uint32_t kItems = 0x53300000u;
inline constexpr uint32_t kSections = 300;
inline constexpr uint32_t kItemSize = 3008;

// The guest functions the fixture answers.
inline constexpr uint32_t kChoose = 0x82172118u;
inline constexpr uint32_t kPlace = 0x821724F8u;
inline constexpr uint32_t kCompatible = 0x82170860u;
inline constexpr uint32_t kFarRacers = 0x82170920u;
inline constexpr uint32_t kNormalize = 0x82170F90u;
inline constexpr uint32_t kSlicePoint = 0x820F9768u;

// What Choose or Place was handed.
struct WindowCall {
    uint32_t race, followed, other;
    float first, second;
    uint32_t return_address;
};

struct RacerPlan {
    uint32_t flags = 0;
    int32_t vehicle = -1;
    int32_t car_entry = -1;
    int16_t section = 0, slice = 0;
    float progress = 0.0f;
};

class WindowsImage {
public:
    explicit WindowsImage(ConstantSet set = ConstantSet::kScrambled);

    const test_support::GuestImage& image() const { return image_; }
    uint8_t* base() const { return image_.base(); }
    test_support::FakeCallees& fakes() { return fakes_; }
    ConstantSet set() const { return set_; }
    float K(uint32_t address) const;

    static constexpr uint32_t Entry(uint32_t i) { return kRace + race_object::kEntries + 28 * i; }
    // Entries 0..n-1 as given; the main entry count n.
    void SetRacers(const std::vector<RacerPlan>& racers);
    void SetRaceMode(uint32_t mode);
    void SetRaceFlags(uint32_t flags);
    void SetSetupFlags(uint32_t flags);
    void SetLeaderFloats(float racer0, float racer1);
    void SetSpeed(uint32_t vehicle, float speed);
    void SetVehiclePosition(uint32_t vehicle, int16_t section, int16_t slice);
    void SetBodyPosition(uint32_t vehicle, float x, float y, float z);
    void SetRoadKind(uint32_t section, uint8_t kind);
    void SetRoadKinds(uint8_t kind);  // every section
    // Car entry c's data-table word +3912, and item i's kind byte.
    void SetCarItem(uint32_t car, uint32_t word);
    void SetItemKind(uint32_t item, uint8_t kind);
    void SetSliceLength(float length);

    // The fakes: Choose and Place record what they get; the road-kind test
    // answers `compatible`, the far-racer test `far`, the step records; the
    // slice point writes (x, 0, z, 1) of `point`.
    void BindCallees(uint32_t compatible = 1, uint32_t far = 0);
    void SetSlicePoint(float x, float z);
    std::vector<WindowCall> Chosen() const { return Windows(kChoose); }
    std::vector<WindowCall> Placed() const { return Windows(kPlace); }

    void Run(void (*function)(PPCContext&, uint8_t*), uint32_t r3, uint32_t r4 = 0);
    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }
    float Float(uint32_t address) const;

private:
    std::vector<WindowCall> Windows(uint32_t address) const;

    ConstantSet set_;
    test_support::GuestImage image_;
    test_support::FakeCallees fakes_;
    float slice_x_ = 0.0f, slice_z_ = 0.0f;
};

}  // namespace windows_test

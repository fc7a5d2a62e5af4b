// A car model drawn on its own: the record, its scene and its part records at
// fixed addresses, the camera passes the culling and the blink lights use,
// and recording fakes for every part routine the draw calls (a ready routine
// answers 1 unless a test scripts it). Vec4::Transform, memcpy and the colour
// table's look-up run as built.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "kivo/ppc_context.h"
#include "records/car_model.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace car_draw_fixture {

using test_support::physics::ConstantSet;
namespace cm = car_model;
namespace cd = car_model_draw;

inline constexpr uint32_t kCar = 0x40000000u;
inline constexpr uint32_t kScene = 0x41000000u;
// The part records (a page each) and the objects they hold.
inline constexpr uint32_t kBody = 0x42000000u, kBodyObject = 0x42010000u;
inline constexpr uint32_t kParts = 0x42020000u, kPartsObject = 0x42030000u;
inline constexpr uint32_t kPanel = 0x42040000u, kSet = 0x42050000u, kBlink = 0x42060000u;
inline constexpr uint32_t kLit = 0x42070000u, kLitObject = 0x42078000u;
inline constexpr uint32_t kGroups = 0x42080000u, kNextGroups = 0x42090000u;
inline constexpr uint32_t kPosed = 0x420A0000u, kNextPosed = 0x420B0000u;
inline constexpr uint32_t kCarRecord = 0x43000000u;
inline constexpr uint32_t kCurrentPass = 3, kBlinkPass = 5;

// One call as a test expects it: the callee and its r3 and r4 (r4 only
// when `with_r4`).
struct Expected {
    uint32_t address;
    uint32_t r3;
    uint32_t r4 = 0;
    bool with_r4 = false;
};
inline Expected Of(uint32_t address, uint32_t r3) { return {address, r3}; }
inline Expected Of(uint32_t address, uint32_t r3, uint32_t r4) { return {address, r3, r4, true}; }

// Every routine the draw calls through a part or the car model, in address
// order: the fakes the log holds.
std::vector<uint32_t> PartRoutines();
const char* NameOf(uint32_t address);

class CarDraw {
public:
    // A claimed car of configuration `kind` in a scene of `mode`, every part
    // present, nothing ready yet, its world matrix the identity moved to
    // (0, 0, -10) and camera pass 3 looking down -z (a car in front).
    explicit CarDraw(ConstantSet set, uint32_t kind = 1, uint32_t mode = 1, uint32_t car = kCar);

    test_support::GuestImage image;
    test_support::FakeCallees fakes;
    ConstantSet set;
    uint32_t car;

    void Put(uint32_t address, uint32_t value) const { image.Write<uint32_t>(address, value); }
    uint32_t Word(uint32_t address) const { return image.Read<uint32_t>(address); }
    void PutF(uint32_t address, float value) const { image.Write<float>(address, value); }
    float F(uint32_t address) const { return image.Read<float>(address); }
    void CarWord(uint32_t offset, uint32_t value) const { Put(car + offset, value); }
    uint32_t CarWordAt(uint32_t offset) const { return Word(car + offset); }

    // The answers a ready routine gives in turn (its last answer after).
    void Answers(uint32_t address, std::vector<uint32_t> answers);
    // Every ready flag up (+5036 included): the car only draws.
    void AllReady();
    // The car's world position; the view's matrix is a plain camera at the
    // origin looking down -z (w = -z).
    void PlaceCar(float x, float y, float z) const;
    // The racer whose vehicle Racers::Vehicle answers for every slot, its
    // world matrix's y; 0 answers no vehicle.
    void PlaceRacer(float y);
    void NoRacer();

    PPCContext Draw();
    // The calls of the part routines in order; "" when they match.
    std::string Log(std::initializer_list<Expected> expected) const;
    std::vector<test_support::RecordedCall> PartCalls() const;

private:
    std::vector<uint32_t> racer_slots_;
};

}  // namespace car_draw_fixture

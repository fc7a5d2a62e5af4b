// A car model, its scene and the records its pools hand out, on an image of
// their own, for the car model's part claims and draw steps as built: the
// pools' claim, look-up and set-up, the links and owners, and the component
// records' steps are recording fakes (a claim of a refused kind answers -1);
// the copy of the kind-3 block is the title's memcpy as built.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "kivo/ppc_context.h"
#include "records/car_model.h"
#include "records/pool_a.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace claim_world {

namespace cm = car_model;
namespace cp = pool_a::car_model_parts;
using test_support::physics::ConstantSet;

inline constexpr uint32_t kCar = 0x41000000u;
inline constexpr uint32_t kScene = 0x41100000u;
// The car model ending at 2^32, its scene below it.
inline constexpr uint32_t kTopCar = 0u - cm::kSize;
inline constexpr uint32_t kTopScene = 0xFFF00000u;

// The pools' answers per kind: index and record.
constexpr uint32_t Index(uint32_t kind) { return 10 + kind; }
constexpr uint32_t Record(uint32_t kind) { return 0x45000000u + 0x10000u * kind; }
inline constexpr uint32_t kRecordCanary = 0x5A5A5A5Au;
inline constexpr uint32_t kCanaryBytes = 256;

// One call as a fake saw it: its address and the argument words that matter
// for that callee.
struct Call {
    uint32_t address;
    std::vector<uint32_t> args;
    bool operator==(const Call&) const = default;
};

class World {
public:
    World(ConstantSet set, uint32_t state, uint32_t mode, uint32_t car = kCar, uint32_t scene = kScene);

    test_support::GuestImage image;
    test_support::FakeCallees fakes{image};
    uint32_t car, scene;
    std::set<uint32_t> refused;

    PPCContext Run(PPCFunc* function);

    // The calls of the pools, links and steps, in order, with their
    // arguments; and the return address of each.
    std::vector<Call> Trace() const;
    std::vector<uint32_t> ReturnAddresses() const;

    uint32_t Word(uint32_t address) const { return image.Read<uint32_t>(address); }
    void Put(uint32_t address, uint32_t value) const { image.Write<uint32_t>(address, value); }
    uint32_t CarWord(uint32_t offset) const { return Word(car + offset); }
    void PutCar(uint32_t offset, uint32_t value) const { Put(car + offset, value); }

    // The kind-2 record's +24 as its set-up found it (0 when not set up).
    uint32_t kind2_body_at_set_up = 0;
    // The part-set draw's outgoing words +88 .. +127 as it found them.
    std::vector<uint32_t> part_set_stack;
};

// The host model of the claims: the calls the car model makes and the words
// it leaves, for a configuration state, a scene mode and refused kinds.
struct Expected {
    std::vector<Call> calls;
    std::vector<std::pair<uint32_t, uint32_t>> words;  // car model offset, value
};
Expected ExpectedClaims(uint32_t car, uint32_t scene, uint32_t state, uint32_t mode, const std::set<uint32_t>& refused);

}  // namespace claim_world

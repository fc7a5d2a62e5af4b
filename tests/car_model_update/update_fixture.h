// A car model with every part it can hold, on its own image: the part
// records and their pool-A objects at distinct addresses, the scene record
// with its mode word, and recording fakes for every routine the update,
// the part claims and the step call (each part's readiness answering 1
// unless a test scripts it, the pools' claims handing out scripted records).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "kivo/ppc_context.h"
#include "records/car_model.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace car_model_update_fixture {

namespace cm = car_model;
namespace up = car_model_update;
namespace ufn = car_model_update::fn;
using test_support::physics::ConstantSet;

// The records: the car model, the scene and one record per part word.
struct Layout {
    uint32_t car;
    uint32_t scene;
    uint32_t body, model_parts, panel, set, blink, lit, groups, next_groups;
    uint32_t body_object, parts_object, panel_object, set_object, lit_object, groups_object;
    uint32_t shared_model;
};

// Records in the middle of the window, and one whose car model ends at 2^32.
Layout MiddleLayout();
Layout TopLayout();

// The records the pools' fake claims hand out, per kind, and their indexes.
inline constexpr uint32_t kNewRecords = 0x45000000u;
inline constexpr uint32_t kNewStride = 0x10000u;
constexpr uint32_t NewRecord(uint32_t kind) { return kNewRecords + kNewStride * kind; }
constexpr uint32_t NewIndex(uint32_t kind) { return 10 + kind; }
// The old records' pool indexes (+20).
constexpr uint32_t OldIndex(uint32_t kind) { return 20 + kind; }

// A kept answer: the fake leaves r3 as it came.
inline constexpr uint32_t kKeep = 0xFFFFFFFEu;

class Car {
public:
    explicit Car(ConstantSet set, uint32_t mode = 1, uint32_t config_kind = 1, Layout layout = MiddleLayout());

    test_support::GuestImage image;
    test_support::FakeCallees fakes{image};
    Layout at;

    // The part words of the car model: all set (with their objects), or 0.
    void HoldParts();
    void DropParts();
    // The answer of a readiness routine (bound fake) from now on.
    void Answer(uint32_t routine, uint32_t value);
    // The pools' claim answers per kind: -1 refuses.
    void Refuse(uint32_t kind) { refused_[kind] = true; }

    PPCContext Run(PPCFunc* function, uint32_t r3);

    uint32_t Word(uint32_t address) const { return image.Read<uint32_t>(address); }
    void Put(uint32_t address, uint32_t value) const { image.Write<uint32_t>(address, value); }
    uint32_t CarWord(uint32_t offset) const { return Word(at.car + offset); }
    void PutCar(uint32_t offset, uint32_t value) const { Put(at.car + offset, value); }

    // The guest addresses called, in order, and the calls of one address.
    std::vector<uint32_t> Order() const;
    std::vector<test_support::RecordedCall> To(uint32_t address) const { return fakes.CallsTo(address); }

private:
    std::map<uint32_t, uint32_t> answers_;
    std::map<uint32_t, bool> refused_;
};

// The readiness routines of step 3 of the update, in their order, with the
// part word each is called through.
struct PartCheck {
    const char* name;
    uint32_t routine;
    uint32_t word;
};
inline constexpr std::array<PartCheck, 5> kChecks{{{"Body", ufn::kBodyReady, cm::kBody},
                                                   {"ModelParts", ufn::kModelPartsUpdate, cm::kModelParts},
                                                   {"Panel", ufn::kPoolB3Bind, cm::kPoolB3},
                                                   {"Kind2Set", ufn::kPoolB2Update, cm::kPoolB2},
                                                   {"BlinkLights", ufn::kBlinkBind, cm::kBlinkLights}}};

}  // namespace car_model_update_fixture

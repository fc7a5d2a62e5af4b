/*
 * Builds a car model in a guest image and surrounds it with fakes whose answers a test can script.
 * The constructor writes the constants, the scene link and the configuration, then binds the
 * fakes; it sets no part words, so a test that needs parts calls HoldParts before Run. The fakes
 * share the answer and refusal maps with the test and look them up at each call, which lets Answer
 * and Refuse change the outcome at any time before the call. Order then reads back which routines
 * were reached.
 */
#include "car_model_update/update_fixture.h"

#include <initializer_list>

namespace car_model_update_fixture {
namespace {

// Every routine the functions under test call that the fakes stand in for.
constexpr uint32_t kRecorded[] = {
    ufn::kBodyReady,      ufn::kModelPartsUpdate, ufn::kPoolB3Bind,        ufn::kPoolB2Update,
    ufn::kBlinkBind,      ufn::kPoolB6Prepare,    ufn::kDrawStepA,         ufn::kDrawStepB,
    ufn::kPrepareKind1,   ufn::kDrawStepModel,    ufn::kSetModes,          ufn::kDrawStepParts,
    ufn::kPrepareKind6,   ufn::kPrepareKind1b,    ufn::kPrepareKind3,      ufn::kPrepareKind2,
    ufn::kDrawStepPosed,  ufn::kCopyParams3696,   ufn::kRebuildBody,       ufn::kSharedModelOf,
    ufn::kSetPlacement,   ufn::kSharedModelUpdate, ufn::kPartLinkSet,      ufn::kSetWith4048,
    ufn::kPartLinkSetOwner, ufn::kModelPartsSetOwner, ufn::kModelPartsSetParams, ufn::kPoolB3UpdateParams,
    ufn::kPoolB3SetParams, car_model_fn::kClaimParts, car_model_fn::kCallClaimedB2};

// The routines answering whether a part is ready (1 unless scripted).
constexpr uint32_t kReadiness[] = {ufn::kBodyReady,     ufn::kModelPartsUpdate, ufn::kPoolB3Bind,
                                   ufn::kPoolB2Update,  ufn::kBlinkBind,        ufn::kPoolB6Prepare,
                                   ufn::kDrawStepA};

}  // namespace

// Records and their objects sit at least 0x10000 apart, below the pools' new records at
// 0x45000000, so an address in a trace names one record. HoldParts does not link next_groups.
Layout MiddleLayout() {
    return {.car = 0x40000000u, .scene = 0x40100000u,
            .body = 0x40200000u, .model_parts = 0x40210000u, .panel = 0x40220000u, .set = 0x40230000u,
            .blink = 0x40240000u, .lit = 0x40250000u, .groups = 0x40260000u, .next_groups = 0x40270000u,
            .body_object = 0x40300000u, .parts_object = 0x40310000u, .panel_object = 0x40320000u,
            .set_object = 0x40330000u, .lit_object = 0x40340000u, .groups_object = 0x40350000u,
            .shared_model = 0x40360000u};
}

// The car model's 5,120 bytes end at 2^32; the records below it.
Layout TopLayout() {
    // Addresses not replaced below stay in the middle of the window; model_parts is still
    // 0x40210000.
    Layout l = MiddleLayout();
    l.car = 0u - cm::kSize;
    l.scene = 0xFFF00000u;
    l.body = 0xFFE00000u;
    // Gives 0xFFFEE000, which puts the row at 0xFFFEFC30, still below the car model at 0xFFFFEC00.
    l.body_object = 0xFFFF0000u - 0x2000u;  // its +7216 row near the top as well
    return l;
}

Car::Car(ConstantSet set, uint32_t mode, uint32_t config_kind, Layout layout) : at(layout) {
    test_support::physics::WriteTitleConstants(image, set);
    Put(at.scene + 4, mode);
    PutCar(cm::kScene, at.scene);
    PutCar(cm::kConfigKind, config_kind);
    // Nonzero so that the front end (mode 0) accepts the car; the step's gate test clears it.
    PutCar(cm::kDrawBlock + car_draw_block::kCarRecord, 0x4A000000u);
    for (const uint32_t address : kRecorded) {
        // The fake holds a pointer to this Car, so the object must stay where it was built. A
        // routine with no answer, or with kKeep, leaves r3 as it came.
        fakes.BindBody(address, [this, address](PPCContext& ctx, uint8_t*) {
            if (auto it = answers_.find(address); it != answers_.end()) {
                if (it->second != kKeep) ctx.r3 = it->second;
            }
        });
    }
    for (const uint32_t address : kReadiness) answers_[address] = 1;
    answers_[ufn::kSharedModelOf] = at.shared_model;
    // The pools: a claim hands out the kind's new record unless refused.
    fakes.BindBody(car_model_fn::kClaimB, [this](PPCContext& ctx, uint8_t*) {
        const uint32_t kind = static_cast<uint32_t>(ctx.r4);
        // A kind not yet in the map reads as false and is granted: kind 5 answers 15. A refusal
        // sets all 64 bits, so the register is -1 at either width.
        ctx.r3 = refused_[kind] ? ~0ull : NewIndex(kind);
    });
    fakes.BindBody(car_model_fn::kGetB, [](PPCContext& ctx, uint8_t*) {
        // Answers by the kind in r4 alone, whether or not a claim came before: kind 3 gives
        // 0x45030000.
        ctx.r3 = NewRecord(static_cast<uint32_t>(ctx.r4));
    });
    fakes.BindBody(car_model_fn::kCallClaimedB, [](PPCContext& ctx, uint8_t*) {
        ctx.r3 = NewRecord(static_cast<uint32_t>(ctx.r4));
    });
}

void Car::HoldParts() {
    const std::initializer_list<std::pair<uint32_t, uint32_t>> parts = {
        {cm::kBody, at.body},     {cm::kModelParts, at.model_parts}, {cm::kPoolB3, at.panel},
        {cm::kPoolB2, at.set},    {cm::kBlinkLights, at.blink},      {cm::kPoolB6, at.lit},
        {cm::kPoolB5, at.groups}};
    uint32_t kind = 0;
    for (const auto& [word, record] : parts) {
        PutCar(word, record);
        // Counts list positions, which are not always the kinds: the panel, third in the list,
        // gets 22 here and its proper 23 from the writes at the end, which therefore have to
        // follow this loop.
        Put(record + pool_b_head::kIndex, OldIndex(kind++));
    }
    Put(at.body + up::kBodyObject, at.body_object);
    Put(at.body_object + up::kBodyObjectLoaded, up::kLoadedState);
    Put(at.model_parts + up::kModelPartsObject, at.parts_object);
    Put(at.panel + up::kPoolB3Object, at.panel_object);
    Put(at.set + up::kPoolB2Object, at.set_object);
    Put(at.lit + up::kPoolB6Object, at.lit_object);
    Put(at.groups + up::kPoolB5Object, at.groups_object);
    // The old records' indexes by their kinds.
    Put(at.model_parts + pool_b_head::kIndex, OldIndex(1));
    Put(at.set + pool_b_head::kIndex, OldIndex(2));
    Put(at.panel + pool_b_head::kIndex, OldIndex(3));
    Put(at.groups + pool_b_head::kIndex, OldIndex(5));
}

// Clears only the car's words. The records keep their objects and indexes, so putting one word
// back restores that part.
void Car::DropParts() {
    for (const uint32_t word : {cm::kBody, cm::kModelParts, cm::kPoolB3, cm::kPoolB2, cm::kBlinkLights, cm::kPoolB6,
                                cm::kPoolB5})
        PutCar(word, 0);
}

// Replaces any earlier answer, including the default 1 of a readiness routine. The pool fakes do
// not look here; Refuse steers the claim.
void Car::Answer(uint32_t routine, uint32_t value) { answers_[routine] = value; }

// Registers start afresh on each run, while the image keeps what earlier runs wrote. The returned
// context lets a test check r1 at the end.
PPCContext Car::Run(PPCFunc* function, uint32_t r3) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = r3;
    function(ctx, image.base());
    return ctx;
}

std::vector<uint32_t> Car::Order() const {
    std::vector<uint32_t> order;
    for (const auto& call : fakes.Calls()) order.push_back(call.address);
    return order;
}

}  // namespace car_model_update_fixture

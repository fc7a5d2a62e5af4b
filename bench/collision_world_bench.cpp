// The collision world's pair walk and its step (below), native form against
// translated form in one run (bench_support::MeasurePair: rounds taken in
// turns, the ratio computed in this run; "host" in the counters is the
// translated form).
//
// What is timed: one round brings N objects of one group into the world's
// active list and makes their pairs as AddObject does (AddPairs with the whole
// collide mask, object by object once all are in the list: it walks the
// active list and scans the pair array for each candidate, so every pair is
// made once), then takes every object out again with RemoveObject (the pair
// scan that removes the object's pairs, the last pair moved into each hole).
// N = 7 (a race's cars) and N = 50 (the course's world; 1,225 pairs in an
// array sized for them). native_car_physics is on for the native side and off
// for the translated side; the accessors are native on both. Re-linking the
// objects into the active list between rounds is plain word writes, the same
// on both sides. The figures are per whole round (all N in, all N out).
#include <benchmark/benchmark.h>
#include <xmmintrin.h>

#include <bit>
#include <cstdlib>
#include <iterator>
#include <utility>

#include "car_physics/collision_pairs.h"
#include "car_physics/collision_step.h"
#include "car_physics/collision_world.h"
#include "car_physics/flags.h"
#include "car_physics/rigid_body.h"
#include "collision/flags.h"
#include "kivo/guest_execution.h"
#include "memory/flags.h"
#include "memory/override_support.h"
#include "guest/byte_order.h"
#include "qel_pch.h"
#include "support/box_scene.h"
#include "support/guest_memory.h"
#include "support/paired.h"

namespace {

namespace cw = car_physics::world;
namespace cp = car_physics::pair;

constexpr uint32_t kWorld = 0x40000000u;
constexpr uint32_t kObjects = 0x40001000u;
constexpr uint32_t kPairs = 0x40010000u;
constexpr uint32_t kStack = 0x7000FF00u;
constexpr uint32_t kMaxObjects = 50;
constexpr uint32_t kPairCapacity = kMaxObjects * (kMaxObjects - 1) / 2;
constexpr int kRounds = 7;

void Put(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }

uint32_t Object(uint32_t i) { return kObjects + i * cw::kObjectSize; }

uint8_t* Base() {
    static uint8_t* base = [] {
        uint8_t* b = bench_support::GuestMemory();
        Put(b, 0x82000A34u, 0xBD000000u);  // the next check time's bits
        Put(b, cw::kWorldGlobal, kWorld);
        Put(b, kWorld + cw::kObjectCount, kMaxObjects);
        Put(b, kWorld + cw::kObjects, kObjects);
        Put(b, kWorld + cw::kPairCapacity, kPairCapacity);
        Put(b, kWorld + cw::kPairs, kPairs);
        for (uint32_t i = 0; i < kMaxObjects; ++i) {
            Put(b, Object(i) + cp::kGroups, 0x1);
            Put(b, Object(i) + cp::kCollideMask, 0xFFFFFFFFu);
            Put(b, Object(i) + cw::kObjectOwner, 0);
        }
        return b;
    }();
    return base;
}

// Objects 0 to n - 1 in the active list (n - 1 first, as n AddObjects leave
// it), the others free, no pairs.
void Enter(uint8_t* base, uint32_t n) {
    Put(base, kWorld + cw::kActiveObjects, n != 0 ? Object(n - 1) : 0);
    Put(base, kWorld + cw::kFreeObjects, n < kMaxObjects ? Object(n) : 0);
    for (uint32_t i = 0; i < kMaxObjects; ++i) {
        const bool active = i < n;
        const bool first = active ? i + 1 == n : i == n;
        const bool last = active ? i == 0 : i + 1 == kMaxObjects;
        Put(base, Object(i) + cw::kObjectNext, last ? 0 : (active ? Object(i - 1) : Object(i + 1)));
        Put(base, Object(i) + cw::kObjectPrevious, first ? 0 : (active ? Object(i + 1) : Object(i - 1)));
        Put(base, Object(i) + cp::kPairHead, 0);
    }
    Put(base, kWorld + cw::kActiveCount, n);
    Put(base, kWorld + cw::kPairCount, 0);
}

struct Side {
    bool native;
    uint32_t objects;
    PPCContext ctx{};

    int64_t operator()() {
        uint8_t* base = Base();
        FLAGS_native_car_physics_storage_().set(native);
        _mm_setcsr(ctx.fp_control);
        constexpr int kTimes = 20;
        for (int t = 0; t < kTimes; ++t) {
            Enter(base, objects);
            for (uint32_t i = 0; i < objects; ++i) {
                ctx.r1 = kStack, ctx.r3 = Object(i), ctx.r4 = 0xFFFFFFFFu;
                sub_820B94B0(ctx, base);  // CollisionWorld::AddPairs
            }
            // Every pair made once, and every one gone with its objects.
            if (guest::load_be<uint32_t>(base, kWorld + cw::kPairCount) != objects * (objects - 1) / 2) std::abort();
            for (uint32_t i = 0; i < objects; ++i) {
                ctx.r1 = kStack, ctx.r3 = Object(i);
                sub_820B9448(ctx, base);  // CollisionWorld::RemoveObject
            }
            if (guest::load_be<uint32_t>(base, kWorld + cw::kPairCount) != 0) std::abort();
            benchmark::DoNotOptimize(guest::load_be<uint32_t>(base, kWorld + cw::kPairCount));
            benchmark::ClobberMemory();
        }
        FLAGS_native_car_physics_storage_().set(true);
        return kTimes;
    }
};

void RunPair(benchmark::State& state, uint32_t objects) {
    Side native{true, objects};
    Side translated{false, objects};
    native.ctx.fp_control = translated.ctx.fp_control = 0x1F80;
    bench_support::MeasurePair(state, kRounds, native, translated);
    state.counters["objects"] = objects;
}

void BM_PairWalk7_NativeAgainstTranslated(benchmark::State& s) { RunPair(s, 7); }
BENCHMARK(BM_PairWalk7_NativeAgainstTranslated)->Iterations(1);

void BM_PairWalk50_NativeAgainstTranslated(benchmark::State& s) { RunPair(s, 50); }
BENCHMARK(BM_PairWalk50_NativeAgainstTranslated)->Iterations(1);

// ---- The world step -------------------------------------------------------
//
// What is timed: one logic tick of N boxes (car-sized, 1.5 x 1 x 1 m) on a
// flat course: every body integrated (RigidBody::Integrate), then the world
// stepped (CollisionWorld::Step: placement, the due pairs' solve, the course's
// wall and ground queries with the merge and track response, the impulses).
// The course is two host functions bound where a course's queries would be:
// no wall, and flat ground at y = 0 answering one hit for a box whose centre
// lies below its half height. The boxes start in rows 1.45 m apart (their
// neighbours overlapping by 5 cm) just inside the ground and settle under
// gravity; every round, of either side, starts from a world made anew
// (outside the timing), so both sides time the same ticks of the same
// simulation. Native side: native_collision and native_car_physics on;
// translated side: both off. The world is made by Create and AddObject on the
// native heap. N = 7 (a race's cars) and N = 50 (the course's world).
namespace step_bench {

namespace cs = car_physics::step;

constexpr uint32_t kBodies = 0x41000000u, kBodyStride = 0x400u, kSource = 0x41100000u;
constexpr uint32_t kCorners = 0x41100400u;
constexpr uint32_t kWallQuery = 0x82FF0100u, kGroundQuery = 0x82FF0110u, kBoxKind = 0x82FF0120u;
constexpr uint32_t kGroundKind = 0x04000000u;
constexpr float kHalfHeight = 0.5f, kTick = 1.0f / 30.0f;

void PutF(uint8_t* base, uint32_t address, float value) { guest::store_be<float>(base, address, value); }
float GetF(uint8_t* base, uint32_t address) { return guest::load_be<float>(base, address); }
uint32_t Body(uint32_t i) { return kBodies + i * kBodyStride; }

void NoWall(PPCContext& ctx, uint8_t*) { ctx.r3 = 0; }
// r3 hit buffer, r4 the current placed box: one hit at the box's centre on
// the ground when it reaches below it.
void FlatGround(PPCContext& ctx, uint8_t* base) {
    const uint32_t hit = static_cast<uint32_t>(ctx.r3), box = static_cast<uint32_t>(ctx.r4);
    const float x = GetF(base, box + 48), y = GetF(base, box + 52), z = GetF(base, box + 56);
    const float depth = kHalfHeight - y;
    if (!(depth > 0.0f)) {
        ctx.r3 = 0;
        return;
    }
    const float words[12] = {x, 0.0f, z, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    for (uint32_t k = 0; k < 12; ++k) PutF(base, hit + 4 * k, words[k]);
    PutF(base, hit + cs::kDepth, depth);
    guest::store_be<uint32_t>(base, hit + cs::kKind, kGroundKind);
    guest::store_be<uint32_t>(base, hit + cs::kKey, 3);
    ctx.r3 = 1;
}

PPCContext Context() {
    PPCContext ctx{};
    ctx.fp_control = 0x1F80;
    ctx.r1 = kStack;
    return ctx;
}

void WriteTitleWords(uint8_t* base) {
    const std::pair<uint32_t, float> constants[] = {
        {0x82000A30u, 1.0f},  {0x82000A34u, 0.0f},     {0x82001BE0u, -1.0f},   {0x82001BE4u, 0.5f},
        {0x820021E8u, 2.0f},  {0x82002204u, 0.0f},     {0x82002968u, 3.5f},    {0x82002B90u, 1.0f},
        {0x8200222Cu, 0.0078125f}, {0x82600E84u, 1.0f}, {0x82002AA0u, 1000.0f}, {0x820021F8u, 1.0f},
        {0x82001FBCu, 0.25f}, {0x82002A90u, 1000.0f},  {0x82002B94u, 1000.0f}};
    for (const auto& [address, value] : constants) PutF(base, address, value);
    guest::store_be<uint64_t>(base, 0x82002A98u, std::bit_cast<uint64_t>(0.5));
    guest::store_be<uint64_t>(base, 0x82002B98u, std::bit_cast<uint64_t>(-1000.0));
    for (uint32_t k = 0; k < 4; ++k) PutF(base, 0x82953790u + 4 * k, 0.0f);
    for (uint32_t k = 0; k < 4; ++k) PutF(base, 0x82638270u + 4 * k, k == 0 ? 1.0f : 0.0f);
    for (uint32_t k = 0; k < 16; ++k) PutF(base, 0x82953740u + 4 * k, k % 5 == 0 ? 1.0f : 0.0f);
    // The box's slots, the collision object's destructor, the narrow phase.
    const auto slots = bench_support::BoxSlots(kBoxKind);
    for (uint32_t slot = 0; slot < std::size(slots); ++slot) {
        if (slots[slot].second == nullptr) continue;
        guest::store_be<uint32_t>(base, 0x82002B30u + 4 * slot, slots[slot].first);
        kivo::runtime::BindFunction(slots[slot].first, slots[slot].second);
    }
    guest::store_be<uint32_t>(base, cw::kObjectVtable, cw::kObjectDeletingDestructor);
    kivo::runtime::BindFunction(cw::kObjectDeletingDestructor, &sub_820B9110);
    guest::store_be<uint32_t>(base, 0x82600ED4u, 0x820BF038u);  // box-box impact
    kivo::runtime::BindFunction(0x820BF038u, &sub_820BF038);
    guest::store_be<uint32_t>(base, 0x82600EB0u, 0x820BFB28u);  // box-box push-out
    kivo::runtime::BindFunction(0x820BFB28u, &sub_820BFB28);
    // The box's twelve edges.
    for (uint32_t k = 0, e = 0; k < 3; ++k) {
        for (uint32_t i = 0; i < 8; ++i) {
            if (i & (1u << k)) continue;
            guest::store_be<uint32_t>(base, 0x82600D54u + 4 * e, i);
            guest::store_be<uint32_t>(base, 0x82600D84u + 4 * e, i | (1u << k));
            for (uint32_t c = 0; c < 4; ++c) PutF(base, 0x82600DC0u + 16 * e + 4 * c, c == k ? 1.0f : 0.0f);
            ++e;
        }
    }
    kivo::runtime::BindFunction(kWallQuery, &NoWall);
    kivo::runtime::BindFunction(kGroundQuery, &FlatGround);
}

// A resting, unturned body of 1,200 kg at `at`.
void WriteBody(uint8_t* base, uint32_t b, const float at[3]) {
    for (uint32_t k = 0; k < car_physics::rigid_body::kSize; k += 4) guest::store_be<uint32_t>(base, b + k, 0);
    namespace rb = car_physics::rigid_body;
    const float mass = 1200.0f, inertia[3] = {500.0f, 700.0f, 400.0f};
    PutF(base, b + rb::kMass, mass);
    PutF(base, b + rb::kInverseMass, 1.0f / mass);
    PutF(base, b + rb::kMaxSpeed, 60.0f);
    PutF(base, b + rb::kMaxAngularSpeed, 8.0f);
    PutF(base, b + rb::kOrientationQuaternion + 12, 1.0f);
    PutF(base, b + rb::kDirection, 1.0f);
    for (uint32_t i = 0; i < 3; ++i) {
        PutF(base, b + rb::kCenterOfMassPosition + 4 * i, at[i]);
        PutF(base, b + rb::kPosition + 4 * i, at[i]);
        PutF(base, b + rb::kOrientation + 20 * i, 1.0f);
        PutF(base, b + rb::kMatrix + 20 * i, 1.0f);
        PutF(base, b + rb::kOrientation + 48 + 4 * i, at[i]);
        PutF(base, b + rb::kMatrix + 48 + 4 * i, at[i]);
        PutF(base, b + rb::kInertia + 4 * i, inertia[i]);
        PutF(base, b + rb::kInverseInertia + 4 * i, 1.0f / inertia[i]);
        PutF(base, b + rb::kInverseInertiaWorld + 20 * i, 1.0f / inertia[i]);
    }
    PutF(base, b + rb::kOrientation + 60, 1.0f);
    PutF(base, b + rb::kMatrix + 60, 1.0f);
    PutF(base, b + rb::kInverseInertiaWorld + 60, 1.0f);
    PutF(base, b + rb::kGravity + 4, -9.8f);
    PutF(base, b + rb::kWeight + 4, -9.8f * mass);
}

// A world of `objects` boxes made anew, the last one destroyed.
void MakeWorld(uint32_t objects) {
    static bool made = false;
    uint8_t* base = bench_support::GuestMemory();
    FLAGS_native_heap_storage_().set(true);
    FLAGS_native_c_runtime_heap_storage_().set(true);
    if (guest::load_be<uint32_t>(base, memory::kProcessHeapHandle) == 0)
        guest::store_be<uint32_t>(base, memory::kProcessHeapHandle, 0x0000A11Cu);
    if (!made) {
        WriteTitleWords(base);
        guest::store_be<uint32_t>(base, cw::kWorldGlobal, 0);  // the pair walk's world is laid out by hand
    }
    if (guest::load_be<uint32_t>(base, cw::kWorldGlobal) != 0) {
        if (!car_physics::CollisionWorldDestroyable(base)) std::abort();
        car_physics::CollisionWorldDestroy(base);
    }
    PPCContext ctx = Context();
    ctx.r3 = objects, ctx.r4 = objects * (objects - 1) / 2, ctx.r5 = 4 * objects, ctx.r6 = 0;
    sub_820B8D30(ctx, base);  // CollisionWorld::Create
    guest::store_be<uint32_t>(base, cw::kWallQueryGlobal, kWallQuery);
    guest::store_be<uint32_t>(base, cw::kGroundQueryGlobal, kGroundQuery);
    const float a[4] = {-0.75f, -kHalfHeight, -0.5f, 0.0f}, b[4] = {0.75f, kHalfHeight, 0.5f, 0.0f};
    for (uint32_t k = 0; k < 4; ++k) PutF(base, kCorners + 4 * k, a[k]), PutF(base, kCorners + 16 + 4 * k, b[k]);
    ctx = Context();
    ctx.r3 = kSource, ctx.r4 = kCorners, ctx.r5 = kCorners + 16;
    sub_820BB188(ctx, base);  // BoxShape::BoxShape
    for (uint32_t i = 0; i < objects; ++i) {
        const float at[3] = {1.45f * static_cast<float>(i % 8), kHalfHeight - 0.02f, 1.2f * static_cast<float>(i / 8)};
        WriteBody(base, Body(i), at);
        ctx = Context();
        ctx.r3 = Body(i), ctx.r4 = kSource, ctx.r5 = 0x1;
        sub_820B9570(ctx, base);  // CollisionWorld::AddObject
        const uint32_t o = static_cast<uint32_t>(ctx.r3);
        if (o == 0) std::abort();
        for (uint32_t k = 0; k < 3; ++k) PutF(base, o + cs::kWeights + 4 * k, 0.5f);
        PutF(base, o + cs::kMomentScale, 0.25f);
        for (uint32_t offset : {248u, 256u, 260u}) guest::store_be<uint32_t>(base, o + offset, 0x07000001u);
    }
    made = true;
}

struct StepSide {
    bool native;
    uint32_t objects;

    int64_t operator()() {
        uint8_t* base = bench_support::GuestMemory();
        FLAGS_native_collision_storage_().set(native);
        FLAGS_native_car_physics_storage_().set(native);
        _mm_setcsr(0x1F80);
        constexpr int kTicks = 30;
        uint32_t contacts = 0;
        for (int t = 0; t < kTicks; ++t) {
            for (uint32_t i = 0; i < objects; ++i) {
                PPCContext ctx = Context();
                ctx.r3 = Body(i), ctx.f1 = kTick;
                sub_820B7658(ctx, base);  // RigidBody::Integrate
            }
            PPCContext ctx = Context();
            ctx.f1 = kTick;
            sub_820B92C8(ctx, base);  // CollisionWorld::Step
            contacts += guest::load_be<uint32_t>(base, guest::load_be<uint32_t>(base, cw::kWorldGlobal) + cw::kContactCount);
        }
        // The boxes touch the ground and stay on it.
        if (contacts < objects) std::abort();
        for (uint32_t i = 0; i < objects; ++i) {
            const float y = GetF(base, Body(i) + 20);
            if (!(y > 0.0f && y < 2.0f)) std::abort();
        }
        benchmark::ClobberMemory();
        FLAGS_native_collision_storage_().set(true);
        FLAGS_native_car_physics_storage_().set(true);
        return kTicks;
    }
};

void RunStep(benchmark::State& state, uint32_t objects) {
    StepSide native{true, objects};
    StepSide translated{false, objects};
    bench_support::PairedTimes times;
    for (auto _ : state) times = bench_support::RunPaired(kRounds, native, translated, [objects] { MakeWorld(objects); });
    bench_support::Report(state, times);
    state.counters["objects"] = objects;
}

void BM_WorldStep7_NativeAgainstTranslated(benchmark::State& s) { RunStep(s, 7); }
BENCHMARK(BM_WorldStep7_NativeAgainstTranslated)->Iterations(1);

void BM_WorldStep50_NativeAgainstTranslated(benchmark::State& s) { RunStep(s, 50); }
BENCHMARK(BM_WorldStep50_NativeAgainstTranslated)->Iterations(1);

}  // namespace step_bench
}  // namespace

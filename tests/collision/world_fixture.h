// What the collision world's tests share: an image with the title words the
// world copies (values that catch a copy in the code), the objects' table and
// the box slots their shape records call, a fresh native heap, and calls of
// Create with the world's lists read back.
#pragma once

#include <bit>
#include <initializer_list>
#include <tuple>
#include <vector>

#include "car_physics/collision_step.h"
#include "car_physics/collision_world.h"
#include "car_physics/flags.h"
#include "collision/collision_shape.h"
#include "collision/pair_solve.h"
#include "shape_fixture.h"
#include "support/fresh_heap.h"

namespace collision_test {

namespace cw = car_physics::world;

inline constexpr uint32_t kFloat4Bits = 0x41C8F5C3u;
inline constexpr uint32_t kFillBits = 0xBD000000u;  // the bits of kZero, -0.03125
inline constexpr uint32_t kRunStackBytes = 0x8000u;

class WorldTest : public ShapeWorld {
protected:
    WorldTest() {
        image_.Write<uint32_t>(cw::kFloat4Constant, kFloat4Bits);
        image_.Write<uint32_t>(cw::kObjectVtable, cw::kObjectDeletingDestructor);
        image_.PlaceInLookupTable(cw::kObjectDeletingDestructor, &sub_820B9110);
        // The box's slots that the shape record's set-up and teardown call.
        for (const auto& [slot, function] : {std::pair{0u, 0x820BB140u}, {5u, 0x820BB218u}, {9u, 0x820B9C40u}, {10u, 0x820BA2F0u}}) {
            image_.Write<uint32_t>(cl::kBoxVtable + 4 * slot, function);
            image_.Write<uint32_t>(cl::kShapeVtable + 4 * slot, function);
        }
        image_.PlaceInLookupTable(0x820BB140, &sub_820BB140);
        image_.PlaceInLookupTable(0x820BB218, &sub_820BB218);
        image_.PlaceInLookupTable(0x820B9C40, &sub_820B9C40);
        image_.PlaceInLookupTable(0x820BA2F0, &sub_820BA2F0);
        for (uint32_t k = 0; k < 16; ++k) image_.Write<uint32_t>(ph::kIdentity + 4 * k, 0x3F100000u + 0x1000u * k);
        BuildBox(kSource, {1.5f, 0.75f, -2.25f, 0.0f}, {-1.25f, -0.5f, 2.0f, 0.0f});
        WriteMatrix(kMatrix, 0.28f, 0.96f, {-4.0f, 0.5f, 9.0f, 1.0f});
    }

public:
    static PPCContext CreateCall(uint32_t objects, uint32_t pairs, uint32_t contacts, uint32_t storage = 0) {
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = objects;
        ctx.r4 = pairs;
        ctx.r5 = contacts;
        ctx.r6 = storage;
        return ctx;
    }

    // Create on `base` with the switch as given; the context it left.
    static PPCContext Create(uint8_t* base, uint32_t objects, uint32_t pairs, uint32_t contacts, bool native = true) {
        ScopedSwitch form{FLAGS_native_car_physics_storage_(), native};
        PPCContext ctx = CreateCall(objects, pairs, contacts);
        sub_820B8D30(ctx, base);
        return ctx;
    }

    static uint32_t WorldOf(uint8_t* base) { return guest::load_be<uint32_t>(base, cw::kWorldGlobal); }

    // Gives an object's shape record two placed box copies from the heap.
    static void SetUpRecord(uint8_t* base, uint32_t object) {
        float f1_left = 0.0f;
        ASSERT_TRUE(cl::CollisionShapeSetUp(base, object + cw::kObjectShapeRecord, kSource, kMatrix, 0,
                                            kEntryR1 - 128, f1_left));
    }

protected:
    // The box's slots 11 to 22 (corners, faces, edges, cache words) that the
    // translated shape record, ground and narrow phase call through.
    void WriteBoxSlots() {
        const std::tuple<uint32_t, uint32_t, PPCFunc*> slots[] = {
            {11, 0x820B9EC8u, &sub_820B9EC8}, {12, 0x820B9ED0u, &sub_820B9ED0}, {13, 0x820B9EE0u, &sub_820B9EE0},
            {14, 0x820B9EE8u, &sub_820B9EE8}, {15, 0x820B9EF8u, &sub_820B9EF8}, {16, 0x820B9F00u, &sub_820B9F00},
            {17, 0x820B9F98u, &sub_820B9F98}, {18, 0x820B9FB0u, &sub_820B9FB0}, {19, 0x820BAA48u, &sub_820BAA48},
            {20, 0x820BA668u, &sub_820BA668}, {21, 0x820BA678u, &sub_820BA678}, {22, 0x820BAA50u, &sub_820BAA50}};
        for (const auto& [slot, address, function] : slots) {
            image_.Write<uint32_t>(cl::kBoxVtable + 4 * slot, address);
            image_.PlaceInLookupTable(address, function);
        }
    }

    // The title's words at values a course would have (U = 1, Z = 0, MID =
    // 0.5 ...), so that boxes moved by the world move as boxes do.
    // The shared set holds MID (0.5, the half constant) and EBIAS (0.25 at
    // 0x82001FBC); the reversed normals' factor and the span have the
    // collision's own values here, where the shared set holds the course's.
    void WritePlausibleWorldConstants() {
        ph::WriteTitleConstants(image_, ph::ConstantSet::kPlausible);
        ph::WriteK(image_, cl::kMinusOneConstant, -1.0f);
        ph::WriteK(image_, cl::kSpanConstant, 2.0f);
        ph::WriteK(image_, cl::kFrictionConstant, 0.0f);
        ph::WriteK(image_, cl::kImpulseScale, 1.0f);
        ph::WriteK(image_, 0x820021F8u, 1.0f);                               // SPINMAX
        image_.Write<uint64_t>(0x82002A98u, std::bit_cast<uint64_t>(0.5));  // PBASE
    }

    // The body's object for the source box (AddObject with flag 0x1), with
    // the weights and moment scale of a run's boxes and every group asked of
    // the course, giving impulses and pushing the box out; its address.
    uint32_t AddRunObject(uint32_t body) {
        namespace cs = car_physics::step;
        PPCContext add = MakeContext(kEntryR1);
        add.r3 = body, add.r4 = kSource, add.r5 = 0x1;
        sub_820B9570(add, image_.base());
        const uint32_t object = static_cast<uint32_t>(add.r3);
        for (uint32_t axis = 0; axis < 3; ++axis) image_.Write<float>(object + cs::kWeights + 4 * axis, 0.5f);
        image_.Write<float>(object + cs::kMomentScale, 0.25f);
        image_.Write<uint32_t>(object + 248, 0x07000000u);  // asks the course for every group
        image_.Write<uint32_t>(object + 256, 0x07000000u);  // impulses from every group
        image_.Write<uint32_t>(object + 260, 0x07000000u);  // pushed out by every group
        return object;
    }

    // The frames a run of world steps opens below the entry r1: scratch the
    // two forms need not leave alike.
    static test_support::ScratchMask StackBelowEntry() { return {{{kEntryR1 - kRunStackBytes, kRunStackBytes}}}; }

    uint32_t World() const { return W(cw::kWorldGlobal); }
    uint32_t Field(uint32_t offset) const { return W(World() + offset); }
    uint32_t Object(uint32_t i) const { return Field(cw::kObjects) + i * cw::kObjectSize; }

    // The free list from its head, the active list from its head, each as
    // object indices, with every back link checked on the way.
    std::vector<uint32_t> List(uint32_t head_offset) const {
        std::vector<uint32_t> indices;
        uint32_t previous = 0;
        for (uint32_t o = Field(head_offset); o != 0 && indices.size() <= 60; o = W(o + cw::kObjectNext)) {
            EXPECT_EQ(W(o + cw::kObjectPrevious), previous) << "back link of " << o;
            indices.push_back((o - Field(cw::kObjects)) / cw::kObjectSize);
            previous = o;
        }
        return indices;
    }

    // Moves objects to the front of the active list as AddObject does.
    void Activate(std::initializer_list<uint32_t> indices) {
        for (uint32_t i : indices) {
            const uint32_t o = Object(i);
            const uint32_t prev = W(o + cw::kObjectPrevious), next = W(o + cw::kObjectNext);
            if (prev != 0) image_.Write<uint32_t>(prev + cw::kObjectNext, next);
            else image_.Write<uint32_t>(World() + cw::kFreeObjects, next);
            if (next != 0) image_.Write<uint32_t>(next + cw::kObjectPrevious, prev);
            const uint32_t old = Field(cw::kActiveObjects);
            if (old != 0) image_.Write<uint32_t>(old + cw::kObjectPrevious, o);
            image_.Write<uint32_t>(o + cw::kObjectPrevious, 0);
            image_.Write<uint32_t>(o + cw::kObjectNext, old);
            image_.Write<uint32_t>(World() + cw::kActiveObjects, o);
            image_.Write<uint32_t>(World() + cw::kActiveCount, Field(cw::kActiveCount) + 1);
        }
    }

    test_support::FreshHeap heap_{image_};
};

}  // namespace collision_test

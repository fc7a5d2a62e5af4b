// A guest image with pool A's record and a scene record whose kinds' lists a
// test fills with pooled records (each 8 KiB from the next, so that a freed
// record's page holds no other and a car model's +5040 is its own), recording fakes for every handler, check and
// page call the pools make, and the calls themselves.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "car_specs/scene_records.h"
#include "memory/flags.h"
#include "qel_pch.h"
#include "support/car_scene.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"

namespace pools_fixture {

namespace sc = car_specs::scene;

inline constexpr uint32_t kPoolA = 0x40000000u;
inline constexpr uint32_t kScene = 0x40010000u;
inline constexpr uint32_t kRecords = 0x40100000u;
inline constexpr uint32_t kVirtualTable = 0x40F00000u;
inline constexpr uint32_t kDestructor = 0x820DA000u;  // slot 0 of every record's virtual table
inline constexpr uint32_t kVirtualAlloc = 0x82295398u;
inline constexpr uint32_t kVirtualFree = 0x82295330u;

inline constexpr const auto& kSetUpA = sc::kPoolASetUp;
inline constexpr const auto& kReleaseA = sc::kPoolARelease;
inline constexpr const auto& kSetUpB = sc::kPoolBSetUp;
inline constexpr const auto& kReleaseB = sc::kPoolBRelease;
inline constexpr const auto& kChecks = sc::kPoolAChecks;

class Pools : public ::testing::Test {
protected:
    Pools() {
        image_.Write<uint32_t>(kVirtualTable, kDestructor);
        image_.Write<uint32_t>(sc::kPoolAGlobal, kPoolA);
        image_.Write<uint32_t>(sc::kSceneGlobal, kScene);
        image_.Write<uint32_t>(kScene + sc::kScenePoolA, kPoolA);
        for (uint32_t state : sc::kReadinessStates) image_.Write<uint32_t>(kScene + state, sc::kRequestDelivered);
        for (uint32_t a : kSetUpA) fakes_.Bind(a);
        for (uint32_t a : kReleaseA) fakes_.Bind(a);
        for (uint32_t a : kSetUpB) fakes_.Bind(a);
        for (uint32_t a : kReleaseB) fakes_.Bind(a);
        for (uint32_t kind = 0; kind < kChecks.size(); ++kind)
            BindCheck(kind, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
    }

    // Fakes the kind's readiness check. Kind 0's is not built and is bound
    // at its address; the others are built and run through their stand-ins
    // (pools_stand_ins.cpp).
    void BindCheck(uint32_t kind, test_support::FakeCallees::Behaviour behaviour) {
        if (kind == 0) fakes_.Bind(kChecks[kind], std::move(behaviour));
        else fakes_.BindBody(kChecks[kind], std::move(behaviour));
    }

    static uint32_t ListA(uint32_t kind) { return kPoolA + sc::kPoolALists + sc::kListSize * kind; }
    static uint32_t ListB(uint32_t kind) { return kScene + sc::kPoolBLists + sc::kListSize * kind; }

    // Links records with these states into the list (head first, count =
    // the number of records) and answers their addresses.
    std::vector<uint32_t> Fill(uint32_t list, const std::vector<uint32_t>& states) {
        std::vector<uint32_t> records;
        for (size_t i = 0; i < states.size(); ++i, next_record_ += 0x2000u) records.push_back(next_record_);
        test_support::car_scene::LinkPoolRecords(image_, list, records, states, kVirtualTable);
        return records;
    }

    // Runs sub_<address> with r3..r6 and answers the context it leaves.
    PPCContext Call(PPCFunc* function, uint64_t r3, uint64_t r4 = 0, uint64_t r5 = 0, uint64_t r6 = 0) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = r3;
        ctx.r4 = r4;
        ctx.r5 = r5;
        ctx.r6 = r6;
        ctx.lr = 0x82100004u;
        function(ctx, image_.base());
        EXPECT_EQ(static_cast<uint32_t>(ctx.r1), test_support::kStackTop - 0x100) << "the frame is closed";
        return ctx;
    }

    uint32_t State(uint32_t record) const { return image_.Read<uint32_t>(record + sc::kRecordState); }

    test_support::ScopedSwitch heap_off_{FLAGS_native_heap_storage_(), false};
    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    uint32_t next_record_ = kRecords;
};

}  // namespace pools_fixture

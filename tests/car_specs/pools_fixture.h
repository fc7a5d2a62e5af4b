// A guest image with pool A's record and a scene record whose kinds' lists a
// test fills with pooled records (each 8 KiB from the next, so that a freed
// record's page holds no other and a car model's +5040 is its own), recording fakes for every handler, check and
// page call the pools make, and the calls themselves.
#pragma once

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "car_specs/scene_records.h"
#include "memory/flags.h"
#include "qel_pch.h"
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

inline constexpr uint32_t kSetUpA[7] = {0x820D5EC8u, 0x820D7510u, 0x820D67E8u, 0x820D79B0u,
                                        0x820D6B48u, 0x820D9110u, 0x820D8A08u};
inline constexpr uint32_t kReleaseA[7] = {0x820D4508u, 0x820D6D00u, 0x820D6238u, 0x820D75F8u,
                                          0x820D6A20u, 0x820D8E68u, 0x820D7B90u};
inline constexpr uint32_t kSetUpB[8] = {0x820DB818u, 0x820DF1D0u, 0x820DBE80u, 0x820E37F0u,
                                        0x820DCAA0u, 0x820E70C0u, 0x820E5998u, 0x820DB458u};
inline constexpr uint32_t kReleaseB[8] = {0x820DB6C0u, 0x820E0590u, 0x820DBF88u, 0x820E3890u,
                                          0x820DCB20u, 0x820E89B0u, 0x820E5A18u, 0x820DA5D0u};
inline constexpr uint32_t kChecks[7] = {0x820D4048u, 0x820E2E68u, 0x820DBFF8u, 0x820E4140u,
                                        0x820DDA60u, 0x820E7328u, 0x820E5A68u};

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
        for (uint32_t a : kChecks) fakes_.Bind(a, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
    }

    static uint32_t ListA(uint32_t kind) { return kPoolA + sc::kPoolALists + sc::kListSize * kind; }
    static uint32_t ListB(uint32_t kind) { return kScene + sc::kPoolBLists + sc::kListSize * kind; }

    // Links records with these states into the list (head first, count =
    // the number of records) and answers their addresses.
    std::vector<uint32_t> Fill(uint32_t list, const std::vector<uint32_t>& states) {
        std::vector<uint32_t> records;
        for (uint32_t state : states) {
            const uint32_t record = next_record_;
            next_record_ += 0x2000u;
            image_.Write<uint32_t>(record + 0, kVirtualTable);
            image_.Write<uint32_t>(record + 4, list);
            image_.Write<uint32_t>(record + sc::kRecordState, state);
            image_.Write<uint32_t>(record + 20, static_cast<uint32_t>(records.size()));
            records.push_back(record);
        }
        for (size_t i = 0; i < records.size(); ++i) {
            image_.Write<uint32_t>(records[i] + 8, i + 1 < records.size() ? records[i + 1] : 0u);
            image_.Write<uint32_t>(records[i] + 12, i > 0 ? records[i - 1] : 0u);
        }
        image_.Write<uint32_t>(list + sc::kListHead, records.empty() ? 0u : records.front());
        image_.Write<uint32_t>(list + sc::kListTail, records.empty() ? 0u : records.back());
        image_.Write<uint32_t>(list + sc::kListCount, static_cast<uint32_t>(records.size()));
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

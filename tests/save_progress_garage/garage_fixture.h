// A guest world for the save record's initial state, its garage cars and its
// car list: a save record at a scratch address, the title-image constants and
// default tables they read (values a hard-coded copy would not match), car
// specs, and recording fakes for the car, car-parameter and progress-condition
// callees.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "records/save_progress_garage.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace save_progress_garage_test {

using namespace save_progress::garage;

inline constexpr uint32_t kSave = test_support::kScratch;
inline constexpr uint32_t kList = kSave + save::kCarList;
inline constexpr uint32_t kSource = test_support::kScratch + 0x00100000u;  // a GarageCar to add
inline constexpr uint32_t kSpecs = test_support::kScratch + 0x00200000u;   // CarSpec of model m at + 8,432 m
inline constexpr uint32_t kSpecSize = 8432;
inline constexpr int32_t kSpecModels = 16;
inline constexpr uint32_t kRandState = 0x82638188u;

// The default part sets the part-set accessors return.
inline constexpr uint32_t kTableA = 0x826C50A8u;       // 60 bytes
inline constexpr uint32_t kTableRecord = 0x826C3044u;  // 60 bytes
inline constexpr uint32_t kTableB = 0x826C3E34u;       // 60 bytes
inline constexpr uint32_t kTableC = 0x826C3C24u;       // 28 bytes
inline constexpr uint32_t kTableD = 0x826C50E4u;       // 28 bytes

inline constexpr float kK0 = 0.375f;
inline constexpr uint32_t kTicks = 0x0BADF00Du;
inline constexpr uint32_t kRefreshAnswer = 0x2468u;

// Words of the default tables, distinct per table and word.
uint32_t TableWord(uint32_t table, uint32_t j);

class GarageTest : public testing::Test {
protected:
    GarageTest();

    template <class T>
    T Read(uint32_t address) const { return image_.Read<T>(address); }
    template <class T>
    void Write(uint32_t address, T value) const { image_.Write<T>(address, value); }

    // Runs a function on a copy of the test context; returns that context.
    PPCContext Call(PPCFunc* function, uint64_t r3 = 0, uint64_t r4 = 0, uint64_t r5 = 0, double f1 = 0.0);

    // The free-list state of a new record, then cars in list order, each
    // given its slot; nodes are taken from the end so node, slot and
    // position differ. The remaining nodes form the free list.
    void SetCarList(const std::vector<int16_t>& slots, int32_t position = 0) const;
    // The slots along the car list, and the nodes along the free list
    // (each walk stops after 60 steps).
    std::vector<int16_t> ListSlots() const;
    std::vector<int16_t> FreeNodes() const;
    int16_t Count() const { return Read<int16_t>(kList + car_list::kCount); }
    uint32_t Car(int16_t slot) const { return kList + car_list::kRecords + garage_car::kSize * static_cast<uint32_t>(slot); }
    uint32_t Spec(int32_t model) const { return kSpecs + kSpecSize * static_cast<uint32_t>(model); }
    void SetSpec(int32_t model, uint8_t class_code, int32_t word744, int32_t word748) const;

    std::vector<uint8_t> Bytes(uint32_t from, uint32_t size) const;
    // Offsets (from `from`) of the bytes that differ from `before`.
    std::vector<uint32_t> ChangedOffsets(const std::vector<uint8_t>& before, uint32_t from) const;

    // The callee fakes in call order, with their arguments.
    std::vector<std::string> log_;
    // Car::SetModel's fake stores the model plus this (a model the car's
    // defaults map to another).
    int32_t set_model_shift_ = 0;

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    PPCContext ctx_ = test_support::MakeContext();
};

}  // namespace save_progress_garage_test

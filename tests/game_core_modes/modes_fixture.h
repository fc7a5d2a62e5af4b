// A guest world for the mode translations: a fake heap, the three table
// delegate classes with invokes that follow their contract, fake functions
// that log their names, and a call helper that keeps frames apart.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/temp_folder.h"

namespace game_core_test {

inline constexpr uint32_t kFakeCode = 0x825E8000u;
inline constexpr uint32_t kHeapStart = test_support::kScratch + 0x02000000u;

// The error lines logged while it lives.
using LogCapture = test_support::LogFileCapture;

class ModesTest : public testing::Test {
protected:
    ModesTest();

    uint8_t* base() const { return image_.base(); }
    template <class T>
    T Read(uint32_t address) const { return image_.Read<T>(address); }
    template <class T>
    void Write(uint32_t address, T value) const { image_.Write<T>(address, value); }

    // A fake at a fresh address that logs its name (unless empty), then runs its behaviour.
    uint32_t Handler(std::string name, std::function<void(PPCContext&, uint8_t*)> behaviour = {});
    // Binds a logging fake at a given address.
    void BindNamed(uint32_t address, std::string name, std::function<void(PPCContext&, uint8_t*)> behaviour = {});
    // An object whose class table holds the given slot targets.
    uint32_t Object(const std::vector<uint32_t>& slots);
    uint32_t Scratch(uint32_t size);
    uint32_t NextFakeForClass(uint32_t class_table);  // a fresh address, placed in slot 0 of the class

    // Runs a function on a copy of the innermost context; returns r3.
    uint64_t Call(PPCFunc* function, uint64_t r3 = 0, uint64_t r4 = 0, uint64_t r5 = 0, uint64_t r6 = 0);

    // Logging fakes for the constructors and destructors of other areas that
    // the race mode and mode 8 call, each named by its address: built or not,
    // a bound fake answers a call through CallUnbuilt first, so the modes'
    // tests see only their own area's work. With `real_overlays` the race
    // overlays' Clear and Shutdown are left unbound and run as built.
    void BindOtherAreas(bool real_overlays = false);
    // The names logged by BindOtherAreas' fakes with the r3 each received, as "name@r3".
    std::vector<std::string> others_;

    void FailAllocationsOf(uint32_t size) { failing_size_ = size; }
    uint32_t AllocationsOf(uint32_t size) const;
    std::vector<uint32_t> Freed() const;

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    PPCContext ctx_ = test_support::MakeContext();
    std::vector<std::string> log_;
    std::vector<std::pair<uint32_t, uint32_t>> allocations_;  // address, size

private:
    PPCContext* current_ = &ctx_;
    uint32_t next_fake_ = kFakeCode;
    uint32_t next_block_ = kHeapStart;
    uint32_t next_scratch_ = test_support::kScratch;
    uint32_t failing_size_ = 0;
};

}  // namespace game_core_test

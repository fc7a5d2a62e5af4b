// What the memory and string tests share: an image, fakes for the translated
// bodies, a context, and a switch setting that is put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "kivo/cvar.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace memory_tests {

class SwitchSetting {
public:
    SwitchSetting(kivo::cvar::BoolValue& flag, bool on) : flag_(flag), saved_(flag.get()) { flag.set(on); }
    ~SwitchSetting() { flag_.set(saved_); }
    SwitchSetting(const SwitchSetting&) = delete;
    SwitchSetting& operator=(const SwitchSetting&) = delete;

private:
    kivo::cvar::BoolValue& flag_;
    bool saved_;
};

inline constexpr uint32_t kA = test_support::kScratch;            // 0x40000000
inline constexpr uint32_t kB = test_support::kScratch + 0x10000;  // 0x40010000

class MemoryTest : public testing::Test {
protected:
    // Runs an override with r3, r4 ... set from the arguments.
    void Call(PPCFunc* function, std::initializer_list<uint64_t> registers) {
        unsigned reg = 3;
        for (uint64_t value : registers) ctx_.gpr(reg++) = value;
        function(ctx_, image_.base());
    }
    std::vector<uint8_t> Bytes(uint32_t address, uint32_t count) const {
        std::vector<uint8_t> out;
        for (uint32_t i = 0; i < count; ++i) out.push_back(image_.Read<uint8_t>(address + i));
        return out;
    }
    void Pattern(uint32_t address, uint32_t count, uint8_t first = 1) const {
        for (uint32_t i = 0; i < count; ++i) image_.Write<uint8_t>(address + i, static_cast<uint8_t>(first + i));
    }
    void WriteUnits(uint32_t address, std::initializer_list<uint16_t> units) const {
        for (uint16_t unit : units) {
            image_.Write<uint16_t>(address, unit);
            address += 2;
        }
    }

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    PPCContext ctx_ = test_support::MakeContext();
};

template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

}  // namespace memory_tests

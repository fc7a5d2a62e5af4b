// The XMA stream objects through their guest overrides, on a guest image with
// a system heap; the codec is the scripted one unless a test says otherwise.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kivo/memory.h"
#include "kivo/ppc_context.h"
#include "native_audio_xma/scripted_codec.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/xma_packets.h"

namespace xma_test {

inline constexpr uint32_t kDescriptors = test_support::kScratch;
inline constexpr uint32_t kOut = test_support::kScratch + 0x100;
inline constexpr uint32_t kLoopRecord = test_support::kScratch + 0x200;
inline constexpr uint32_t kData = test_support::kScratch + 0x10000;
inline constexpr uint32_t kOtherData = test_support::kScratch + 0x80000;
inline constexpr uint32_t kCaller = 0x8246B123u;

struct Descriptor {
    uint32_t sample_rate = 48000;
    uint32_t buffer_samples = 4096;
    uint8_t channels = 2;
};

size_t Occurrences(const std::string& text, const std::string& part);

class StreamFixture : public ::testing::Test {
protected:
    StreamFixture();
    ~StreamFixture() override;

    // Calls a guest function with r3..r6 and LR on the test's context, or on
    // a thread's own; answers r3.
    uint32_t Call(PPCFunc* function, uint32_t r3, uint32_t r4 = 0, uint32_t r5 = 0, uint32_t r6 = 0) {
        return CallOn(ctx_, function, r3, r4, r5, r6);
    }
    uint32_t CallOn(PPCContext& ctx, PPCFunc* function, uint32_t r3, uint32_t r4 = 0, uint32_t r5 = 0,
                    uint32_t r6 = 0);
    // Creates an object of these streams; answers the handle.
    uint32_t Create(const std::vector<Descriptor>& streams, uint32_t flags = 0);
    // Puts the builder's bytes at the address; answers their size.
    uint32_t Place(const test_support::xma::Data& data, uint32_t address = kData);
    void WriteLoop(uint32_t start_bits, uint32_t end_bits, uint8_t end_subframe, uint8_t skip, uint8_t count);
    std::string Log() const { return log_.Text(); }

    test_support::LogFileCapture log_{"qel_xma_streams"};
    test_support::GuestImage image_;
    std::unique_ptr<kivo::memory::Memory> memory_;
    ScriptedCodecInstalled codec_;
    PPCContext ctx_;
};

}  // namespace xma_test

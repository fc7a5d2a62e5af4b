// A guest world for the video output: a record at a fixed address, a device
// record, the two forms chosen by native_video_output (read again for each
// test, as at a launch), a fresh lock registry, recording fakes for the
// device calls, and a processor block whose thread block names the calling
// host thread as the runtime does.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine_sync/primitives.h"
#include "graphics/device_state/register_shadow.h"
#include "graphics/flags.h"
#include "graphics/video_output.h"
#include "graphics/video_output/record.h"
#include "graphics/video_output/test_access.h"
#include "kivo/system/xthread.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace video_output_test {

namespace gvo = graphics::video_output;
namespace rec = graphics::video_output::record;
using test_support::kScratch;

inline constexpr uint32_t kVideoOutput = kScratch + 0x1000;
inline constexpr uint32_t kCallerWord = kScratch + 0x1200;  // the caller's device word
inline constexpr uint32_t kDevice = kScratch + 0x10000;
inline constexpr uint32_t kOwnerWord = kDevice + gvo::device::kOwnerThread;
inline constexpr uint32_t kPcr = kScratch + 0x30000;
inline constexpr uint32_t kThreadBlock = kScratch + 0x31000;
inline constexpr uint32_t kFrontBuffer0 = kScratch + 0x40000;
inline constexpr uint32_t kFrontBuffer1 = kScratch + 0x41000;
inline constexpr uint32_t kUntouched = 0xA5A5A5A5u;

enum class Form { kTranslated, kNative };
inline const char* FormName(Form form) { return form == Form::kNative ? "Native" : "Translated"; }

inline uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

class VideoOutputWorld : public testing::Test {
protected:
    VideoOutputWorld() : fakes_(image_) {
        gvo::test_access::ForgetLocks();
        UseForm(Form::kNative);
        // The processor block's current thread block, as the runtime lays them out.
        image_.Write<uint32_t>(kPcr + 0x100, kThreadBlock);
        image_.Write<uint32_t>(kThreadBlock + 0x14C, kivo::system::XThread::GetCurrentThreadId());
    }
    ~VideoOutputWorld() override {
        gvo::test_access::ForgetLocks();
        FLAGS_native_video_output_storage_().set(true);
        gvo::test_access::RereadSwitch();
    }

    void UseForm(Form form) {
        FLAGS_native_video_output_storage_().set(form == Form::kNative);
        gvo::test_access::RereadSwitch();
    }

    // Calls a guest function on a context of this thread, r3 onward from the arguments.
    uint64_t Call(PPCFunc* function, std::initializer_list<uint64_t> arguments = {}) {
        PPCContext ctx = Context();
        unsigned reg = 3;
        for (const uint64_t argument : arguments) ctx.gpr(reg++) = argument;
        function(ctx, image_.base());
        return ctx.r3;
    }
    static PPCContext Context() {
        PPCContext ctx = test_support::MakeContext();
        ctx.r13 = kPcr;
        return ctx;
    }

    // A video output built by the chosen form's constructor, with a device.
    void BuildVideoOutput() {
        Call(&sub_8258DB18, {kVideoOutput});
        image_.Write<uint32_t>(kVideoOutput + rec::kDevice, kDevice);
        image_.Write<uint32_t>(kVideoOutput + rec::kFrontBuffers, kFrontBuffer0);
        image_.Write<uint32_t>(kVideoOutput + rec::kFrontBuffers + 4, kFrontBuffer1);
    }

    // Fakes that record their calls; the stand-ins of the suite reach them.
    void Record(std::initializer_list<uint32_t> addresses) {
        for (const uint32_t address : addresses) fakes_.BindBody(address);
    }
    // The addresses called, in order, among those given.
    std::vector<uint32_t> CallOrder(std::initializer_list<uint32_t> among) const {
        std::vector<uint32_t> order;
        for (const auto& call : fakes_.Calls()) {
            for (const uint32_t address : among) {
                if (call.address == address) order.push_back(address);
            }
        }
        return order;
    }

    uint8_t* base() const { return image_.base(); }
    template <class T>
    T Read(uint32_t address) const {
        return image_.Read<T>(address);
    }
    template <class T>
    void Write(uint32_t address, T value) const {
        image_.Write<T>(address, value);
    }

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_;
};

}  // namespace video_output_test

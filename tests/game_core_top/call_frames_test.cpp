// A translated function that a world's fake calls (CoreTest::Call) runs
// below the guest caller's frame, whichever way the fake is bound and on
// whichever host thread it runs: the caller's live frame words stay as they
// were, and the callee's back chain names the caller's stack pointer.
#include <bit>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "core_fixture.h"
#include "guest/indirect_call.h"
#include "guest/unbuilt_body.h"
#include "guest/unresolved_call.h"

namespace game_core_test {
namespace {
namespace QEL_TEST_UNIT {

// Vec3::Length's translation: a 96-byte frame below its caller's r1 (its
// back chain at the frame's start, the return address 8 bytes below r1),
// the dot product and the square root beneath it.
constexpr uint32_t kCalleeFrame = 96;
constexpr uint32_t kCallerFrame = 0x80;  // the guest caller's frame, from its r1 up
constexpr uint32_t kVector = test_support::kScratch + 0x00800000u;
constexpr uint32_t kCallSite = 0x82600010u;  // where the guest caller's unbuilt call stands

enum class Binding { kAtTheAddress, kAsTheBody, kAsAHandler };

struct FrameCase {
    const char* name;
    Binding binding;
    uint32_t caller_r1;  // 0: the test's own stack, just below the test context's frame
};

class CallFrames : public CoreTest {
protected:
    CallFrames() {
        for (uint32_t k = 0; k < 3; ++k) Write<uint32_t>(kVector + 4 * k, std::bit_cast<uint32_t>(3.0f + k));
    }

    // The guest caller's context: its r1 `r1`, its frame's words from there
    // up filled (the back chain first, as a title frame keeps it).
    PPCContext Caller(uint32_t r1) {
        PPCContext caller = ctx_;
        caller.r1 = r1;
        Write<uint32_t>(r1, r1 + kCallerFrame);
        for (uint32_t at = 4; at < kCallerFrame; at += 4) Write<uint32_t>(r1 + at, 0xC0DE0000u | at);
        return caller;
    }
    std::vector<uint32_t> Frame(uint32_t r1) const {
        std::vector<uint32_t> words;
        for (uint32_t at = 0; at < kCallerFrame; at += 4) words.push_back(Read<uint32_t>(r1 + at));
        return words;
    }

    // The fake at a fresh address, bound as `binding`; it calls the
    // translated Vec3::Length.
    uint32_t LengthFake(Binding binding) {
        const auto behaviour = [this](PPCContext&, uint8_t*) {
            Call(&__imp__sub_82294270, kVector);
            ++calls_;
        };
        if (binding == Binding::kAsAHandler) return Handler("length", behaviour);
        const uint32_t address = NextFake();
        if (binding == Binding::kAtTheAddress) {
            fakes_.Bind(address, behaviour);
        } else {
            fakes_.BindBody(address, behaviour);
        }
        return address;
    }
    // The guest caller's call of the fake, as a translated caller makes it.
    void CallFrom(PPCContext& caller, Binding binding, uint32_t fake) {
        caller.lr = kCallSite + 4;
        switch (binding) {
            case Binding::kAtTheAddress: guest::CallUnbuilt(caller, base(), kCallSite, fake); break;
            case Binding::kAsTheBody: guest::CallUnbuiltBody(caller, base(), fake); break;
            case Binding::kAsAHandler: guest::CallIndirect(caller, base(), fake); break;
        }
    }
    // The callee's frame lay right below the caller's.
    void ExpectTheCalleeBelow(uint32_t caller_r1) const {
        EXPECT_EQ(Read<uint32_t>(caller_r1 - kCalleeFrame), caller_r1) << "the callee's back chain";
    }

    int calls_ = 0;  // the fakes' calls of the translation
};

class CallFramesCase : public CallFrames, public testing::WithParamInterface<FrameCase> {};

TEST_P(CallFramesCase, LeaveTheGuestCallersFrameAsItWas) {
    const uint32_t r1 = GetParam().caller_r1 != 0 ? GetParam().caller_r1
                                                  : static_cast<uint32_t>(ctx_.r1) - kCallerFrame;
    PPCContext caller = Caller(r1);
    const std::vector<uint32_t> before = Frame(r1);
    CallFrom(caller, GetParam().binding, LengthFake(GetParam().binding));
    EXPECT_EQ(Frame(r1), before) << "the caller's live frame words";
    ExpectTheCalleeBelow(r1);
    EXPECT_EQ(caller.r1, r1);
    EXPECT_EQ(calls_, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CallFramesCase,
    testing::Values(FrameCase{"AFakeAtTheAddress", Binding::kAtTheAddress, 0},
                    FrameCase{"ABodyFake", Binding::kAsTheBody, 0},
                    FrameCase{"AHandlerInAClassSlot", Binding::kAsAHandler, 0},
                    FrameCase{"ABodyFakeWhoseCallersFrameEndsAt2To32", Binding::kAsTheBody, 0u - kCallerFrame}),
    [](const testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

// A fake entered on a second host thread while the first is inside one
// runs its callee below its own guest caller's frame, not below the first
// thread's caller's.
TEST_F(CallFrames, AFakeOnAnotherHostThreadRunsItsCalleeBelowItsOwnCaller) {
    const uint32_t first_r1 = static_cast<uint32_t>(ctx_.r1) - kCallerFrame;
    const uint32_t second_r1 = test_support::kScratch + 0x00400000u;  // the second guest thread's stack
    const uint32_t inner = LengthFake(Binding::kAsTheBody);
    PPCContext first = Caller(first_r1);
    PPCContext second = Caller(second_r1);
    const std::vector<uint32_t> first_before = Frame(first_r1), second_before = Frame(second_r1);
    const uint32_t outer = NextFake();
    fakes_.Bind(outer, [&](PPCContext&, uint8_t*) {
        std::thread([&] { CallFrom(second, Binding::kAsTheBody, inner); }).join();
    });
    CallFrom(first, Binding::kAtTheAddress, outer);
    EXPECT_EQ(Frame(second_r1), second_before);
    EXPECT_EQ(Frame(first_r1), first_before);
    ExpectTheCalleeBelow(second_r1);
    EXPECT_EQ(Read<uint32_t>(first_r1 - kCalleeFrame), 0u) << "nothing ran below the first thread's caller";
    EXPECT_EQ(calls_, 1);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_core_test

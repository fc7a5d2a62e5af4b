// The title's own pad calls (the runtime's imports XamInputGetState,
// XamInputGetCapabilities and XamInputSetState) over the XInput view that the
// reader's start gives the runtime: the guest records written big-endian, the
// result codes, and nothing written where the call fails.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "input/xinput.h"
#include "kivo/xam_input.h"
#include "reader_fixture.h"
#include "support/guest_image.h"

namespace input {
namespace {
namespace QEL_TEST_UNIT {

using testing_support::AxisEvent;
using testing_support::ButtonEvent;
using testing_support::DeviceEvent;

constexpr uint32_t kPad = 33;
// The unsigned subtraction wraps round: a record of 16 bytes starts at 0xFFFFFFF0 and its last
// byte is 0xFFFFFFFF, the highest guest address.
constexpr uint32_t kStateRecord = 0u - kivo::xam_input::kStateBytes;  // ends at 2^32
constexpr uint32_t kCapsRecord = test_support::kScratch + 0x100;
constexpr uint32_t kVibration = test_support::kScratch + 0x200;

class TitlePadCalls : public testing::Test, public testing_support::ReaderFixture {
protected:
    // The view given to the runtime is not part of this object, so it is taken back here for the
    // next test. This body runs before the fixture's destructor stops the reader.
    ~TitlePadCalls() override { kivo::xam_input::SetPads(nullptr); }

    // The reader started with no pad, and every user read once as
    // disconnected, so that no packet number is left from an earlier test.
    void StartWithoutPads() {
        Start();
        RunJobs();
        for (uint32_t user = 0; user < 4; ++user) XInput_GetState(user, nullptr);
        // Runs the pump job that the reads may have posted, so the test starts with none waiting.
        RunJobs();
    }

    // Calls an import as guest code would: the arguments go in r3, r4 and r5, and the result code
    // comes back in r3, of which the low 32 bits are kept.
    uint32_t Call(PPCFunc* call, uint32_t user, uint32_t flags, uint32_t record) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = user;
        ctx.r4 = flags;
        ctx.r5 = record;
        call(ctx, image_.base());
        return static_cast<uint32_t>(ctx.r3);
    }
    // Reads byte by byte, so the order in guest memory is compared as it stands, with no swapping
    // to hide a wrong one.
    std::vector<uint32_t> Bytes(uint32_t at, uint32_t count) const {
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < count; ++i) out.push_back(image_.Read<uint8_t>(at + i));
        return out;
    }
    // Fills a record with 0xA5 rather than zero, so that zeros written by a failing call would
    // show too.
    void Mark(uint32_t at, uint32_t count) const {
        for (uint32_t i = 0; i < count; ++i) image_.Write<uint8_t>(at + i, 0xA5);
    }

    test_support::GuestImage image_;
};

TEST_F(TitlePadCalls, WithoutPadsEveryUserIsNotConnectedAndNothingIsWritten) {
    // Takes away any view left in the runtime, so the calls meet no pads at all, not merely an
    // empty slot. 0x48F is the not-connected result.
    kivo::xam_input::SetPads(nullptr);
    Mark(kStateRecord, 16);
    Mark(kCapsRecord, 20);
    EXPECT_EQ(Call(&__imp__XamInputGetState, 0, 0, kStateRecord), 0x48Fu);
    EXPECT_EQ(Call(&__imp__XamInputGetCapabilities, 0, 1, kCapsRecord), 0x48Fu);
    EXPECT_EQ(Call(&__imp__XamInputSetState, 0, 0, kVibration), 0x48Fu);
    EXPECT_EQ(Bytes(kStateRecord, 16), std::vector<uint32_t>(16, 0xA5));
    EXPECT_EQ(Bytes(kCapsRecord, 20), std::vector<uint32_t>(20, 0xA5));
}

// The arrival and seven input events come before the first read, yet the packet number is 1: it
// does not count single events.
TEST_F(TitlePadCalls, TheReadersStartServesTheViewAndTheStateIsWrittenBigEndian) {
    StartWithoutPads();
    Inject(DeviceEvent(SDL_EVENT_GAMEPAD_ADDED, kPad));
    Inject(ButtonEvent(kPad, 0, true));        // south: A
    Inject(ButtonEvent(kPad, 6, true));        // start
    Inject(AxisEvent(kPad, 4, 32767));         // left trigger
    // Triggers shrink from 0..32767 to one byte. The expected values fit a division by 128: 32767
    // gives 255 (0xFF) and 128 gives 1.
    Inject(AxisEvent(kPad, 5, 128));           // right trigger
    Inject(AxisEvent(kPad, 0, -1234));         // left x
    Inject(AxisEvent(kPad, 1, 100));           // left y, SDL's downwards
    // The view turns y round with a bitwise not, since ~v is -v - 1. 100 becomes -101 (0xFF9B),
    // and -32768 becomes 32767 (0x7FFF), where plain negation would give 32768, too large for 16
    // bits.
    Inject(AxisEvent(kPad, 3, -32768));        // right y
    EXPECT_EQ(Call(&__imp__XamInputGetState, 0xFF, 0, kStateRecord), 0u) << "the any-user value is user 0";
    EXPECT_EQ(Bytes(kStateRecord, 16), (std::vector<uint32_t>{0, 0, 0, 1,           // packet 1
                                                               0x10, 0x10,           // A and start
                                                               0xFF, 0x01,           // triggers
                                                               0xFB, 0x2E,           // left x -1234
                                                               0xFF, 0x9B,           // left y ~100 = -101
                                                               0x00, 0x00,           // right x
                                                               0x7F, 0xFF}));        // right y ~-32768
    // The successful read overwrote the record, so it is marked again. User 1 has no pad and user
    // 4 is past the last user; both get the same result.
    Mark(kStateRecord, 16);
    EXPECT_EQ(Call(&__imp__XamInputGetState, 1, 0, kStateRecord), 0x48Fu);
    EXPECT_EQ(Call(&__imp__XamInputGetState, 4, 0, kStateRecord), 0x48Fu);
    EXPECT_EQ(Bytes(kStateRecord, 16), std::vector<uint32_t>(16, 0xA5)) << "a failed read writes nothing";
    EXPECT_EQ(Call(&__imp__XamInputGetState, 0, 0, 0), 0u) << "no record: the read only notes the user";
}

TEST_F(TitlePadCalls, CapabilitiesDescribeAFullGamepadAndANullRecordIsRefused) {
    StartWithoutPads();
    Inject(DeviceEvent(SDL_EVENT_GAMEPAD_ADDED, kPad));
    // User and flags are valid and the pad is there, so the null record is the only reason left
    // for 0xA0.
    EXPECT_EQ(Call(&__imp__XamInputGetCapabilities, 0, 1, 0), 0xA0u);
    Mark(kCapsRecord, 20);
    EXPECT_EQ(Call(&__imp__XamInputGetCapabilities, 0, 2, kCapsRecord), 0x48Fu) << "not the gamepad flag";
    EXPECT_EQ(Call(&__imp__XamInputGetCapabilities, 1, 1, kCapsRecord), 0x48Fu);
    EXPECT_EQ(Bytes(kCapsRecord, 20), std::vector<uint32_t>(20, 0xA5));
    // The marks have outlasted both failed calls; this one must replace all 20 bytes.
    EXPECT_EQ(Call(&__imp__XamInputGetCapabilities, 0, 1, kCapsRecord), 0u);
    // Bytes 4 and 5 are the button mask, 0xF3FF in big-endian order, with bits 0x0400 and 0x0800
    // clear. The other input and motor fields have every bit set.
    EXPECT_EQ(Bytes(kCapsRecord, 20), (std::vector<uint32_t>{0x01, 0x01, 0x00, 0x00, 0xF3, 0xFF, 0xFF, 0xFF,
                                                             0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                             0xFF, 0xFF, 0xFF, 0xFF}));
}

// Three results to keep apart: 0x65B when the pad is there but the rumble can't be sent, 0x48F
// when the user has no pad, and 0xA0 when the record is null, even though user 0 has a pad.
TEST_F(TitlePadCalls, ARumbleTheReaderCannotSendIsAFailureAndANullRecordIsRefused) {
    StartWithoutPads();
    Inject(DeviceEvent(SDL_EVENT_GAMEPAD_ADDED, kPad));  // taken, never opened: no handle
    image_.Write<uint16_t>(kVibration, 0x8000);
    image_.Write<uint16_t>(kVibration + 2, 0x0100);
    EXPECT_EQ(Call(&__imp__XamInputSetState, 0, 0, kVibration), 0x65Bu);
    EXPECT_EQ(Call(&__imp__XamInputSetState, 2, 0, kVibration), 0x48Fu);
    EXPECT_EQ(Call(&__imp__XamInputSetState, 0, 0, 0), 0xA0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace input

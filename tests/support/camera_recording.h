// A guest image to record camera passes into: the camera image (title
// constants, the passes' records filled with a pattern), a render owner
// whose slot 8 answers a render context, the context's slot 1 answering one
// command list and slot 2 a layer queue whose slot 4 (Submit) records what it
// is handed. The fakes sit at addresses of their own, reached through the
// objects' tables as the title's virtual calls reach them. The list's buffer
// is filled with a word of each address before anything runs, so that every
// word a recorder leaves alone shows, and the zero page with a byte the
// recorders never write.
//
// Both forms of a recording are run on clones of the world's image
// (RunForm); the result holds the image each left and the calls its fakes
// saw, so that the two can be compared word for word and call for call.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kivo/ppc_context.h"
#include "support/camera_image.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace test_support::camera {

// The render owner, context and queue, each with its table.
inline constexpr uint32_t kRenderOwnerObject = 0x45100000u;
inline constexpr uint32_t kRenderOwnerTable = 0x45100100u;
inline constexpr uint32_t kRenderContext = 0x45100200u;
inline constexpr uint32_t kRenderContextTable = 0x45100300u;
inline constexpr uint32_t kLayerQueue = 0x45100400u;
inline constexpr uint32_t kLayerQueueTable = 0x45100500u;
// The fakes of owner slot 8, context slots 1 and 2, queue slot 4.
inline constexpr uint32_t kOwnerContextFake = 0x82F80100u;
inline constexpr uint32_t kContextListFake = 0x82F80110u;
inline constexpr uint32_t kContextQueueFake = 0x82F80120u;
inline constexpr uint32_t kQueueSubmitFake = 0x82F80130u;

// The one command list and its buffers.
inline constexpr uint32_t kRecordingList = 0x45200000u;
inline constexpr uint32_t kRecordingStorage = 0x45300000u;
inline constexpr uint32_t kRecordingCapacity = 1024;  // slots per buffer
inline constexpr uint32_t kPatternedSlots = 256;      // buffer slots filled with ListWordPattern

// A second list, for a chunk open elsewhere.
inline constexpr uint32_t kOtherList = 0x45210000u;

// What an untouched buffer word holds: a word of its address.
uint32_t ListWordPattern(uint32_t address);
inline constexpr uint8_t kZeroPageByte = 0xE7;
inline constexpr uint32_t kZeroPageBytes = 4096;

// One LayerQueue::Submit as the fake saw it.
struct Submitted {
    uint32_t queue;  // r3
    uint32_t unit;   // r4
    uint32_t layer;  // r5
    uint64_t f1_bits;
    uint32_t lr;
    uint32_t r1;
    uint32_t fp_control;
    bool operator==(const Submitted&) const = default;
};

// A call log with the registers each of the world's fakes does not take set
// to 0: owner slot 8 and the context's slots take r3 only, Submit r3 to r5
// and f1; other callees keep every register. What is left is what the
// callees are handed: the words that must agree between the forms (a
// translated recorder's own slot requests leave r4 and r5 behind where the
// native, which makes none, leaves the caller's).
std::vector<LoggedCall> ArgumentsOnly(std::vector<LoggedCall> calls);

// What the two forms need not agree on in a translated recorder's frame: the
// `saved_bytes` under the caller's r1 where it keeps LR and the registers it
// saves and, when `conversion` is given (an offset from the frame's r1),
// the doubleword through which it converts an integer depth. The back chain
// at caller r1 - frame size is both forms' and stays compared.
ScratchMask TranslatedFrameWords(uint32_t caller_r1, uint32_t saved_bytes, uint32_t frame_size = 0,
                                 uint32_t conversion = 0);

// Both forms of one recording, run on clones of the world's image from the
// same context: the memory, register and flush-bit differences
// (RunTwoForms), and what each form's fakes saw.
struct RecordingForms {
    std::vector<std::string> differences;  // memory, r3, f1, flush bits, kept registers, then the calls' arguments
    PPCContext translated, native;
    std::vector<LoggedCall> translated_calls, native_calls;
    std::vector<Submitted> translated_submits, native_submits;
};

class RecordingWorld {
public:
    explicit RecordingWorld(ConstantSet constants = ConstantSet::kScrambled);

    const GuestImage& image() const { return image_; }
    FakeCallees& fakes() { return fakes_; }
    uint8_t* base() const { return image_.base(); }
    uint32_t list() const { return kRecordingList; }

    // The list's used count: capacity - free.
    void SetFreeSlots(uint32_t free_slots) const;
    void SetUsed(uint32_t used) const;
    // The list's write base and write pointer at `at`: the next recording's
    // slots from there.
    void SetWriteBase(uint32_t at) const;
    // A chunk open on this list (as CommandList::OpenChunk leaves it), or on
    // the other list while this one has none.
    void OpenChunkHere() const;
    void OpenChunkElsewhere() const;
    // The address of slot i of the next recording: the write base + 16 i.
    uint32_t SlotAt(uint32_t i) const;

    // A pass record's words the recorders read.
    void SetPassWord(uint32_t pass_number, uint32_t offset, uint32_t value) const;

    // A context on the test stack with r3 to r7 as given.
    PPCContext Context(uint32_t r3 = 0, uint32_t r4 = 0, uint32_t r5 = 0, uint32_t r6 = 0, uint32_t r7 = 0) const;

    // Runs `run` from `start` on the world's own image; the context it left.
    PPCContext Run(const std::function<void(PPCContext&, uint8_t*)>& run, const PPCContext& start);

    // Both forms from `start` (see RecordingForms); `mask` leaves out the
    // translated frames' own words.
    RecordingForms RunForms(const PPCContext& start, const std::function<void(PPCContext&, uint8_t*)>& translated,
                            const std::function<void(PPCContext&, uint8_t*)>& native,
                            const ScratchMask& mask = {});

    // The calls and the Submit calls the fakes recorded since `from` (an
    // index into the fakes' record).
    std::vector<LoggedCall> CallsSince(size_t from) const;
    std::vector<Submitted> SubmitsSince(size_t from) const;
    size_t CallsSoFar() const { return fakes_.Calls().size(); }
    bool ZeroPageUntouched(const GuestImage& image) const;

private:
    GuestImage image_;
    FakeCallees fakes_;
};

}  // namespace test_support::camera

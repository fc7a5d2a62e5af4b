// How the AI natives call back into translated code: the per-driver update
// step that AiDrivers::UpdateAll runs for each record, and a path normalizer
// that is neither of the two the natives know. Both enter the callee as the
// guest caller would, on a frame of the guest caller's size with its back
// chain and a return address inside the guest caller. Also the span test the
// drive and the idle update make before they work on a record directly.
#pragma once

#include <cstdint>

#include "guest/trampoline.h"

namespace ai_drivers {

// The frame of AiPath::Extend, from which the guest calls the normalizer: the
// native caller hands over its scratch area less this, and the back chain
// stored at that address points back at the scratch area.
inline constexpr uint32_t kNormalizerFrame = 208;

// The per-driver update step of AiDrivers::UpdateAll: r3 = the record, CTR =
// the step; answers r3 after the call.
using DriverUpdateCall = uint64_t (*)(const guest::GuestEnv* context, uint32_t r3, uint32_t callee);

// The normalizer call-back: the guest function at `callee` with r1 = stack,
// r3 to r6 (32 bits each) and r7 whole; answers r3 after the call.
using NormalizerCall = uint64_t (*)(const guest::GuestEnv* context, uint32_t callee, uint32_t stack, uint32_t r3,
                                    uint32_t r4, uint32_t r5, uint32_t r6, uint64_t r7);

// What the native path update needs to reach translated code.
struct PathCalls {
    const guest::GuestEnv* context;  // the adapter's register context and guest memory base
    NormalizerCall normalize;
};

// r1 lowered by 176 with the old r1 as the back chain, LR = 0x82139684 (in
// AiDrivers::UpdateAll); r1 put back and the flush bits cleared after.
uint64_t CallDriverUpdate(const guest::GuestEnv* context, uint32_t r3, uint32_t callee);

// r1 = stack with stack + 208 as the back chain, LR = 0x8213EEDC (in
// AiPath::Extend), r3 to r7 from the arguments; r1 put back and the flush bits
// cleared after.
uint64_t CallNormalizer(const guest::GuestEnv* context, uint32_t callee, uint32_t stack, uint32_t r3, uint32_t r4,
                        uint32_t r5, uint32_t r6, uint64_t r7);

// The driver's corner records and the words after them (record + 5676 to
// + 6071) that the drive and the idle update work on directly.
inline constexpr uint32_t kRecordSpanOffset = 5676;
inline constexpr uint32_t kRecordSpanLength = 396;
// The span must start at or below this address.
inline constexpr uint32_t kRecordSpanLast = 0x9FFFFFFFu;

// True when the span of the record at `record` (guest arithmetic) starts at or
// below 0x9FFFFFFF and ends within the region of the guest memory map it
// starts in.
bool RecordSpanUsable(uint32_t record);

}  // namespace ai_drivers

// GraphicsLoader: loads one data file on job pool A and hands it to the
// engine as its resource package; its load job is an embedded DeferredCall.
#pragma once

#include <cstdint>

namespace game_core {

// DeferredCall: the job record components embed (offsets from its start).
namespace deferred_call {
inline constexpr uint32_t kTable = 0;
inline constexpr uint32_t kSecondInterface = 4;
inline constexpr uint32_t kBeginWord = 8;    // set by Begin
inline constexpr uint32_t kState = 12;       // 0 new, 1 attached, 2 begun, 3 ended
inline constexpr uint32_t kCancelled = 16;   // byte
inline constexpr uint32_t kAttachFlag = 17;  // byte
inline constexpr uint32_t kPending = 18;     // byte
inline constexpr uint32_t kCompletion = 20;  // the pool's completion interface
inline constexpr uint32_t kDelegate = 24;    // 12-byte HandlerDelegate
inline constexpr uint32_t kSize = 36;

inline constexpr uint32_t kStateNew = 0, kStateAttached = 1, kStateBegun = 2, kStateEnded = 3;

inline constexpr uint32_t kJobTable = 0x820066DCu;
inline constexpr uint32_t kJobBaseTable = 0x82000EB8u;
inline constexpr uint32_t kSecondTable = 0x82002908u;
inline constexpr uint32_t kSecondBaseTable = 0x82000BA8u;
inline constexpr uint32_t kSecondRootTable = 0x82000AB4u;

inline constexpr uint32_t kSlotExecuteTarget = 7;  // what Execute calls on its own table
inline constexpr uint32_t kRun = 0x82094B10u;      // waits while pending
}  // namespace deferred_call

// The job-queue interface of a pool.
inline constexpr uint32_t kJobQueueSlotSubmit = 1;  // r4 = the job, r5 = the attach flag

namespace graphics_loader {
inline constexpr uint32_t kTable = 0;
inline constexpr uint32_t kApplication = 4;  // the application interface (application + 20)
inline constexpr uint32_t kJob = 8;          // DeferredCall
inline constexpr uint32_t kFileSize = 44;
inline constexpr uint32_t kFileBytes = 48;
inline constexpr uint32_t kSize = 52;

inline constexpr uint32_t kJobState = kJob + deferred_call::kState;

inline constexpr uint32_t kClassTable = 0x82000BC8u;
inline constexpr uint32_t kBaseTable = 0x82000D48u;

inline constexpr uint32_t kCurrent = 0x8266D080u;   // the loader while it exists
inline constexpr uint32_t kFileName = 0x82000BB0u;  // the file it loads
inline constexpr uint32_t kEngineValue = 681;       // handed to the engine after the load

inline constexpr uint32_t kLoad = 0x82090CC0u;
inline constexpr uint32_t kTextBufferSize = 2048;

// Slots of the application interface and of what it returns, for the text output.
inline constexpr uint32_t kApplicationSlotServices = 2;
inline constexpr uint32_t kServicesSlotFirst = 1;
inline constexpr uint32_t kServicesSlotSecond = 2;
}  // namespace graphics_loader

}  // namespace game_core

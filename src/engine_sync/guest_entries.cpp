// The primitives' guest entry points: each replaces the engine function at its
// address, always (there is no translated form to fall back to).
#include <array>

#include "engine_sync/overrides.h"
#include "engine_sync/primitives.h"
#include "guest/override.h"
#include "qel_pch.h"

#define ENGINE_SYNC_ENTRY(address, native) \
    extern "C" void sub_##address(PPCContext& ctx, uint8_t* base) { ::guest::Adapt<&native>(ctx, base); }

ENGINE_SYNC_ENTRY(8258DE88, engine_sync::ThreadConstruct)
ENGINE_SYNC_ENTRY(8258DDD0, engine_sync::ThreadDestroy)
ENGINE_SYNC_ENTRY(8258E530, engine_sync::ThreadBaseDestroy)
ENGINE_SYNC_ENTRY(8258DF18, engine_sync::ThreadStart)
ENGINE_SYNC_ENTRY(8258DDE0, engine_sync::ThreadJoin)
ENGINE_SYNC_ENTRY(8258E540, engine_sync::ThreadSleepFor)
ENGINE_SYNC_ENTRY(8258DCC8, engine_sync::EventConstruct)
ENGINE_SYNC_ENTRY(8258DD78, engine_sync::EventSet)
ENGINE_SYNC_ENTRY(8258DD60, engine_sync::EventClose)
ENGINE_SYNC_ENTRY(8258DD90, engine_sync::EventWait)
ENGINE_SYNC_ENTRY(8258E548, engine_sync::CriticalSectionInit)
ENGINE_SYNC_ENTRY(8258E578, engine_sync::CriticalSectionLeave)
ENGINE_SYNC_ENTRY(825A6D28, engine_sync::CriticalSectionEnter)
ENGINE_SYNC_ENTRY(8258E580, engine_sync::ScopedLockEnter)
ENGINE_SYNC_ENTRY(8258E5B8, engine_sync::ScopedLockLeave)
ENGINE_SYNC_ENTRY(825925F0, engine_sync::SemaphoreConstruct)
ENGINE_SYNC_ENTRY(82592638, engine_sync::SemaphoreDestroy)
ENGINE_SYNC_ENTRY(82592670, engine_sync::SemaphoreAcquire)
ENGINE_SYNC_ENTRY(825926E8, engine_sync::SemaphoreRelease)

namespace engine_sync {
namespace {

constexpr std::array<guest::OverrideRow, 19> kRows = {{
    {0x8258DE88, "sub_8258DE88 Thread::Thread", nullptr, &sub_8258DE88, nullptr},
    {0x8258DDD0, "sub_8258DDD0 Thread::~Thread", nullptr, &sub_8258DDD0, nullptr},
    {0x8258E530, "sub_8258E530 ThreadBase::~ThreadBase", nullptr, &sub_8258E530, nullptr},
    {0x8258DF18, "sub_8258DF18 Thread::Start", nullptr, &sub_8258DF18, nullptr},
    {0x8258DDE0, "sub_8258DDE0 Thread::Join", nullptr, &sub_8258DDE0, nullptr},
    {0x8258E540, "sub_8258E540 Thread::SleepFor", nullptr, &sub_8258E540, nullptr},
    {0x8258DCC8, "sub_8258DCC8 Event::Event", nullptr, &sub_8258DCC8, nullptr},
    {0x8258DD78, "sub_8258DD78 Event::Set", nullptr, &sub_8258DD78, nullptr},
    {0x8258DD60, "sub_8258DD60 Event::Close", nullptr, &sub_8258DD60, nullptr},
    {0x8258DD90, "sub_8258DD90 Event::Wait", nullptr, &sub_8258DD90, nullptr},
    {0x8258E548, "sub_8258E548 CriticalSection::Init", nullptr, &sub_8258E548, nullptr},
    {0x8258E578, "sub_8258E578 CriticalSection::Leave", nullptr, &sub_8258E578, nullptr},
    {0x825A6D28, "sub_825A6D28 RtlEnterCriticalSection", nullptr, &sub_825A6D28, nullptr},
    {0x8258E580, "sub_8258E580 ScopedLock::ScopedLock", nullptr, &sub_8258E580, nullptr},
    {0x8258E5B8, "sub_8258E5B8 ScopedLock::~ScopedLock", nullptr, &sub_8258E5B8, nullptr},
    {0x825925F0, "sub_825925F0 Semaphore::Semaphore", nullptr, &sub_825925F0, nullptr},
    {0x82592638, "sub_82592638 Semaphore::~Semaphore", nullptr, &sub_82592638, nullptr},
    {0x82592670, "sub_82592670 Semaphore::Acquire", nullptr, &sub_82592670, nullptr},
    {0x825926E8, "sub_825926E8 Semaphore::Release", nullptr, &sub_825926E8, nullptr},
}};
static_assert(guest::AddressesUnique(kRows));

}  // namespace

const std::array<guest::OverrideRow, 19>& Overrides() { return kRows; }

}  // namespace engine_sync

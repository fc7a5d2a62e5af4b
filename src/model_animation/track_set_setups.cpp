// The track sets' set-ups and releases, natively: their slot arrays come from
// and go back to the native heap. Every test is made before anything is
// changed, so that a decline leaves the whole job to the translated form and
// no block goes to an allocator that did not make it.
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "base/log.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "memory/crt_allocators.h"
#include "memory/native_heap.h"
#include "memory/override_support.h"
#include "model_animation/track_set_natives.h"
#include "ppc_float_ops.h"
#include "records/track_sets.h"

namespace model_animation {
namespace {

namespace ts = track_sets;

uint32_t Word(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
void PutWord(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }

// The largest request the native heap is sure to meet once its checks pass.
constexpr uint32_t kLargestRequest = 0xFFFFF000u;

// The block a set's slot array lives in: 16 bytes before the first slot
// with a header, the first slot itself without.
uint32_t ArrayBlock(uint32_t slots, bool header) { return header ? slots - ts::kArrayHeader : slots; }

// True when the array's block may be freed here: none, block 0, or one of the
// native heap's blocks.
bool Freeable(const uint8_t* base, uint32_t set, bool header) {
    const uint32_t slots = Word(base, set + ts::kSlots);
    if (slots == 0) return true;
    const uint32_t block = ArrayBlock(slots, header);
    return block == 0 || memory::IsHeapBlock(block);
}

// Frees a block Freeable passed and clears +16; answers the block (0 for none).
uint32_t FreeSlots(uint8_t* base, uint32_t set, bool header) {
    const uint32_t slots = Word(base, set + ts::kSlots);
    const uint32_t block = slots == 0 ? 0 : ArrayBlock(slots, header);
    if (slots != 0) memory::crt::OperatorDeleteArray(block);
    PutWord(base, set + ts::kSlots, 0);
    return block;
}

[[noreturn]] void AbortAfterChecks(uint32_t request) {
    if (base::LevelEnabled(base::LogLevel::kError))
        base::Log(base::LogLevel::kError, "model animation: operator new[]({}) failed after its checks", request);
    // The line also on the console: the log file may not be read before the end.
    std::fprintf(stderr, "model animation: operator new[](%u) failed after its checks\n", request);
    std::abort();
}

// The kinds a set-up builds: the slot size, whether the array has a
// header, and where each slot keeps its time.
struct SlotKind {
    uint32_t size;
    bool header;
    uint32_t time;
};

constexpr SlotKind kFloat{ts::kFloatSlotSize, false, ts::kFloatTime};
constexpr SlotKind kFloat4{ts::kFloat4SlotSize, true, ts::kFloat4Time};
constexpr SlotKind k32{ts::kSlot32Size, true, ts::kSlot32Time};

uint32_t Request(const SlotKind& kind, uint32_t count) {
    return kind.header ? ts::HeaderedRequest(count, kind.size) : ts::PlainRequest(count, kind.size);
}

// The set-ups of the float, float4 and 32-byte kinds (SetupWithHeader for the
// two with a header).
bool Setup(uint8_t* base, uint32_t set, uint32_t data, const SlotKind& kind, guest::OnceLabel& once,
           HeapRowRegisters* left) {
    // qel-fix: the translated set-ups take their arrays through the title's
    // operator new[], which reaches the native heap only while the standard
    // library's allocators are native; without them the two forms would take
    // their arrays from different heaps.
    if (!memory::CrtHeapActive()) return false;
    const uint32_t count = data == 0 ? 0 : Word(base, data + ts::kDataCount);
    const uint32_t request = Request(kind, count);
    if (!Freeable(base, set, kind.header)) return false;
    if (count != 0 && (request > kLargestRequest || memory::crt::GetProcessHeap(base) == 0)) return false;
    guest::LogRunning(once);

    FreeSlots(base, set, kind.header);
    TrackSetView(base, set, data);
    const uint32_t n = TrackSetCount(base, set);
    if (left) *left = {};
    if (n == 0) return true;
    const std::optional<uint32_t> block = memory::crt::OperatorNewArray(base, request);
    if (!block || *block == 0) AbortAfterChecks(request);

    const uint32_t slots = kind.header ? *block + ts::kArrayHeader : *block;
    if (kind.header) {
        PutWord(base, *block, n);
        for (uint32_t i = 0; i < n; ++i) PutWord(base, slots + kind.size * i + ts::kSlotFourth, Word(base, ts::kOneWord));
    }
    PutWord(base, set + ts::kSlots, slots);
    // The block's start time goes to each slot as its word: no host
    // conversion, so the flush mode the caller left cannot touch a denormal.
    const uint32_t start = Word(base, Word(base, set + ts::kBlock) + ts::kDataStart);
    for (uint32_t i = 0; i < n; ++i) {
        TrackSetStartTime(base, set, -1);
        PutWord(base, slots + kind.size * i + kind.time, start);
    }
    if (left) *left = {set, true, ppc_ops::SingleBitsToDouble(start)};
    return true;
}

QEL_ONCE_LABEL(kSetupFloat4Label, "sub_825A1E08 TrackSet::SetupFloat4")
QEL_ONCE_LABEL(kSetup32Label, "sub_825A1218 TrackSet::Setup32")
QEL_ONCE_LABEL(kSetupFloatLabel, "sub_825A1BE8 TrackSet::SetupFloat")

}  // namespace

bool TrackSetReleaseArray(uint8_t* base, uint32_t set, HeapRowRegisters* left) {
    if (!memory::NativeHeapActive() || !Freeable(base, set, true)) return false;
    QEL_LOG_ONCE("sub_825A11D0 TrackSet::ReleaseArray");
    const uint32_t block = FreeSlots(base, set, true);
    if (left) *left = {block};
    return true;
}

bool TrackSetRelease(uint8_t* base, uint32_t set, HeapRowRegisters* left) {
    if (!memory::NativeHeapActive() || !Freeable(base, set, false)) return false;
    QEL_LOG_ONCE("sub_825A1BA8 TrackSet::Release");
    const uint32_t block = FreeSlots(base, set, false);
    if (left) *left = {block};
    return true;
}

bool TrackSetSetupFloat4(uint8_t* base, uint32_t set, uint32_t data, HeapRowRegisters* left) {
    return Setup(base, set, data, kFloat4, kSetupFloat4Label, left);
}

bool TrackSetSetup32(uint8_t* base, uint32_t set, uint32_t data, HeapRowRegisters* left) {
    return Setup(base, set, data, k32, kSetup32Label, left);
}

bool TrackSetSetupFloat(uint8_t* base, uint32_t set, uint32_t data, HeapRowRegisters* left) {
    return Setup(base, set, data, kFloat, kSetupFloatLabel, left);
}

bool TrackSetSetup208(uint8_t* base, uint32_t set, uint32_t data, HeapRowRegisters* left) {
    if (!memory::CrtHeapActive()) return false;
    // The 208-byte slots are filled from their records by the translated
    // form alone; natively only a set-up that allocates nothing runs.
    if (data != 0 && Word(base, data + ts::kDataCount) != 0) return false;
    if (!Freeable(base, set, true)) return false;
    QEL_LOG_ONCE("sub_825A1A38 TrackSet::Setup208");
    FreeSlots(base, set, true);
    TrackSetView(base, set, data);
    TrackSetCount(base, set);
    if (left) *left = {};
    return true;
}

}  // namespace model_animation

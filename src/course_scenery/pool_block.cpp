// ObjectPools::Init and ObjectPools::Shutdown natively: the pool block carved
// and its objects constructed, then reset and freed. Both take the block from
// the native allocation layer, so they run only while the native heap serves
// the calling thread; otherwise the adapter runs the translated functions,
// which go through the title's allocator.
#include <algorithm>

#include "base/title_end.h"
#include "course_scenery/once_lines.h"
#include "course_scenery/pools.h"
#include "fmt/format.h"
#include "game_data/orphan_range.h"
#include "guest/byte_order.h"
#include "kivo/memory.h"
#include "memory/native_heap.h"
#include "memory/override_support.h"
#include "qel_pch.h"

namespace course_scenery {
namespace {

namespace po = pool_object;
namespace desc = descriptor;

uint32_t Word(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
void SetWord(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }

constexpr uint64_t RoundUp64(uint64_t size) { return (size + (po::kAlign - 1)) & ~uint64_t{po::kAlign - 1}; }

// The most a pool block may take.
constexpr uint64_t kMostBlockBytes = uint64_t{256} << 20;

// One pool's specification with its sizes rounded.
struct PoolSpec {
    uint32_t header;  // header size, rounded to 64
    uint32_t data;    // data size, rounded to 64
    int32_t objects;
    int32_t areas;
    uint32_t constructor;
};

PoolSpec SpecAt(const uint8_t* base, uint32_t specs, uint32_t i) {
    const uint32_t at = specs + spec::kSize * i;
    return PoolSpec{static_cast<uint32_t>(RoundUp64(Word(base, at + spec::kHeaderSize))),
                    static_cast<uint32_t>(RoundUp64(Word(base, at + spec::kDataSize))),
                    static_cast<int32_t>(Word(base, at + spec::kObjects)),
                    static_cast<int32_t>(Word(base, at + spec::kDataAreas)), Word(base, at + spec::kConstructor)};
}

// The bytes a pool takes in the block.
// qel-fix: the title reserves only data-area count x data size for the
// objects' data although it lays every object out at header + data size, so
// with fewer data areas than objects (the area lights of the resident mode)
// every object after the first lies past its pool's share, and its load runs
// into the next pool or past the block. Each pool reserves the data of
// max(objects, data areas); the objects' layout is the title's. Counted in
// 64 bits, so that no specification wraps the block's size.
uint64_t PoolBytes(const PoolSpec& p) {
    const uint64_t objects = static_cast<uint64_t>(std::max(p.objects, 0));
    const uint64_t areas = static_cast<uint64_t>(std::max(p.areas, 0));
    return objects * p.header + std::max(objects, areas) * p.data;
}

// The size of the physical allocation that starts at the block, 0 when none does.
uint32_t BlockSize(uint32_t block) {
    kivo::memory::Memory* memory = kivo::memory::ActiveMemory();
    kivo::memory::BaseHeap* heap = memory ? memory->LookupHeap(block) : nullptr;
    uint32_t size = 0, protection = 0;
    if (heap == nullptr || !heap->QueryRegion(block, &size, &protection)) return 0;
    return size;
}

}  // namespace

bool Init(uint8_t* base, const Calls& calls, uint32_t r1, uint32_t pools, uint32_t n, uint32_t specs, uint32_t* r3) {
    if (!memory::NativeHeapActive()) return false;
    const StackCall& site = stack_words::kConstructor;
    SetWord(base, r1 - site.stack, r1 - site.back_chain);
    const int32_t count = static_cast<int32_t>(n);
    const uint64_t descriptors = RoundUp64(uint64_t{desc::kSize} * static_cast<uint64_t>(std::max(count, 0)));
    uint64_t size = descriptors;
    for (int32_t i = 0; i < count; ++i) size += PoolBytes(SpecAt(base, specs, static_cast<uint32_t>(i)));
    if (size >= kMostBlockBytes) {
        base::EndTitle(1, fmt::format("course scenery: the object pools' block of {} bytes for {} pools is 256 MiB "
                                      "or more",
                                      size, count));
    }
    const uint32_t block = memory::AllocPhysical(static_cast<uint32_t>(size), 0, pools::kAnyAddress,
                                                 pools::kBlockAlign,
                                                 memory::AdjustPhysicalProtection(base, pools::kProtection));
    SetWord(base, pools + pools::kCount, n);
    SetWord(base, pools + pools::kBlock, block);
    uint32_t cursor = block + static_cast<uint32_t>(descriptors);
    // What the title's function leaves in r3: the block, then each object
    // as it is made.
    uint32_t last = block;
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t pool = static_cast<uint32_t>(i);
        const PoolSpec p = SpecAt(base, specs, pool);
        const uint32_t d = block + desc::kSize * pool;
        SetWord(base, d + desc::kObjects, static_cast<uint32_t>(p.objects));
        SetWord(base, d + desc::kHeaderSize, p.header);
        SetWord(base, d + desc::kDataSize, p.data);
        SetWord(base, d + desc::kFirst, cursor);
        if (p.objects > 0) {
            uint32_t t = cursor, previous = 0;
            for (int32_t j = 0; j < p.objects; ++j) {
                const uint32_t index = static_cast<uint32_t>(j);
                uint32_t object = t;
                if (p.constructor != 0) {
                    object = CallFromFrame(calls, base, r1, site, p.constructor, {pool, t, p.header, p.data, index});
                } else if (t != 0) {
                    ConstructObject(base, t, p.header, p.data, index);
                }
                SetWord(base, object + po::kPrevious, previous);
                previous = object;
                last = object;
                t = Word(base, object + po::kNext);
            }
            SetWord(base, previous + po::kNext, 0);
        }
        SetWord(base, d + desc::kFreeHead, Word(base, d + desc::kFirst));
        SetWord(base, d + desc::kInUseHead, 0);
        cursor += static_cast<uint32_t>(PoolBytes(p));
    }
    *r3 = last;
    guest::LogRunning(once::kInit);
    return true;
}

bool Shutdown(uint8_t* base, const Calls& calls, uint32_t r1, uint32_t pools, uint32_t* r3) {
    if (!memory::NativeHeapActive()) return false;
    const StackCall& site = stack_words::kShutdownReset;
    SetWord(base, r1 - site.stack, r1 - site.back_chain);
    const int32_t count = static_cast<int32_t>(Word(base, pools + pools::kCount));
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t d = Word(base, pools + pools::kBlock) + desc::kSize * static_cast<uint32_t>(i);
        for (int32_t j = 0; j < static_cast<int32_t>(Word(base, d + desc::kObjects)); ++j) {
            const uint32_t object =
                Word(base, d + desc::kFirst) +
                static_cast<uint32_t>(j) * (Word(base, d + desc::kHeaderSize) + Word(base, d + desc::kDataSize));
            if (object == 0) continue;
            const uint32_t method = Word(base, Word(base, object + po::kVtable) + 4 * po::kResetSlot);
            if (method == fn::kReset) {
                ResetObject(base, object);
            } else {
                CallFromFrame(calls, base, r1, site, method, {object});
            }
        }
    }
    const uint32_t block = Word(base, pools + pools::kBlock);
    if (block != 0) {
        // qel-fix: the title frees the block with its objects' archive reads
        // still queued or in flight, and their completions then write into
        // freed memory. Every read whose context or destination lies in the
        // block is withdrawn, or orphaned when it has started, first.
        PPCContext& ctx = *calls.context->ctx;
        const uint64_t saved_r1 = ctx.r1;
        ctx.r1 = r1 - site.stack;
        game_data::orphan_reads::OrphanRange(ctx, base, block, BlockSize(block), sites::kShutdownOrphans);
        ctx.r1 = saved_r1;
        memory::FreePhysical(block);
        SetWord(base, pools + pools::kCount, 0);
        SetWord(base, pools + pools::kBlock, 0);
    }
    *r3 = block;
    guest::LogRunning(once::kShutdown);
    return true;
}

}  // namespace course_scenery

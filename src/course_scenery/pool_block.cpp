// ObjectPools::Init and ObjectPools::Shutdown natively: the pool block carved
// and its objects constructed, then reset and freed. Both take the block from
// the native allocation layer, so they run only while the native heap serves
// the calling thread; otherwise the adapter runs the translated functions,
// which go through the title's allocator.
#include <algorithm>

#include "base/title_end.h"
#include "course_scenery/guest_words.h"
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

using detail::ObjectOf;
using detail::SetWord;
using detail::Word;

constexpr uint64_t RoundUp64(uint64_t size) { return (size + (po::kAlign - 1)) & ~uint64_t{po::kAlign - 1}; }

// One pool's plan with its sizes rounded.
struct PoolPlan {
    uint64_t header;  // header size, rounded to 64 (a size near 2^32 rounds past it)
    uint64_t data;    // data size, rounded to 64
    int32_t objects;
    int32_t areas;
    uint32_t constructor;
};

PoolPlan PlanAt(const uint8_t* base, uint32_t plans, uint32_t i) {
    const uint32_t at = plans + plan::kSize * i;
    return PoolPlan{RoundUp64(Word(base, at + plan::kHeaderSize)), RoundUp64(Word(base, at + plan::kDataSize)),
                    static_cast<int32_t>(Word(base, at + plan::kObjects)),
                    static_cast<int32_t>(Word(base, at + plan::kDataAreas)), Word(base, at + plan::kConstructor)};
}

// The bytes a pool takes in the block.
// qel-fix: the title reserves only data-area count x data size for the
// objects' data although it lays every object out at header + data size, so
// with fewer data areas than objects (the area lights of the resident mode)
// every object after the first lies past its pool's share, and its load runs
// into the next pool or past the block. Each pool reserves the data of
// max(objects, data areas); the objects' layout is the title's. Counted in
// 64 bits, so that no plan wraps the block's size.
uint64_t PoolBytes(const PoolPlan& p) {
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

bool Init(uint8_t* base, const Calls& calls, uint32_t r1, uint32_t pools, uint32_t n, uint32_t plans, uint32_t* r3) {
    if (!memory::NativeHeapActive()) return false;
    const StackCall& site = stack_words::kConstructor;
    SetWord(base, r1 - site.stack, r1 - site.back_chain);
    const int32_t count = static_cast<int32_t>(n);
    const uint64_t descriptors = RoundUp64(uint64_t{desc::kSize} * static_cast<uint64_t>(std::max(count, 0)));
    uint64_t size = descriptors;
    for (int32_t i = 0; i < count && size < pools::kMostBlockBytes; ++i)
        size += PoolBytes(PlanAt(base, plans, static_cast<uint32_t>(i)));
    // qel-fix: the title adds the pools' sizes in 32 bits, so a hostile
    // archive index wraps the block to a small one that the constructors
    // then write past. Summed in 64 bits; a block of 256 MiB or more ends
    // the title.
    if (size >= pools::kMostBlockBytes) {
        base::EndTitle(1, fmt::format("object pools: {} pools would need a block of {} bytes (256 MiB or more); "
                                      "ending the title",
                                      count, size));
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
        const PoolPlan p = PlanAt(base, plans, pool);
        // Below 256 MiB in all, so each fits a word.
        const uint32_t header = static_cast<uint32_t>(p.header), data = static_cast<uint32_t>(p.data);
        const uint32_t d = block + desc::kSize * pool;
        SetWord(base, d + desc::kObjects, static_cast<uint32_t>(p.objects));
        SetWord(base, d + desc::kHeaderSize, header);
        SetWord(base, d + desc::kDataSize, data);
        SetWord(base, d + desc::kFirst, cursor);
        if (p.objects > 0) {
            uint32_t t = cursor, previous = 0;
            for (int32_t j = 0; j < p.objects; ++j) {
                const uint32_t index = static_cast<uint32_t>(j);
                uint32_t object = t;
                if (p.constructor != 0) {
                    object = CallFromFrame(calls, base, r1, site, p.constructor, {pool, t, header, data, index});
                } else if (t != 0) {
                    ConstructObject(base, t, header, data, index);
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
        const uint32_t pool = static_cast<uint32_t>(i);
        const uint32_t d = detail::DescriptorOf(base, pools, pool);
        for (int32_t j = 0; j < static_cast<int32_t>(Word(base, d + desc::kObjects)); ++j) {
            const uint32_t object = ObjectOf(base, pools, pool, static_cast<uint32_t>(j));
            if (object != 0) ResetThroughClass(base, calls, r1, site, object);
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

/*
 * Runs a guest function in its translated and native forms over copies of one guest image, so that
 * their memory and results can be compared. Both forms draw on the same arena allocator: the
 * fixture hands it to the native code through UseMemory and to the translated code through fakes
 * of the title's allocate and free. The native switch is remembered once read, so the code here
 * makes it forgotten around each change of the flag.
 */
#include "graphics_creation/creation_fixture.h"

#include <cstring>

#include "graphics/resource_creation/creation_memory.h"
#include "graphics/resource_creation/creation_testing.h"
#include "support/stand_in.h"

QEL_TEST_STAND_IN(822976F8)
QEL_TEST_STAND_IN(82297790)

namespace creation_test {
namespace {

using guest::load_be;
using guest::store_be;

// Guest addresses and sizes are the low 32 bits of a 64-bit register.
uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// Masks what only the translated form writes: its stack frames and the
// critical section of the EDRAM record, which only the title's allocator takes.
ScratchMask TranslatedOnly() {
    return {{{kStackTop - kStackSize, kStackSize},
             {kEdramRecord + graphics::edram::map::kCriticalSection, graphics::edram::map::kCriticalSectionSize}}};
}

// The function RunBoth runs, each form from a switch read afresh.
thread_local PPCFunc* running = nullptr;
// Has the signature of a guest function, which leaves no room for the target, so that comes
// through running.
void Thawed(PPCContext& ctx, uint8_t* base) {
    graphics::testing::ForgetResourcesSwitch();
    running(ctx, base);
}

}  // namespace

// Hands out ascending blocks and never reuses one. The count rises before the failure check, so
// kFailAt counts from 1, its 0 matches no request, and a refused request is still counted but
// leaves kNext and kLive alone.
uint32_t ArenaAlloc(uint8_t* base, uint32_t size, uint32_t attributes) {
    const uint32_t count = load_be<uint32_t>(base, arena::kCount) + 1;
    store_be<uint32_t>(base, arena::kCount, count);
    if (count == load_be<uint32_t>(base, arena::kFailAt)) return 0;
    const uint32_t address = load_be<uint32_t>(base, arena::kNext);
    // Rounds up to whole 0x1000 steps: 0x123 takes 0x1000 and 0x1001 takes 0x2000. A size of zero
    // still advances one step below, so two blocks never share an address.
    const uint32_t rounded = (size + arena::kAlign - 1) & ~(arena::kAlign - 1);
    store_be<uint32_t>(base, arena::kNext, address + (rounded == 0 ? arena::kAlign : rounded));
    store_be<uint32_t>(base, arena::kLive, load_be<uint32_t>(base, arena::kLive) + 1);
    // Not zero-filled unless asked: a header the code relies on being clear
    // shows up as garbage.
    std::memset(base + address, (attributes & 0x40000000u) ? 0 : 0xA5, size);
    return address;
}

void ArenaFree(uint8_t* base, uint32_t address, uint32_t attributes) {
    const uint32_t n = load_be<uint32_t>(base, arena::kFrees);
    store_be<uint32_t>(base, arena::kFreeLog + 8 * n, address);
    store_be<uint32_t>(base, arena::kFreeLog + 8 * n + 4, attributes);
    store_be<uint32_t>(base, arena::kFrees, n + 1);
    // Freeing null is logged like any other free but must not lower the count of live blocks.
    if (address != 0) store_be<uint32_t>(base, arena::kLive, load_be<uint32_t>(base, arena::kLive) - 1);
}

uint32_t TestBitsPerTexel(uint32_t gpu_format) {
    static constexpr uint8_t kBits[64] = {
        0,  1,  8,  16, 16, 16, 32, 32, 32, 32, 32, 16, 16, 16, 8,  16,  //
        16, 16, 4,  8,  8,  64, 32, 32, 24, 16, 16, 32, 16, 32, 32, 32,  //
        64, 128, 32, 128, 32, 64, 16, 8, 16, 32, 32, 32, 8, 16, 32, 32,  //
        32, 4,  8,  8,  8,  8,  16, 32, 32, 16, 4,  8,  4,  8,  128, 0};
    // The mask keeps the index inside the 64 entries and lets callers pass a full format word:
    // 0x86 reads entry 6.
    return kBits[gpu_format & 0x3F];
}

void WriteFormatTable(const GuestImage& image) {
    for (uint32_t f = 0; f < 64; ++f) {
        // Two bytes per format. Format 22 gets 0xA6 here, and format 16 gets 0xA0, whose colour
        // code is zero.
        image.Write<uint8_t>(graphics::kFormatTable + 2 * f, static_cast<uint8_t>(0xA0 | (f & 0xF)));
        image.Write<uint8_t>(graphics::kFormatTable + 2 * f + 1, static_cast<uint8_t>(TestBitsPerTexel(f)));
    }
}

// The comparison yields only the differences, so the native form runs once more on a clone, which
// is returned with its registers. The caller's image stays unchanged.
BothRuns RunBoth(const GuestImage& image, const PPCContext& ctx, PPCFunc* function) {
    running = function;
    auto outcome = RunBothForms(image, ctx, &Thawed, FLAGS_native_graphics_resources_storage_(), TranslatedOnly());
    GuestImage after = image.Clone();
    PPCContext native = ctx;
    {
        ScopedSwitch on(FLAGS_native_graphics_resources_storage_(), true);
        graphics::testing::ForgetResourcesSwitch();
        function(native, after.base());
    }
    // Comes after the scope has put the flag back, so the next reader sees the restored value.
    graphics::testing::ForgetResourcesSwitch();
    return {outcome.differences, native, std::move(after)};
}

CreationTest::CreationTest() {
    WriteFormatTable(image_);
    image_.Write<uint32_t>(arena::kNext, arena::kFirst);
    image_.Write<uint32_t>(graphics::edram::kMapWord, kEdramRecord);
    image_.Write<uint32_t>(kEdramRecord + graphics::edram::map::kFreeUnits, graphics::edram::kUnitCount);
    image_.Write<uint32_t>(kEdramRecord + graphics::edram::map::kEndMarker, graphics::edram::kEndMarkerValue);
    // Native code allocates through this hook, translated code through the fakes below; sharing
    // one arena makes both get equal addresses.
    graphics::creation::testing::UseMemory(&ArenaAlloc, &ArenaFree);
    fakes_.BindBody(kXMemAlloc, [](PPCContext& ctx, uint8_t* base) { ctx.r3 = ArenaAlloc(base, Low(ctx.r3), Low(ctx.r4)); });
    fakes_.BindBody(kXMemFree, [](PPCContext& ctx, uint8_t* base) {
        ArenaFree(base, Low(ctx.r3), Low(ctx.r4));
        ctx.r3 = 0;
    });
    graphics::testing::ForgetResourcesSwitch();
    graphics::testing::ForgetLockWarnings();
}

CreationTest::~CreationTest() {
    // The hook is not part of the fixture and would otherwise stay set after the test.
    graphics::creation::testing::UseMemory(nullptr, nullptr);
    graphics::testing::ForgetResourcesSwitch();
}

// Unlike Both, this changes image_ itself, so later calls build on what it leaves there.
PPCContext CreationTest::Native(PPCContext ctx, PPCFunc* function) {
    ScopedSwitch on(FLAGS_native_graphics_resources_storage_(), true);
    graphics::testing::ForgetResourcesSwitch();
    function(ctx, image_.base());
    graphics::testing::ForgetResourcesSwitch();
    return ctx;
}

}  // namespace creation_test

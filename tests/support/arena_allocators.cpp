/*
 * Serves guest allocations from one arena by moving a cursor forward, and keeps allocator and
 * release calls in a single log. The bound bodies capture this object and log the call first; an
 * allocator's then answers Allocate's result in r3, while a release's leaves r3 alone.
 */
#include "support/arena_allocators.h"

#include <ostream>

namespace test_support {

std::ostream& operator<<(std::ostream& out, const AllocatorCall& call) {
    return out << std::hex << "{0x" << call.address << ", 0x" << call.argument << "}" << std::dec;
}

ArenaAllocators::ArenaAllocators(const GuestImage& image, FakeCallees& fakes, const Arena& arena,
                                 std::initializer_list<uint32_t> allocators, std::initializer_list<uint32_t> releases)
    : arena_(arena), allocators_(allocators), releases_(releases), next_(arena.base) {
    if (arena.fill) {
        for (uint32_t offset = 0; offset < arena.size; offset += 4)
            image.Write<uint32_t>(arena.base + offset, *arena.fill);
    }
    for (uint32_t allocator : allocators) {
        fakes.BindBody(allocator, [this, allocator](PPCContext& ctx, uint8_t*) {
            const auto size = static_cast<uint32_t>(ctx.r3);
            calls.push_back({allocator, size});
            ctx.r3 = Allocate(size);
        });
    }
    for (uint32_t release : releases) {
        fakes.BindBody(release, [this, release](PPCContext& ctx, uint8_t*) {
            calls.push_back({release, static_cast<uint32_t>(ctx.r3)});
        });
    }
}

uint32_t ArenaAllocators::Allocate(uint32_t size) {
    // The count moves on for refused and placed calls too, so refused_ holds call numbers, not
    // block numbers. A refusal leaves placed_ waiting.
    const uint32_t n = allocations_++;
    if (refuse_all_ || refused_.count(n) != 0) return 0;
    if (placed_) {
        const uint32_t address = *placed_;
        placed_.reset();
        return address;
    }
    const uint64_t rounded = (uint64_t{size} + 15) & ~uint64_t{15};
    // Worked in 64 bits so a huge size can't wrap: 0xFFFFFFF8 rounds to 0x100000000 and is
    // refused. Size 0 leaves next_ unmoved, so the next block shares its address.
    if (rounded > uint64_t{arena_.size} - (next_ - arena_.base)) return 0;
    const uint32_t block = next_;
    next_ += static_cast<uint32_t>(rounded);
    return block;
}

std::vector<uint32_t> ArenaAllocators::Arguments(const std::set<uint32_t>& addresses) const {
    std::vector<uint32_t> arguments;
    for (const AllocatorCall& call : calls) {
        if (addresses.count(call.address) != 0) arguments.push_back(call.argument);
    }
    return arguments;
}

}  // namespace test_support

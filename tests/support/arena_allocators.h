// Recording allocators over an arena of guest memory, bound as fakes on a
// FakeCallees: each allocator hands out blocks one after another from the
// arena, each rounded up to 16 bytes (a request past what is left is refused,
// as a heap refuses it); each release only notes the block it was given.
// Every call goes into one log in order, with its argument. The arena may
// start filled with a word, so that a word left unwritten shows.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <optional>
#include <set>
#include <vector>

#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace test_support {

struct AllocatorCall {
    uint32_t address;   // the allocator or release called
    uint32_t argument;  // the size asked or the block given back
    bool operator==(const AllocatorCall&) const = default;
};

std::ostream& operator<<(std::ostream& out, const AllocatorCall& call);

struct Arena {
    uint32_t base;
    uint32_t size;
    std::optional<uint32_t> fill;  // the word every arena word starts as; none: left as it is
};

class ArenaAllocators {
public:
    // Binds every address of `allocators` and `releases` as a translated
    // body on `fakes`, which must outlive this.
    ArenaAllocators(const GuestImage& image, FakeCallees& fakes, const Arena& arena,
                    std::initializer_list<uint32_t> allocators, std::initializer_list<uint32_t> releases);
    ArenaAllocators(const ArenaAllocators&) = delete;
    ArenaAllocators& operator=(const ArenaAllocators&) = delete;

    // The n-th allocation from now on (counting from 0) answers 0.
    void Refuse(uint32_t n) { refused_.insert(allocations_ + n); }
    // While set, every allocation answers 0.
    void RefuseAll(bool refuse = true) { refuse_all_ = refuse; }
    // The next allocation not refused answers `address` (a block the test
    // laid out itself, anywhere in the window) instead of one from the arena.
    void PlaceNext(uint32_t address) { placed_ = address; }

    // The sizes asked of the allocators, and the blocks given to the
    // releases, each in order.
    std::vector<uint32_t> Requests() const { return Arguments(allocators_); }
    std::vector<uint32_t> Releases() const { return Arguments(releases_); }

    // The log; a test may clear it, or add calls of its own fakes to it.
    std::vector<AllocatorCall> calls;

private:
    std::vector<uint32_t> Arguments(const std::set<uint32_t>& addresses) const;
    uint32_t Allocate(uint32_t size);

    const Arena arena_;
    const std::set<uint32_t> allocators_, releases_;
    uint32_t next_;
    uint32_t allocations_ = 0;
    std::set<uint32_t> refused_;
    bool refuse_all_ = false;
    std::optional<uint32_t> placed_;
};

}  // namespace test_support

// A guest world for the game core's translations: a fake guest heap, fake
// delegate classes that invoke their member function, the scheduler's class
// table over the translated scheduler, a log of what ran, and readers of the
// guest maps and queues the tests check.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace game_core_test {

// Fake functions live here, far from any function of the game core.
inline constexpr uint32_t kFakeCode = 0x825E0000u;
// The fake heap hands out blocks from here.
inline constexpr uint32_t kHeapStart = test_support::kScratch + 0x01000000u;

struct Request {
    uint32_t kind, key, delegate_object;
};

// The fakes of a core world. Every behaviour bound through them runs as its
// host thread's innermost running fake, so that a translated function it
// calls through CoreTest::Call (itself, or through whatever it runs) runs
// on a copy of that fake's context: r1 as the guest caller left it, its
// frame's alignment and back chain as the title's frames keep them, so
// that the callee's frames go below the caller's live frames as the
// title's own call from there would put them.
class CoreFakes : public test_support::FakeCallees {
public:
    using FakeCallees::FakeCallees;
    void Bind(uint32_t address, Behaviour behaviour = {});
    void BindBody(uint32_t address, Behaviour behaviour = {});
};

class CoreTest : public testing::Test {
protected:
    CoreTest();

    uint8_t* base() const { return image_.base(); }
    template <class T>
    T Read(uint32_t address) const { return image_.Read<T>(address); }
    template <class T>
    void Write(uint32_t address, T value) const { image_.Write<T>(address, value); }

    // A fresh fake function address.
    uint32_t NextFake() { return next_fake_ += 16; }
    // A fake that logs its name (unless empty) when called, then runs its behaviour.
    uint32_t Handler(std::string name, std::function<void(PPCContext&, uint8_t*)> behaviour = {});
    // Runs `behaviour` as a fake's runs: with `ctx`, the context of a host
    // function bound some other way (not through fakes_) that is running
    // it, as the innermost one, so that Call puts its frames below that
    // function's caller's.
    static void RunOn(PPCContext& ctx, const std::function<void()>& behaviour);
    // The innermost running fake's context on this host thread (or the
    // test's own).
    const PPCContext& Current() const;
    // A fake at a fresh address answering r3.
    uint32_t Answering(std::string name, std::function<uint64_t()> answer);
    // An object whose class table holds the given slot targets.
    uint32_t Object(const std::vector<uint32_t>& slots);

    // Calls a translated function on a copy of the context of this host
    // thread's innermost running fake (or the test's own), so that its
    // frames stay below the frames in use.
    uint64_t Call(PPCFunc* function, uint64_t r3 = 0, uint64_t r4 = 0, uint64_t r5 = 0, uint64_t r6 = 0);

    // A delegate of the 16-byte class in scratch memory (the caller's copy).
    uint32_t Delegate(uint32_t object, uint32_t function);
    uint32_t WordHolding(uint32_t value);
    uint32_t Words(const std::vector<uint32_t>& words);  // consecutive words in scratch memory

    // A scheduler built by the translated constructor.
    uint32_t NewScheduler();
    void AddTick(uint32_t scheduler, uint32_t key, uint32_t function, uint32_t object = 0);
    void AddListener(uint32_t scheduler, uint32_t key, uint32_t function, uint32_t object = 0);
    void RemoveTick(uint32_t scheduler, uint32_t key);
    void RemoveListener(uint32_t scheduler, uint32_t key);
    void ApplyQueued(uint32_t scheduler);  // each queued request through Scheduler::ApplyRequest, then emptied

    // Readers.
    std::vector<Request> Queued(uint32_t scheduler) const;
    // The map's entries by key as the delegates' member functions; checks the head's invariants.
    std::map<uint32_t, uint32_t> Entries(uint32_t map) const;
    // A map built by hand: ascending keys as a chain to the right.
    uint32_t BuildMap(uint32_t map, const std::vector<std::pair<uint32_t, uint32_t>>& key_delegates);

    // The fake heap.
    // Allocations of this size fail, after the first `after` of them.
    void FailAllocationsOf(uint32_t size, int after = 0) { failing_sizes_[size] = after; }
    std::vector<uint32_t> Freed() const;

    test_support::GuestImage image_;
    CoreFakes fakes_{image_};
    PPCContext ctx_ = test_support::MakeContext();
    std::vector<std::string> log_;
    std::vector<std::pair<uint32_t, uint32_t>> allocations_;  // address, size
    std::vector<uint32_t> released_functions_;  // member function of each delegate deleted through slot 0

private:
    uint32_t next_fake_ = kFakeCode;
    uint32_t next_block_ = kHeapStart;
    uint32_t next_scratch_ = test_support::kScratch;
    std::map<uint32_t, int> failing_sizes_;  // size -> allocations still to grant
    std::map<uint32_t, std::string> names_;

    uint32_t Scratch(uint32_t size);
};

}  // namespace game_core_test

// A guest world for the audio manager and the sound object: a fake guest heap
// (operator new hands out dirty blocks and can be made to fail; free and
// operator delete record), an owner whose registry and job service record
// what they get, the engine wrapper's, the listener's and the bank slots'
// functions as recording fakes at their addresses, and a log of the calls in
// the order they came.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace audio_manager_test {

using test_support::physics::ConstantSet;

// What the owner's registry was given: the slot, the message id, and the
// delegate's four words as they were at the call.
struct Registration {
    uint32_t slot, key, table, object, function, adjustment;
};

class AudioTest : public testing::Test {
protected:
    explicit AudioTest(ConstantSet set = ConstantSet::kPlausible);

    uint8_t* base() const { return image_.base(); }
    template <class T>
    T Read(uint32_t address) const { return image_.Read<T>(address); }
    template <class T>
    void Write(uint32_t address, T value) const { image_.Write<T>(address, value); }

    // A fake at a fresh address: logs its name (unless empty), then runs the behaviour.
    uint32_t Handler(std::string name, std::function<void(PPCContext&, uint8_t*)> behaviour = {});
    // A fake bound at `address` that logs `name` and runs the behaviour.
    void Fake(uint32_t address, std::string name, std::function<void(PPCContext&, uint8_t*)> behaviour = {});
    // An object whose table holds the given slot targets.
    uint32_t Object(const std::vector<uint32_t>& slots);
    uint32_t Scratch(uint32_t size);
    uint32_t WordHolding(uint32_t value);

    // Runs a translated function on a copy of the test's context (or of the
    // innermost running fake's), with r3 to r8; answers the context after it.
    PPCContext Run(PPCFunc* function, uint64_t r3 = 0, uint64_t r4 = 0, uint64_t r5 = 0, uint64_t r6 = 0,
                   uint64_t r7 = 0, uint64_t r8 = 0);

    // A manager made by AudioManager::Create with the count 3 and the
    // settings name `name`.
    uint32_t NewManager(const std::string& name = "audio");
    std::vector<uint32_t> Slots(uint32_t manager) const;
    std::vector<uint32_t> ListElements(uint32_t list) const;
    // A one-shot sound (24 bytes from the heap) appended to the manager's list.
    uint32_t AddOneShot(uint32_t manager, uint32_t emitter);

    // The heap.
    void FailAllocationsOf(uint32_t size) { failing_sizes_.push_back(size); }
    // The next allocation of `size` bytes is placed at `at`.
    void PlaceNextAllocationOf(uint32_t size, uint32_t at) { placed_[size] = at; }
    bool Allocated(uint32_t block) const;

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    PPCContext ctx_ = test_support::MakeContext();
    ConstantSet set_;
    std::vector<std::string> log_;
    std::vector<uint32_t> freed_;    // blocks given to free
    std::vector<uint32_t> deleted_;  // blocks given to operator delete
    std::vector<std::pair<uint32_t, uint32_t>> allocations_;  // block, size

    // The owner (the game component's service interface), its registry and job service.
    uint32_t owner_ = 0, registry_ = 0, jobs_ = 0;
    uint32_t owner_slot3_answer_ = 0x5E55A0E3u;
    std::vector<Registration> registrations_;
    std::vector<std::pair<uint32_t, uint32_t>> unregistrations_;  // slot, key
    std::vector<std::pair<uint32_t, uint32_t>> queued_jobs_;      // job, second argument

    // The engine wrapper's answers, and the job's delegate object as the
    // output's start saw it.
    uint32_t category_answer_ = 0xFFFFu;
    uint32_t delegate_object_at_output_ = 0xDEADu;
    uint32_t slot_fill_ = 0xDEADu;  // the fill BankSlotVector::Construct was given
    std::vector<uint32_t> finished_emitters_;  // whose cue Emitter::IsPlaying reports stopped

    static constexpr uint32_t kFakeCode = 0x825E0000u;
    static constexpr uint32_t kHeapStart = test_support::kScratch + 0x01000000u;
    static constexpr uint32_t kSettingsName = 0x82000EACu;

private:
    PPCContext* current_ = &ctx_;
    uint32_t next_fake_ = kFakeCode;
    uint32_t next_block_ = kHeapStart;
    uint32_t next_scratch_ = test_support::kScratch;
    std::vector<uint32_t> failing_sizes_;
    std::map<uint32_t, uint32_t> placed_;
};

}  // namespace audio_manager_test

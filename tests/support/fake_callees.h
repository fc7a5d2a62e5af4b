// Recording fakes bound to guest addresses. A bound fake answers direct calls
// to functions that are not built yet, indirect calls through the lookup table
// (and so virtual table slots that hold the address) and the resolver.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "kivo/ppc_context.h"
#include "support/guest_image.h"

namespace test_support {

struct RecordedCall {
    uint32_t address;
    PPCContext at_entry;  // the context as the fake received it
};

class FakeCallees {
public:
    using Behaviour = std::function<void(PPCContext& ctx, uint8_t* base)>;

    explicit FakeCallees(const GuestImage& image) : image_(image) {}
    ~FakeCallees();
    FakeCallees(const FakeCallees&) = delete;
    FakeCallees& operator=(const FakeCallees&) = delete;

    // Binds a fake at a guest address; it records each call, then runs the
    // behaviour (none: it returns leaving the context as it came).
    void Bind(uint32_t address, Behaviour behaviour = {});
    // Binds a fake as the translated body of a function that has no
    // translation yet: an override whose switch is off runs it, while calls
    // to the function's address still reach the override. A translated
    // function is faked this way too where the suite gives it a stand-in
    // (support/stand_in.h).
    void BindBody(uint32_t address, Behaviour behaviour = {});

    // The record keeps the first calls of each address, in the order they
    // came; later calls of a busy address are counted, not kept, so that a
    // fake called from a loop does not grow without bound.
    static constexpr size_t kRecordedCallsPerAddress = 1024;

    std::vector<RecordedCall> Calls() const;
    std::vector<RecordedCall> CallsTo(uint32_t address) const;
    // Every call of the address, kept or not.
    uint64_t CallCount(uint32_t address) const;

private:
    friend struct FakeDispatch;
    void Record(uint32_t address, const PPCContext& ctx);
    int TakeSlot(uint32_t address, Behaviour behaviour, bool body);

    const GuestImage& image_;
    mutable std::mutex mutex_;
    std::vector<RecordedCall> calls_;
    std::unordered_map<uint32_t, uint64_t> call_counts_;
    std::vector<int> slots_;
};

}  // namespace test_support

// The part groups' scene with the engine's calls faked, for the preparation
// and for a whole record's life: the binds bind every part (its model word
// and a node index of its own) unless `unbound` names it, the part words
// answer sizes and targets of their own, the pages are blocks of the
// fixture's, the skinning job records its lists, and the title's memcpy body
// (switched on for the scene) is recorded, then copies bytewise or not as
// asked.
#pragma once

#include <cstdint>
#include <vector>

#include "c_runtime/flags.h"
#include "part_groups/part_groups_fixture.h"
#include "support/scoped_switch.h"

namespace part_groups_fixture {

inline constexpr uint32_t kBindToNode = 0x820CEB30u;
inline constexpr uint32_t kSetEntryValueAndWord = 0x820D1A68u;
inline constexpr uint32_t kSetEntryWords144 = 0x820D17D8u;
inline constexpr uint32_t kPartWord268 = 0x82594A78u, kPartWord284 = 0x82594AA8u;
inline constexpr uint32_t kPartWord388 = 0x82594A60u, kPartWord392 = 0x82594A90u;
inline constexpr uint32_t kPrepareSkinJob = 0x82594C18u, kRunPart = 0x82594D10u;
inline constexpr uint32_t kAllocPages = 0x820D0960u, kFreePages = 0x820D09A0u;
inline constexpr uint32_t kModelInPart = 4, kNodeInPart = 228;

// A bound part's node index, from its address.
inline uint32_t NodeOf(uint32_t part) { return 0x500u + part % 0x8000u / 16u; }

class EngineScene : public PartGroupsScene {
public:
    explicit EngineScene(const SceneParams& params) : PartGroupsScene(params) {}

    // `copies`: the recorded memcpy copies its bytes.
    void FakeEngine(bool copies = false) {
        Fake(kBindToNode, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t part = static_cast<uint32_t>(ctx.r3);
            Put(part + kModelInPart, 0);  // the bind resets the part first
            for (uint32_t u : unbound)
                if (u == part) return;
            Put(part + kModelInPart, static_cast<uint32_t>(ctx.r4));
            Put(part + kNodeInPart, NodeOf(part));
        });
        Fake(kPartWord268, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x100u + static_cast<uint32_t>(ctx.r4); });
        Fake(kPartWord284, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x200u + static_cast<uint32_t>(ctx.r4); });
        Fake(kPartWord388, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x4D100000u + static_cast<uint32_t>(ctx.r4); });
        Fake(kPartWord392, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x4D200000u + static_cast<uint32_t>(ctx.r4); });
        Fake(kAllocPages, [this](PPCContext& ctx, uint8_t*) {
            Put(static_cast<uint32_t>(ctx.r3), 0x4D400000u + 0x10000u * pages_++);
        });
        Fake(kFreePages, [this](PPCContext& ctx, uint8_t*) { Put(static_cast<uint32_t>(ctx.r3), 0); });
        Fake(kPrepareSkinJob, [this](PPCContext& ctx, uint8_t*) {
            Job job{static_cast<uint32_t>(ctx.r5), {}, {}};
            for (uint32_t n = 0; n < static_cast<uint32_t>(ctx.r8); ++n) {
                job.bones.push_back(Word(static_cast<uint32_t>(ctx.r6) + 4 * n));
                job.values.push_back(Word(static_cast<uint32_t>(ctx.r7) + 4 * n));
            }
            jobs.push_back(job);
        });
        Fake(kRunPart);
        Fake(kMemcpy, [this, copies](PPCContext& ctx, uint8_t*) {
            if (!copies) return;
            const uint32_t to = static_cast<uint32_t>(ctx.r3), from = static_cast<uint32_t>(ctx.r4);
            for (uint32_t k = 0; k < static_cast<uint32_t>(ctx.r5); ++k)
                scene.image.Write<uint8_t>(to + k, scene.image.Read<uint8_t>(from + k));
        });
        Fake(kSetEntryValueAndWord);
        Fake(kSetEntryWords144);
    }

    struct Job {
        uint32_t node;
        std::vector<uint32_t> bones, values;
    };
    std::vector<Job> jobs;
    std::vector<uint32_t> unbound;
    // The copies go to the title's memcpy body, which FakeEngine records.
    test_support::ScopedSwitch memcpy_translated{FLAGS_native_memcpy_storage_(), false};

private:
    uint32_t pages_ = 0;
};

}  // namespace part_groups_fixture

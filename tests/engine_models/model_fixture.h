// A guest world for the engine model: the title's floats of one of the
// shared sets, the engine's class tables, the native switches off; the
// engine memory's allocators faked by a recorder that hands out blocks one
// after another from an arena, each behind the engine's 4,096-byte header
// ("XLMM", so that the real deferred free takes it), and its free recorded
// (or the real one, for the tests of the deferred-free list); the title's
// heap (operator new and delete, their array forms) an arena of its own; the
// engine's diagnostic print recorded. The model record is built by its
// constructor.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine_sync/primitives.h"
#include "kivo/guest_memory.h"
#include "host_model.h"
#include "memory/flags.h"
#include "model_animation/flags.h"
#include "qel_pch.h"
#include "records/engine_memory.h"
#include "records/model.h"
#include "support/arena_allocators.h"
#include "support/differential.h"
#include "support/engine_class_tables.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/model_files.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"

namespace engine_models_test {

namespace mf = test_support::model_files;
using test_support::kScratch;
using test_support::physics::ConstantSet;

inline constexpr uint32_t kModel = kScratch + 0x100;
inline constexpr uint32_t kSecondModel = kScratch + 0x400;
inline constexpr uint32_t kFile = kScratch + 0x10000;
inline constexpr uint32_t kPackageFile = kScratch + 0x00F00000u;
inline constexpr uint32_t kBlockArena = kScratch + 0x01000000u;  // engine blocks, each behind its header
inline constexpr uint32_t kBlockArenaBytes = 0x08000000u;
inline constexpr uint32_t kHeapArena = kScratch + 0x09000000u;  // operator new and new[]
inline constexpr uint32_t kHeapArenaBytes = 0x00800000u;
inline constexpr uint32_t kPendingHeadNode = kScratch + 0x40;
inline constexpr uint32_t kSpecialLookup = 0x82600000u;  // the vector's slot 6: not called here
inline constexpr uint32_t kAllocHeap = 0x8258E138u, kFreeHeap = 0x8258E498u;

inline uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

struct EngineBlock {
    uint32_t address;  // the data address handed out
    uint32_t size;     // the bytes asked
    bool physical;
};

class ModelWorld : public testing::Test {
protected:
    explicit ModelWorld(ConstantSet set = ConstantSet::kScrambled, bool real_free = false) : set_(set) {
        test_support::physics::WriteTitleConstants(image_, set);
        test_support::WriteEngineClassTables(image_, kSpecialLookup);
        image_.Write<uint32_t>(model::kEngineVtable + 4 * model::kSlotDeletingDestructor, model::kDeletingDestructor);
        namespace t = test_support::engine_class_tables;
        image_.PlaceInLookupTable(t::kVectorGet, &sub_825946B8);
        image_.PlaceInLookupTable(t::kVectorSet, &sub_82594718);
        image_.PlaceInLookupTable(t::kVectorResourceAt, &sub_825941D0);
        engine_sync::CriticalSectionInit(image_.base(), engine_memory::kPoolLock);
        image_.Write<uint32_t>(kPendingHeadNode + 0, kPendingHeadNode);
        image_.Write<uint32_t>(kPendingHeadNode + 4, kPendingHeadNode);
        image_.Write<uint32_t>(engine_memory::kPendingHead, kPendingHeadNode);
        image_.Write<uint32_t>(engine_memory::kPendingCount, 0);
        BindBlocks(model::kAllocVirtual, false);
        BindBlocks(model::kAllocPhysical, true);
        BindBlocks(kAllocHeap, false);
        if (!real_free) {
            fakes_.BindBody(model::kFree, [this](PPCContext& ctx, uint8_t*) { frees_.push_back(Low(ctx.r3)); });
        }
        fakes_.BindBody(kFreeHeap, [this](PPCContext& ctx, uint8_t*) { frees_.push_back(Low(ctx.r3)); });
        fakes_.BindBody(model::kEngineDebugPrint,
                        [this](PPCContext& ctx, uint8_t*) { prints_.push_back(Low(ctx.r3)); });
        Run(&sub_825948C0, {kModel});
    }

    // Runs a guest function with the arguments in r3 onwards; the stack
    // pointer and the non-volatile registers must come back as they went.
    PPCContext Run(PPCFunc* function, std::initializer_list<uint32_t> args) {
        PPCContext ctx = test_support::MakeContext();
        uint64_t* regs[] = {&ctx.r3, &ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7, &ctx.r8};
        size_t i = 0;
        for (uint32_t a : args) *regs[i++] = a;
        const uint64_t r1 = ctx.r1;
        for (int r = 14; r <= 31; ++r) ctx.gpr(r) = 0x1400000000ull + r;
        function(ctx, image_.base());
        EXPECT_EQ(ctx.r1, r1);
        for (int r = 14; r <= 31; ++r) EXPECT_EQ(ctx.gpr(r), 0x1400000000ull + r) << "r" << r << " came back changed";
        return ctx;
    }

    mf::ModelFile Write(const mf::ModelPlan& plan, uint32_t at = kFile) { return mf::WriteModelFile(image_, at, plan); }
    void Load(uint32_t file = kFile, uint32_t package = 0, uint32_t model_address = kModel) {
        Run(&sub_82596920, {model_address, file, package});
    }

    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }
    uint32_t Field(uint32_t field, uint32_t model_address = kModel) const { return Word(model_address + field); }
    float K(uint32_t address) const { return test_support::physics::TitleK(address, set_); }
    Quantisation Constants() const {
        return {K(model::kQuantScale), K(model::kQuantBias), K(model::kQuantStep), K(model::kOneWord),
                K(model::kZeroWord)};
    }

    // The blocks handed out by the engine allocators, in order.
    std::vector<EngineBlock> Blocks(std::optional<bool> physical = {}) const {
        std::vector<EngineBlock> out;
        for (const EngineBlock& b : blocks_) {
            if (!physical || b.physical == *physical) out.push_back(b);
        }
        return out;
    }
    // The n-th allocation from now on (counting from 0) answers 0.
    void Refuse(uint32_t n) { refused_.insert(allocations_ + n); }
    // The n-th allocation from now on answers `address` (the test places it).
    void PlaceAt(uint32_t n, uint32_t address) { placed_[allocations_ + n] = address; }

    // Whether an address lies in a block the model was given (or the header
    // words its allocator wrote), in the model record, in the title's heap
    // arena or on the stack: the places a load may write.
    // The address is as the image comparison gives it, in the lowest view that
    // maps its byte; a block is taken in that view too.
    bool Owned(uint32_t address) const {
        if (owned_blocks_ != blocks_.size()) {
            owned_.clear();
            const auto add = [this](uint64_t start, uint64_t bytes) {
                uint64_t& end = owned_[start];
                end = std::max(end, start + bytes);
            };
            for (const EngineBlock& b : blocks_) {
                // The block, and the header words the allocator writes; not
                // the rest of its prefix.
                const uint32_t header = b.address - engine_memory::kPrefix;
                add(b.address, b.size);
                add(Canonical(b.address), b.size);
                add(header, engine_memory::kHeaderSize);
                add(Canonical(header), engine_memory::kHeaderSize);
            }
            owned_blocks_ = blocks_.size();
        }
        auto it = owned_.upper_bound(address);
        if (it != owned_.begin() && address < std::prev(it)->second) return true;
        if (address >= kHeapArena && address < kHeapArena + kHeapArenaBytes) return true;
        if (address >= kModel && address < kModel + model::kSize) return true;
        return address >= test_support::kStackTop - test_support::kStackSize && address < test_support::kStackTop;
    }

    // The lowest guest address that maps the byte at `address`.
    static uint32_t Canonical(uint32_t address) {
        uint64_t backing = 0;
        for (const kivo::memory::GuestView& view : kivo::memory::kGuestViews) {
            if (address >= view.first) backing = view.backing + (address - view.first);
        }
        return kivo::memory::GuestWindow::GuestAddressOfBacking(backing);
    }

    ConstantSet set_;
    test_support::GuestImage image_;
    test_support::ScopedSwitch translated_{FLAGS_native_model_animation_storage_(), false};
    test_support::ScopedSwitch heap_off_{FLAGS_native_heap_storage_(), false};
    test_support::FakeCallees fakes_{image_};
    test_support::ArenaAllocators heap_{image_,
                                        fakes_,
                                        {kHeapArena, kHeapArenaBytes, std::nullopt},
                                        {0x825A6880u, 0x825A6940u},
                                        {0x825A70E8u, 0x825A71C0u}};
    std::vector<EngineBlock> blocks_;
    std::vector<uint32_t> frees_;   // EngineMemory::Free and FreeHeap, in order
    std::vector<uint32_t> prints_;  // EngineDebug::Print's formats
    std::vector<uint32_t> requests_;  // the sizes asked of the engine allocators

private:
    void BindBlocks(uint32_t allocator, bool physical) {
        fakes_.BindBody(allocator, [this, physical](PPCContext& ctx, uint8_t*) {
            const uint32_t size = Low(ctx.r3);
            requests_.push_back(size);
            ctx.r3 = Allocate(size, physical);
        });
    }
    uint32_t Allocate(uint32_t size, bool physical) {
        const uint32_t n = allocations_++;
        if (refused_.count(n) != 0) return 0;
        uint32_t data;
        if (const auto it = placed_.find(n); it != placed_.end()) {
            data = it->second;
        } else {
            const uint64_t bytes = engine_memory::kPrefix + ((uint64_t{size} + 15) & ~uint64_t{15});
            if (bytes > uint64_t{kBlockArena} + kBlockArenaBytes - next_) return 0;
            data = next_ + engine_memory::kPrefix;
            next_ += static_cast<uint32_t>(bytes);
        }
        const uint32_t header = data - engine_memory::kPrefix;
        image_.Write<uint32_t>(header + engine_memory::kTag, engine_memory::kBlockTag);
        image_.Write<uint32_t>(header + engine_memory::kKind,
                               physical ? engine_memory::kKindPhysical : engine_memory::kKindPages);
        image_.Write<uint32_t>(header + engine_memory::kPassesToWait, 0);
        image_.Write<uint32_t>(header + engine_memory::kReleaseAttributes, 0);
        blocks_.push_back({data, size, physical});
        return data;
    }

    mutable std::map<uint64_t, uint64_t> owned_;  // block starts to ends, rebuilt when blocks are added
    mutable size_t owned_blocks_ = ~size_t{0};
    uint32_t next_ = kBlockArena;
    uint32_t allocations_ = 0;
    std::set<uint32_t> refused_;
    std::map<uint32_t, uint32_t> placed_;
};

// The same world on the plausible set.
class PlausibleModelWorld : public ModelWorld {
protected:
    PlausibleModelWorld() : ModelWorld(ConstantSet::kPlausible) {}
};

}  // namespace engine_models_test

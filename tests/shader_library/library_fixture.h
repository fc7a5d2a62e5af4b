// A guest world for the shader library: a load arena, resource sizes by id,
// and every call the library makes faked with a log of its arguments in order
// (the archive's requests, the allocations, the platform's shader header
// reader, set-ups and bindings). Native heap off; the title's memcpy native.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <vector>

#include "c_runtime/flags.h"
#include "memory/flags.h"
#include "qel_pch.h"
#include "records/shader_library.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/platform_call_log.h"
#include "support/scoped_switch.h"

namespace shader_library_test {

namespace sl = shader_library;
using test_support::kScratch;
using test_support::PlatformCall;

inline constexpr uint32_t kArena = kScratch + 0x100000;
inline constexpr uint32_t kPairs = kScratch + 0x10000;         // pair records from operator new, 16 apart
inline constexpr uint32_t kObjects = kScratch + 0x2000000;     // objects from AllocVirtual, 0x1000 apart
inline constexpr uint32_t kMicrocodes = kScratch + 0x3000000;  // microcode from AllocPhysical, 0x1000 apart

// The test's own resource format, which the fake header reader understands:
// +0 object size, +4 microcode offset in the resource, +8 microcode size.
inline constexpr uint32_t kResObjectSize = 0, kResMicrocodeOffset = 4, kResMicrocodeSize = 8;

inline uint32_t Reg(const PPCContext& ctx, int n) {
    const uint64_t regs[] = {ctx.r3, ctx.r4, ctx.r5, ctx.r6, ctx.r7, ctx.r8, ctx.r9, ctx.r10};
    return static_cast<uint32_t>(regs[n]);
}

class LibraryWorld : public testing::Test {
protected:
    LibraryWorld() {
        image_.Write<uint32_t>(sl::kArenaBase, kArena);
        image_.Write<uint32_t>(sl::kArenaSize, 0xC80000);
        fakes_.BindBody(sl::kResourceSize, log_.Recording(sl::kResourceSize, 1, 0, [this](PPCContext& ctx, uint8_t*) {
            ctx.r3 = SizeOf(Reg(ctx, 0));
        }));
        fakes_.BindBody(sl::kResourceById, log_.Recording(sl::kResourceById, 6));
        fakes_.BindBody(sl::kOperatorNew, log_.Recording(sl::kOperatorNew, 1, 0, [this](PPCContext& ctx, uint8_t*) {
            ctx.r3 = refuse_new_ ? 0 : next_pair_;
            if (!refuse_new_) next_pair_ += 16;
        }));
        fakes_.BindBody(sl::kOperatorDelete, log_.Recording(sl::kOperatorDelete, 1));
        fakes_.BindBody(sl::kRegisterTables, log_.Recording(sl::kRegisterTables, 2));
        fakes_.BindBody(sl::kAllocVirtual, log_.Recording(sl::kAllocVirtual, 1, 0, [this](PPCContext& ctx, uint8_t*) {
            ctx.r3 = Answer(refuse_virtual_, next_object_);
        }));
        fakes_.BindBody(sl::kAllocPhysical, log_.Recording(sl::kAllocPhysical, 5, 0, [this](PPCContext& ctx, uint8_t*) {
            ctx.r3 = Answer(refuse_physical_, next_microcode_);
        }));
        // The header reader: the record as the platform fills it, from the
        // test's resource format; the header's own address is logged too.
        fakes_.BindBody(sl::kReadHeader, log_.Recording(sl::kReadHeader, 2, 0, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t data = Reg(ctx, 0), header = Reg(ctx, 1);
            image_.Write<uint32_t>(header + sl::kHeaderData, data);
            image_.Write<uint32_t>(header + sl::kHeaderObjectSize, image_.Read<uint32_t>(data + kResObjectSize));
            image_.Write<uint32_t>(header + sl::kHeaderMicrocode,
                                   data + image_.Read<uint32_t>(data + kResMicrocodeOffset));
            image_.Write<uint32_t>(header + sl::kHeaderMicrocodeSize, image_.Read<uint32_t>(data + kResMicrocodeSize));
            if (on_header_) on_header_(data);
        }));
        for (uint32_t set_up : {sl::kVertexSetUp, sl::kPixelSetUp}) {
            fakes_.BindBody(set_up, log_.Recording(set_up, 3, 0, [this, set_up](PPCContext& ctx, uint8_t*) {
                // What the set-up was handed in the header, as it saw it.
                const uint32_t header = Reg(ctx, 2);
                std::vector<uint32_t> words;
                for (uint32_t at = 0; at < sl::kHeaderSize; at += 4)
                    words.push_back(image_.Read<uint32_t>(header + at));
                headers_seen_[set_up].push_back(words);
            }));
        }
        for (uint32_t bind : {sl::kVertexBind, sl::kPixelBind}) fakes_.BindBody(bind, log_.Recording(bind, 2));
        fakes_.BindBody(sl::kMemcpy, [](PPCContext& ctx, uint8_t* base) {
            for (uint32_t i = 0; i < Reg(ctx, 2); ++i) base[Reg(ctx, 0) + i] = base[Reg(ctx, 1) + i];
        });
    }

    uint8_t* base() const { return image_.base(); }

    // Runs a guest function with the arguments in r3 onwards.
    void Run(PPCFunc* function, std::initializer_list<uint32_t> args = {}) {
        PPCContext ctx = test_support::MakeContext();
        int i = 0;
        for (uint32_t a : args) ctx.gpr(3 + i++) = a;
        function(ctx, base());
    }

    uint32_t SizeOf(uint32_t id) const {
        const auto it = sizes_.find(id);
        return it != sizes_.end() ? it->second : 0x40 + 4 * (id % 13);
    }

    // A resource of the test's format at `at`: the object size, and
    // microcode of `size` bytes at `offset`, filled with a pattern.
    void PlaceResource(uint32_t at, uint32_t object_size, uint32_t offset, uint32_t size, uint8_t seed) {
        image_.Write<uint32_t>(at + kResObjectSize, object_size);
        image_.Write<uint32_t>(at + kResMicrocodeOffset, offset);
        image_.Write<uint32_t>(at + kResMicrocodeSize, size);
        for (uint32_t i = 0; i < size && i < 0x1000; ++i)
            image_.Write<uint8_t>(at + offset + i, static_cast<uint8_t>(seed + 3 * i));
    }
    // A pair record as LoadPair leaves it.
    uint32_t PlacePair(uint32_t vertex_data, uint32_t pixel_data, uint32_t slot) {
        const uint32_t pair = kPairs + 0x800;
        image_.Write<uint32_t>(pair + sl::kPairVertexData, vertex_data);
        image_.Write<uint32_t>(pair + sl::kPairPixelData, pixel_data);
        image_.Write<uint32_t>(pair + sl::kPairSlot, slot);
        return pair;
    }

    uint32_t VertexWord(uint32_t slot) const { return image_.Read<uint32_t>(sl::kVertexTable + 4 * slot); }
    uint32_t PixelWord(uint32_t slot) const { return image_.Read<uint32_t>(sl::kPixelTable + 4 * slot); }

    std::vector<uint32_t> Order() const {
        std::vector<uint32_t> out;
        for (const PlatformCall& call : log_.Calls()) out.push_back(call.address);
        return out;
    }

    test_support::GuestImage image_;
    test_support::ScopedSwitch heap_off_{FLAGS_native_heap_storage_(), false};
    test_support::ScopedSwitch memcpy_native_{FLAGS_native_memcpy_storage_(), true};
    test_support::FakeCallees fakes_{image_};
    test_support::PlatformCallLog log_;
    std::map<uint32_t, uint32_t> sizes_;  // ids whose size is not the default
    bool refuse_new_ = false;
    // Refuse the n-th allocation of a kind (counting from 0), or none (-1).
    int refuse_virtual_ = -1, refuse_physical_ = -1;
    std::function<void(uint32_t)> on_header_;
    std::map<uint32_t, std::vector<std::vector<uint32_t>>> headers_seen_;

private:
    uint32_t Answer(int& refuse, uint32_t& next) {
        const int n = refuse--;
        if (n == 0) return 0;
        const uint32_t out = next;
        next += 0x1000;
        return out;
    }
    uint32_t next_pair_ = kPairs;
    uint32_t next_object_ = kObjects;
    uint32_t next_microcode_ = kMicrocodes;
};

}  // namespace shader_library_test

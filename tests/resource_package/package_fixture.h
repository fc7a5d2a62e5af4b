// The resource package's tests over a recorded engine memory: the header
// and data blocks come from two arenas of scratch memory (a request larger
// than its arena is refused, as an allocator would), the frees and the
// engine's diagnostic print are recorded, and the holder is built by the
// constructor over a word pattern.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "records/resource_package.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/package_file.h"

namespace resource_package_test {

namespace rp = resource_package;

inline constexpr uint32_t kAllocVirtual = 0x8258DFF0u, kAllocHeap = 0x8258E138u;
inline constexpr uint32_t kFree = 0x8258E410u, kFreeHeap = 0x8258E498u, kPrint = 0x825A1318u;
inline constexpr uint32_t kStricmp = 0x825AA100u;
inline constexpr uint32_t kHolder = test_support::kScratch + 0x100;
inline constexpr uint32_t kFile = test_support::kScratch + 0x1000;
inline constexpr uint32_t kHeaderArena = test_support::kScratch + 0x20000;
inline constexpr uint32_t kHeaderArenaBytes = 0x23000;
inline constexpr uint32_t kDataArena = test_support::kScratch + 0x43000;  // page-aligned, with bits above 12 set
inline constexpr uint32_t kDataArenaBytes = 0x40000;
inline constexpr uint32_t kName = test_support::kScratch + 0x800;

inline uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

class PackageTest : public testing::Test {
protected:
    PackageTest() {
        fakes_.BindBody(kAllocVirtual, [this](PPCContext& ctx, uint8_t*) {
            const bool given = !refuse_header_ && Low(ctx.r3) <= kHeaderArenaBytes;
            header_given_ = given ? Low(ctx.r3) : 0;
            ctx.r3 = given ? kHeaderArena : 0;
        });
        fakes_.BindBody(kAllocHeap, [this](PPCContext& ctx, uint8_t*) {
            const bool given = !refuse_data_ && Low(ctx.r3) <= kDataArenaBytes;
            data_given_ = given ? Low(ctx.r3) : 0;
            ctx.r3 = given ? kDataArena : 0;
        });
        fakes_.BindBody(kFree);
        fakes_.BindBody(kFreeHeap);
        fakes_.BindBody(kPrint);
        for (uint32_t offset = 0; offset < 28; offset += 4) image_.Write<uint32_t>(kHolder + offset, 0xC0C0C0C0u);
        Run(&sub_82596E68, kHolder);
    }

    // Makes a call on r3 to r5 and answers r3; the stack pointer and a
    // non-volatile register must come back as they went.
    template <typename Call>
    uint32_t RunChecked(const Call& call, uint32_t r3, uint32_t r4, uint32_t r5) {
        PPCContext ctx = test_support::MakeContext();
        const uint64_t r1 = ctx.r1;
        ctx.r3 = r3;
        ctx.r4 = r4;
        ctx.r5 = r5;
        ctx.r31 = 0x31313131u;
        call(ctx);
        EXPECT_EQ(ctx.r1, r1);
        EXPECT_EQ(ctx.r31, 0x31313131u) << "a non-volatile register came back changed";
        return Low(ctx.r3);
    }
    uint32_t Run(PPCFunc* function, uint32_t r3, uint32_t r4 = 0, uint32_t r5 = 0) {
        return RunChecked([&](PPCContext& ctx) { function(ctx, image_.base()); }, r3, r4, r5);
    }
    uint32_t Load(uint32_t holder = kHolder, uint32_t file = kFile) { return Run(&sub_82596F68, holder, file); }
    uint32_t Find(const std::string& name, uint32_t holder = kHolder) {
        image_.WriteText(kName, name);
        return Run(&sub_82596E88, holder, kName);
    }
    uint32_t Count(uint32_t holder = kHolder) { return Run(&sub_82596F20, holder); }
    uint32_t NameAt(uint32_t index, uint32_t holder = kHolder) { return Run(&sub_82596F40, holder, index); }
    uint32_t ResourceAt(uint32_t index, uint32_t holder = kHolder) { return Run(&sub_82597118, holder, index); }

    uint32_t Holder(uint32_t field, uint32_t holder = kHolder) const { return image_.Read<uint32_t>(holder + field); }
    std::vector<uint32_t> HolderWords(uint32_t holder = kHolder) const {
        std::vector<uint32_t> words;
        for (uint32_t offset = 0; offset < rp::kHolderSize; offset += 4) words.push_back(Holder(offset, holder));
        return words;
    }
    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }
    std::string Text(uint32_t address) const {
        std::string text;
        for (char c; (c = static_cast<char>(image_.Read<uint8_t>(address))) != 0; ++address) text += c;
        return text;
    }

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    bool refuse_header_ = false;
    bool refuse_data_ = false;
    uint32_t header_given_ = 0;  // the bytes of the last header block given, 0 when refused
    uint32_t data_given_ = 0;
};

}  // namespace resource_package_test

// A guest world for the primitive drawer: the title's shader table, strings
// and element array, operator new and free faked (native heap off), and every
// device call the drawer makes faked with a log of what it was asked, in order.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "c_runtime/flags.h"
#include "memory/flags.h"
#include "model_animation/flags.h"
#include "qel_pch.h"
#include "records/primitive_drawer.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"

namespace primitive_drawer_test {

namespace pd = primitive_drawer;
using test_support::kScratch;

// Guest addresses of the calls the drawer makes.
inline constexpr uint32_t kOperatorNew = 0x825A6880u;
inline constexpr uint32_t kFree = 0x825A9B58u;
inline constexpr uint32_t kCompileShader = 0x822B8F10u;
inline constexpr uint32_t kCreateDeclaration = 0x822A8980u;
inline constexpr uint32_t kCreateVertexShader = 0x822AA018u;
inline constexpr uint32_t kCreatePixelShader = 0x822A9EE8u;
inline constexpr uint32_t kBindVertexShader = 0x822A8958u;
inline constexpr uint32_t kBindPixelShader = 0x822A8618u;
inline constexpr uint32_t kBindDeclaration = 0x822A8960u;
inline constexpr uint32_t kBeginVertices = 0x825BD8F0u;
inline constexpr uint32_t kBeginIndexedVertices = 0x825BDDC0u;
inline constexpr uint32_t kEndVertices = 0x825BDDA0u;
inline constexpr uint32_t kRelease = 0x822A67B0u;
inline constexpr uint32_t kMemcpy = 0x825A7410u;

// The compiler's buffer objects: one table, slot 2 release, slot 3 data.
inline constexpr uint32_t kFakeCode = 0x825E0000u;
inline constexpr uint32_t kBufferReleaseFake = kFakeCode;
inline constexpr uint32_t kBufferDataFake = kFakeCode + 0x10;
inline constexpr uint32_t kBufferTable = kScratch + 0x100;
inline constexpr uint32_t kBuffers = kScratch + 0x200;  // 16 bytes each: table, data address
inline constexpr uint32_t kBufferData = kScratch + 0x4000;

inline constexpr uint32_t kDrawer = kScratch + 0x10000;
inline constexpr uint32_t kCells = kScratch + 0x11000;  // cells from operator new, 16 apart
inline constexpr uint32_t kDevice = kScratch + 0x20000;
inline constexpr uint32_t kSource = kScratch + 0x30000;
inline constexpr uint32_t kIndexSource = kScratch + 0x38000;
inline constexpr uint32_t kArea = kScratch + 0x40000;
inline constexpr uint32_t kIndexArea = kScratch + 0x48000;
inline constexpr uint32_t kDeclaration = 0x0DEC1A00u;

// What the title's image holds: sources and lengths that differ per entry.
inline constexpr uint32_t SourceOf(uint32_t entry) { return 0x82500000u + 0x300 * entry; }
inline constexpr uint32_t LengthOf(uint32_t entry) { return 0x111 + 7 * entry; }
// What the fake creation answers for a buffer's data address.
inline constexpr uint32_t ShaderFor(uint32_t data) { return data ^ 0x5A000000u; }

struct DeviceCall {
    uint32_t address;
    std::vector<uint32_t> args;
};

inline uint32_t Reg(const PPCContext& ctx, int n) {
    const uint64_t regs[] = {ctx.r3, ctx.r4, ctx.r5, ctx.r6, ctx.r7, ctx.r8, ctx.r9, ctx.r10};
    return static_cast<uint32_t>(regs[n]);
}

class DrawerWorld : public testing::Test {
protected:
    DrawerWorld() {
        for (uint32_t e = 0; e < pd::kVertexShaders + pd::kPixelShaders; ++e) {
            const uint32_t entry = pd::kVertexEntries + pd::kEntrySize * e;
            image_.Write<uint32_t>(entry + pd::kEntrySource, SourceOf(e));
            image_.Write<uint32_t>(entry + pd::kEntryLength, LengthOf(e));
        }
        image_.Write<uint32_t>(kBufferTable + 8, kBufferReleaseFake);
        image_.Write<uint32_t>(kBufferTable + 12, kBufferDataFake);
        fakes_.BindBody(kOperatorNew, [this](PPCContext& ctx, uint8_t*) {
            Log(kOperatorNew, ctx, 1);
            ctx.r3 = refuse_new_ ? 0 : next_cell_;
            if (!refuse_new_) next_cell_ += 16;
        });
        fakes_.BindBody(kFree, [this](PPCContext& ctx, uint8_t*) { Log(kFree, ctx, 1); });
        // The title's own memcpy, which the override runs for empty copies.
        fakes_.BindBody(kMemcpy, [this](PPCContext& ctx, uint8_t* base) {
            for (uint32_t i = 0; i < Reg(ctx, 2); ++i) base[Reg(ctx, 0) + i] = base[Reg(ctx, 1) + i];
        });
        for (uint32_t address : {kBindVertexShader, kBindPixelShader, kBindDeclaration}) Record(address, 2);
        Record(kRelease, 1);
        Record(kEndVertices, 1);
        fakes_.BindBody(kCreateDeclaration, [this](PPCContext& ctx, uint8_t*) {
            Log(kCreateDeclaration, ctx, 1);
            ctx.r3 = kDeclaration;
        });
        for (uint32_t create : {kCreateVertexShader, kCreatePixelShader}) {
            fakes_.BindBody(create, [this, create](PPCContext& ctx, uint8_t*) {
                Log(create, ctx, 1);
                ctx.r3 = ShaderFor(Reg(ctx, 0));
            });
        }
        fakes_.BindBody(kCompileShader, [this](PPCContext& ctx, uint8_t* base) { Compile(ctx, base); });
        fakes_.Bind(kBufferDataFake, [this](PPCContext& ctx, uint8_t*) {
            Log(kBufferDataFake, ctx, 1);
            ctx.r3 = image_.Read<uint32_t>(Reg(ctx, 0) + 4);
        });
        fakes_.Bind(kBufferReleaseFake, [this](PPCContext& ctx, uint8_t*) { Log(kBufferReleaseFake, ctx, 1); });
        fakes_.BindBody(kBeginVertices, [this](PPCContext& ctx, uint8_t*) {
            Log(kBeginVertices, ctx, 4);
            ctx.r3 = area_;
        });
        fakes_.BindBody(kBeginIndexedVertices, [this](PPCContext& ctx, uint8_t*) {
            DeviceCall call{kBeginIndexedVertices, {}};
            for (int i = 0; i < 8; ++i) call.args.push_back(Reg(ctx, i));
            const uint32_t second = image_.Read<uint32_t>(static_cast<uint32_t>(ctx.r1) + 0x54);
            call.args.push_back(second);
            calls_.push_back(call);
            if (indexed_result_ == 0) {
                image_.Write<uint32_t>(Reg(ctx, 7), kArea);
                image_.Write<uint32_t>(second, kIndexArea);
            }
            ctx.r3 = indexed_result_;
        });
    }

    uint8_t* base() const { return image_.base(); }

    // Runs a guest function with the arguments in r3 onwards; answers r3.
    uint32_t Run(PPCFunc* function, std::initializer_list<uint32_t> args = {}) {
        PPCContext ctx = test_support::MakeContext();
        uint64_t* regs[] = {&ctx.r3, &ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7, &ctx.r8, &ctx.r9, &ctx.r10};
        int i = 0;
        for (uint32_t a : args) *regs[i++] = a;
        function(ctx, base());
        last_ = ctx;
        return static_cast<uint32_t>(ctx.r3);
    }

    // A drawer as its constructor leaves it, with a declaration in its cell.
    void PlaceDrawer(uint32_t declaration) {
        image_.Write<uint32_t>(kDrawer + pd::kVtable, pd::kTable);
        image_.Write<uint32_t>(kDrawer + pd::kCell, kCells);
        image_.Write<uint32_t>(kCells, declaration);
    }

    std::vector<DeviceCall> CallsTo(uint32_t address) const {
        std::vector<DeviceCall> out;
        for (const DeviceCall& call : calls_)
            if (call.address == address) out.push_back(call);
        return out;
    }
    std::vector<uint32_t> Order() const {
        std::vector<uint32_t> out;
        for (const DeviceCall& call : calls_) out.push_back(call.address);
        return out;
    }

    test_support::GuestImage image_;
    test_support::ScopedSwitch heap_off_{FLAGS_native_heap_storage_(), false};
    test_support::ScopedSwitch memcpy_native_{FLAGS_native_memcpy_storage_(), true};
    test_support::FakeCallees fakes_{image_};
    std::vector<DeviceCall> calls_;
    uint32_t next_cell_ = kCells;
    bool refuse_new_ = false;
    uint32_t area_ = kArea;
    uint32_t indexed_result_ = 0;
    // Per compilation, in order: the status and whether buffers come back.
    struct Compilation {
        int32_t status = 0;
        bool code = true;
        bool errors = false;
    };
    std::vector<Compilation> compilations_;
    PPCContext last_{};

private:
    void Log(uint32_t address, const PPCContext& ctx, int count) {
        DeviceCall call{address, {}};
        for (int i = 0; i < count; ++i) call.args.push_back(Reg(ctx, i));
        calls_.push_back(call);
    }
    void Record(uint32_t address, int count) {
        fakes_.BindBody(address, [this, address, count](PPCContext& ctx, uint8_t*) { Log(address, ctx, count); });
    }
    // The compiler: the call's eight register arguments and its ninth and
    // tenth from the parameter area; buffer objects n (code) and 8 + n
    // (errors) written to the out-words the call names.
    void Compile(PPCContext& ctx, uint8_t*) {
        const uint32_t n = compiled_++;
        DeviceCall call{kCompileShader, {}};
        for (int i = 0; i < 8; ++i) call.args.push_back(Reg(ctx, i));
        const uint32_t sp = static_cast<uint32_t>(ctx.r1);
        call.args.push_back(image_.Read<uint32_t>(sp + 0x54));
        call.args.push_back(image_.Read<uint32_t>(sp + 0x5C));
        calls_.push_back(call);
        const Compilation c = n < compilations_.size() ? compilations_[n] : Compilation{};
        if (c.code) image_.Write<uint32_t>(Reg(ctx, 7), Buffer(n));
        if (c.errors) image_.Write<uint32_t>(call.args[8], Buffer(8 + n));
        ctx.r3 = static_cast<uint32_t>(c.status);
    }

public:
    uint32_t Buffer(uint32_t n) {
        const uint32_t object = kBuffers + 16 * n;
        image_.Write<uint32_t>(object, kBufferTable);
        image_.Write<uint32_t>(object + 4, kBufferData + 0x100 * n);
        return object;
    }

private:
    uint32_t compiled_ = 0;
};

}  // namespace primitive_drawer_test

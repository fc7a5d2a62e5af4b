/*
 * Builds the guest world the kind-5 tests run in and records the calls the tested code makes. The
 * constructor binds the fakes and writes the words that code reads: the vectors' class table, the
 * scene's address and a model number. The plain fakes leave only an entry in the shared log; the
 * override and paint walks also push their arguments to `blocks` and `paints`, through lambdas
 * that hold `this`, so a world must stay at its address once built. Construct starts a test from a
 * new object with all three records empty.
 */
#include "kind5_fixture.h"

#include <fmt/format.h>

#include <ostream>

namespace test_support::pool_a::kind5 {

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }
uint32_t High(uint64_t reg) { return static_cast<uint32_t>(reg >> 32); }

}  // namespace

std::ostream& operator<<(std::ostream& out, const NodeBlockCall& c) {
    return out << fmt::format("{{model {:08X} flags {} {} {} {} {} {} F1 {:08X} F2 {:08X} selector {} id {} kind {} "
                              "lr {:08X}}}",
                              c.model, c.flags[0], c.flags[1], c.flags[2], c.flags[3], c.flags[4], c.flags[5], c.f1,
                              c.f2, c.selector, c.id_key, c.kind_key, c.lr);
}

std::ostream& operator<<(std::ostream& out, const PaintCall& c) {
    out << fmt::format("{{model {:08X}", c.model);
    for (uint64_t s : c.slots) out << fmt::format(" {:016X}", s);
    return out << fmt::format(" lr {:08X}}}", c.lr);
}

Kind5World::Kind5World(ConstantSet set, uint32_t mode) : w{{.constants = set, .mode = mode}} {
    w.s.Fake(kModelLoad, [](PPCContext& ctx, uint8_t* base) {
        PPC_STORE_U32(Low(ctx.r3) + kBuiltMark, PPC_LOAD_U32(Low(ctx.r4)));
    });
    for (uint32_t a : {kModelUnload, kModelConstruct, kModelDestruct, kApplyColourTable, kOperatorDelete,
                       f::kPackageConstruct, f::kPackageLoad, f::kPackageRelease, f::kPackageDestruct,
                       f::kVectorDestruct, f::kSetEntryWords144})
        w.s.Fake(a);
    w.s.Fake(f::kVectorConstruct, [](PPCContext& ctx, uint8_t* base) { PPC_STORE_U32(Low(ctx.r3), kVectorTable); });
    // Each slot gets an address of its own, so a call through a wrong slot cannot pass for one of
    // the two set below.
    for (uint32_t slot = 0; slot < 6; ++slot) w.Put(kVectorTable + 4 * slot, 0x820D9520u + 4 * slot);
    w.Put(kVectorTable + 4 * f::kVectorEmptySlot, kVectorEmpty);
    w.Put(kVectorTable + 4 * f::kVectorBindSlot, kVectorBind);
    w.s.FakeUnlisted(kVectorEmpty);
    w.s.FakeUnlisted(kVectorBind);
    // The walks by value: the flags in r4 .. r6, the override's F1 and F2
    // at its +48 (the caller's r1 + 96), selector and keys in slots 12 to 14.
    w.s.Fake(f::kApplyNodeBlock, [this](PPCContext& ctx, uint8_t* base) {
        const uint32_t r1 = Low(ctx.r1);
        NodeBlockCall c{};
        c.model = Low(ctx.r3);
        // Each register carries two flag words, the high half first: r4 = 1 reads as 0, 1.
        c.flags = {High(ctx.r4), Low(ctx.r4), High(ctx.r5), Low(ctx.r5), High(ctx.r6), Low(ctx.r6)};
        c.f1 = PPC_LOAD_U32(r1 + 96);
        c.f2 = PPC_LOAD_U32(r1 + 100);
        // Slot n starts at r1 + 16 + 8n and a 32-bit value sits in its low word, so slot 12 is
        // read at 16 + 96 + 4 = 116.
        c.selector = static_cast<int32_t>(PPC_LOAD_U32(r1 + 116));
        c.id_key = static_cast<int32_t>(PPC_LOAD_U32(r1 + 124));
        c.kind_key = static_cast<int32_t>(PPC_LOAD_U32(r1 + 132));
        c.lr = Low(ctx.lr);
        blocks.push_back(c);
    });
    w.s.Fake(f::kPaintEntriesBase, [this](PPCContext& ctx, uint8_t*) {
        paints.push_back({Low(ctx.r3), {ctx.r4, ctx.r5, ctx.r6, ctx.r7, ctx.r8, ctx.r9}, Low(ctx.lr)});
    });
    Put(sc::global::kScene, kSceneRecord);
    SetModelNumber(5);
}

void Kind5World::SetModelNumber(uint32_t n, uint32_t object) const {
    Put(object + pa::head::kKindZero, kKindZero);
    Put(kKindZero + pa::head::kParamsLong + model_params::kModelNumber, n);
}

void Kind5World::Construct(uint32_t object) {
    for (uint32_t i = 0; i < 3; ++i) Put(kList + 4 * i, 0);
    Run(f::kConstruct, object, kList);
    // Must follow the constructor, whose reset clears the object's pointer to the kind-0 object.
    SetModelNumber(5, object);
    w.s.log.Clear();
    blocks.clear();
    paints.clear();
}

std::string Kind5World::FirstDifference(const GuestImage& want, uint32_t at, uint32_t bytes) const {
    for (uint32_t i = 0; i < bytes; ++i) {
        const auto got = w.s.image.Read<uint8_t>(at + i), expected = want.Read<uint8_t>(at + i);
        if (got != expected) return fmt::format("+{}: {:02X} against {:02X}", i, got, expected);
    }
    return "";
}

}  // namespace test_support::pool_a::kind5

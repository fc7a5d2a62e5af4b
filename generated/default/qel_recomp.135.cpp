// Translated functions: creation, load requests and destruction of the data
// tables. One heap block holds all twelve resources back to back.
#include <array>

#include <fmt/format.h>

#include "data_tables/table_checks.h"
#include "qel_pch.h"
#include "records/data_tables.h"
#include "records/guest_call.h"

namespace {

using namespace data_tables;
using game_core::R3;

constexpr uint32_t kFrameSize = 112;
constexpr uint64_t kLargestBlock = 0xFFFFFFFFull;

struct Resource {
    uint32_t id;
    uint32_t field;     // its pointer in the object
    uint32_t callback;  // its load callback
    bool user_is_object;  // else the user word is the destination
};

// The twelve resources in block and request order: 94, 84, the eight 56-byte
// tables (ids from the title's table), 95, 96.
std::array<Resource, kResourceCount> Resources(uint8_t* base) {
    std::array<Resource, kResourceCount> out{};
    out[0] = {kItemsId, kItems, kOnItemsLoaded, true};
    out[1] = {kResource84Id, kResource84, kOnLoaded84, true};
    for (uint32_t t = 0; t < kTable56Count; ++t)
        out[2 + t] = {PPC_LOAD_U32(kTable56Ids + 4 * t), kTables56 + 4 * t, kOn56Loaded, false};
    out[10] = {kTable20Id, kTable20, kOn20Loaded, false};
    out[11] = {kTable40Id, kTable40, kOn40Loaded, false};
    return out;
}

uint32_t OperatorNew(PPCContext& __restrict ctx, uint8_t* base, uint32_t size, uint32_t site) {
    ctx.r3 = size;
    ctx.lr = site + 4;
    sub_825A6880(ctx, base);
    return R3(ctx);
}

void OperatorDelete(PPCContext& __restrict ctx, uint8_t* base, uint32_t block, uint32_t site) {
    ctx.r3 = block;
    ctx.lr = site + 4;
    sub_825A70E8(ctx, base);
}

uint32_t ResourceSize(PPCContext& __restrict ctx, uint8_t* base, uint32_t id) {
    ctx.r3 = id;
    ctx.lr = 0x82116E70;
    PPC_CALL_UNBUILT(0x82116E6C, kResourceSize);
    return R3(ctx);
}

// Allocates the block for `total` bytes of resources; every refusal stops.
uint32_t AllocateBlock(PPCContext& __restrict ctx, uint8_t* base, uint64_t total) {
    // qel-fix: the sizes are summed in 64 bits and the block is refused when
    // it cannot be one guest block; the title's 32-bit sum would wrap.
    const uint64_t size = total;
    if (size > kLargestBlock)
        StopCreation(fmt::format("the twelve resources measure {} bytes, more than one guest block can hold", total));
    // The block is exactly the total: the archive cuts an uncompressed read
    // to the resource's own size, so the sector padding never lands past it.
    const uint32_t block = OperatorNew(ctx, base, static_cast<uint32_t>(size), 0x82116E18);
    // qel-fix: a refused block stops the program; the title would measure
    // and allocate again without end.
    if (block == 0) StopCreation(fmt::format("operator new refused a block of {} bytes", size));
    if (static_cast<uint64_t>(block) + size > kWindowTop)
        StopCreation(fmt::format("the block at 0x{:08X} of {} bytes runs past the top of guest memory", block, size));
    return block;
}

}  // namespace

// DataTables::Create (0x82116DB0): the object in the pointer word and one
// block for the twelve resources, placed by a measuring pass and a placing pass.
PPC_FUNC_IMPL(__imp__sub_82116DB0) {
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, kFrameSize);
    const uint32_t object = OperatorNew(ctx, base, kObjectSize, 0x82116DD0);
    // qel-fix: with no object the title would write its fields at address 0.
    if (object == 0) StopCreation("operator new refused the 64-byte object");
    PPC_STORE_U32(kTablesWord, object);
    PPC_STORE_U32(object + kBlock, 0);
    PPC_STORE_U32(object + kPending, 0);
    PPC_STORE_U32(object + kItemCount, 0);

    const std::array<Resource, kResourceCount> resources = Resources(base);
    uint64_t total = 0;
    while (PPC_LOAD_U32(object + kBlock) == 0) {
        const uint64_t measured = total;
        uint32_t block = 0;
        if (measured != 0) {
            block = AllocateBlock(ctx, base, measured);
            PPC_STORE_U32(object + kBlock, block);
        }
        PPC_STORE_U32(object + kPending, 0);
        total = 0;
        uint64_t cursor = block;
        for (const Resource& resource : resources) {
            PPC_STORE_U32(object + kPending, PPC_LOAD_U32(object + kPending) + 1);
            PPC_STORE_U32(object + resource.field, static_cast<uint32_t>(cursor));
            total += ResourceSize(ctx, base, resource.id);
            cursor = block != 0 ? block + total : 0;
        }
        // qel-fix: with a total of 0 no block is ever placed and the title
        // measures again without end; it stops with an error line instead.
        if (block == 0 && total == 0) StopCreation("the twelve resources measure 0 bytes; no block can be placed");
        if (block != 0 && total != measured)
            StopCreation(fmt::format("the resources measured {} bytes, then {} bytes while being placed", measured,
                                     total));
    }
    game_core::PopSaved(ctx, frame);
}

// DataTables::RequestLoads (0x82117240): twelve requests, each ticket kept in +0.
PPC_FUNC_IMPL(__imp__sub_82117240) {
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, kFrameSize);
    const uint32_t object = PPC_LOAD_U32(kTablesWord);
    uint32_t site = 0x82117270;
    for (const Resource& resource : Resources(base)) {
        const uint32_t destination = PPC_LOAD_U32(object + resource.field);
        ctx.r3 = resource.id;
        ctx.r4 = destination;
        ctx.r5 = resource.callback;
        ctx.r6 = resource.user_is_object ? object : destination;
        ctx.r7 = 0;
        ctx.r8 = 0;
        ctx.lr = site + 4;
        PPC_CALL_UNBUILT(site, kResourceById);
        PPC_STORE_U32(object + kTicket, static_cast<uint32_t>(ctx.r3));
        site += 0x20;
    }
    game_core::PopSaved(ctx, frame);
}

// DataTables::Destroy (0x82116FB0): the block, then the object; the pointer
// word keeps its value.
PPC_FUNC_IMPL(__imp__sub_82116FB0) {
    const uint32_t object = PPC_LOAD_U32(kTablesWord);
    // qel-fix: with no object (never created) there is nothing to free; the
    // title would read the block word at address 12.
    if (object == 0) return;
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, kFrameSize);
    OperatorDelete(ctx, base, PPC_LOAD_U32(object + kBlock), 0x82116FC8);
    OperatorDelete(ctx, base, object, 0x82116FD0);
    game_core::PopSaved(ctx, frame);
}

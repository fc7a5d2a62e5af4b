// Translated functions: the save slot table, the creation of the save-data
// blocks and the options record's defaults.
#include "qel_pch.h"

#include "base/log.h"
#include "records/guest_call.h"
#include "records/guest_heap.h"
#include "records/rank_table.h"
#include "records/save_data.h"

using namespace game_core;

namespace {

uint32_t Allocate(PPCContext& ctx, uint8_t* base, uint32_t size, uint32_t site) {
    ctx.r3 = size;
    ctx.lr = site + 4;
    sub_825A6880(ctx, base);
    return R3(ctx);
}

void Call(PPCContext& ctx, uint8_t* base, PPCFunc* function, uint32_t r3, uint32_t site) {
    ctx.r3 = r3;
    ctx.lr = site + 4;
    function(ctx, base);
}

}  // namespace

// SaveData::Of (0x82105620): r3 = slot n; r3 = its block pointer.
PPC_FUNC_IMPL(__imp__sub_82105620) { ctx.r3 = PPC_LOAD_U32(save_slots::kTable + 4 * R3(ctx)); }

// SaveData::Second (0x82105678): r3 = slot 1's block pointer.
PPC_FUNC_IMPL(__imp__sub_82105678) { ctx.r3 = PPC_LOAD_U32(save_slots::kSecond); }

// SaveData::InitTimes (0x821056C0): r3 = record + 48; the 25 time pairs =
// {the title's constant, 0}.
PPC_FUNC_IMPL(__imp__sub_821056C0) {
    using namespace save_record;
    const uint32_t times = R3(ctx);
    const uint32_t t = PPC_LOAD_U32(save_slots::kTimeConstant);  // copied raw
    auto pair = [&](uint32_t at) {
        PPC_STORE_U32(at, t);
        PPC_STORE_U32(at + 4, 0);
    };
    pair(times + kTimeSingle);
    for (uint32_t k = 0; k < kTimeRowCount; ++k) pair(times + kTimeRow + kTimeRowStride * k);
    for (uint32_t k = 0; k < kTimeRunCount; ++k) pair(times + kTimeRun + 8 * k);
}

// SaveOptions::DefaultControls (0x821058A8): r3 = table; the 15 default
// words; r3 unchanged.
PPC_FUNC_IMPL(__imp__sub_821058A8) {
    const uint32_t table = R3(ctx);
    for (uint32_t i = 0; i < save_options::kControlWords; ++i) PPC_STORE_U32(table + 4 * i, save_options::kDefaultControls[i]);
}

// SaveOptions::Init (0x82105940): r3 = options record; the defaults.
PPC_FUNC_IMPL(__imp__sub_82105940) {
    using namespace save_options;
    const uint32_t options = R3(ctx);
    PushFrame(ctx, base, 96);
    for (uint32_t i = 0; i < 6; ++i) PPC_STORE_U32(options + kOnes + 4 * i, 1);
    PPC_STORE_U32(options + kTwo, 2);
    PPC_STORE_U8(options + kLevelA, 15);
    PPC_STORE_U8(options + kLevelB, 15);
    PPC_STORE_U32(options + kWord32, 0);
    for (uint32_t i = 0; i < 6; ++i) PPC_STORE_U8(options + kBytes36 + i, 0);
    uint32_t site = 0x82105990;
    for (uint32_t controls : kControls) {
        Call(ctx, base, &sub_821058A8, options + controls, site);
        site += 12;
    }
    PopFrame(ctx, base);
}

// SaveData::Create (0x821057C8): r3 = slot n. Makes slot n's block: the
// record's time pairs, the slot word, the rank tables, the record's new-game
// contents, the options and the sound bank holder.
PPC_FUNC_IMPL(__imp__sub_821057C8) {
    const uint32_t slot = R3(ctx);
    PushFrame(ctx, base, 112);
    const uint32_t block = Allocate(ctx, base, save_block::kSize, 0x821057E0);
    if (block != 0) Call(ctx, base, &sub_821056C0, block + save_block::kRecord + save_record::kTimes, 0x821057F0);
    PPC_STORE_U32(save_slots::kTable + 4 * slot, block);
    // qel-fix: the title goes on with the steps below on a failed
    // allocation, writing some 120 KB from guest address 0; it now stops
    // after storing 0 in the slot.
    if (block == 0) {
        base::Log(base::LogLevel::kError, "SaveData::Create: the {}-byte block of save slot {} could not be allocated",
                  save_block::kSize, slot);
        PopFrame(ctx, base);
        return;
    }
    Call(ctx, base, &sub_82105D08, block + save_block::kRankTables, 0x82105808);
    ctx.r3 = block;
    ctx.lr = 0x82105814;
    PPC_CALL_UNBUILT(0x82105810, kSaveDataInit);
    Call(ctx, base, &sub_82105940, block + save_block::kOptions, 0x82105820);
    // The sound bank holder's three words start at 0. With the native sound
    // cues switched on, their holder constructor is to take this step; that
    // constructor is not in the program yet.
    for (uint32_t w = 0; w < 12; w += 4) PPC_STORE_U32(block + save_block::kSoundBankHolder + w, 0);
    PopFrame(ctx, base);
}

// SaveData::CreatePair (0x82105740): slot 1's block of two records.
PPC_FUNC_IMPL(__imp__sub_82105740) {
    PushFrame(ctx, base, 112);
    const uint32_t block = Allocate(ctx, base, save_pair_block::kSize, 0x82105754);
    if (block != 0) {
        Call(ctx, base, &sub_821056C0, block + save_pair_block::kFirst + save_record::kTimes, 0x82105764);
        Call(ctx, base, &sub_821056C0, block + save_pair_block::kSecond + save_record::kTimes, 0x82105770);
    }
    PPC_STORE_U32(save_slots::kSecond, block);
    // qel-fix: as for slot 0, a failed allocation stops after storing 0.
    if (block == 0) {
        base::Log(base::LogLevel::kError, "SaveData::CreatePair: the {}-byte block of save slot 1 could not be allocated",
                  save_pair_block::kSize);
        PopFrame(ctx, base);
        return;
    }
    ctx.r3 = block + save_pair_block::kFirst;
    ctx.lr = 0x82105788;
    PPC_CALL_UNBUILT(0x82105784, kSaveDataInit);
    ctx.r3 = block + save_pair_block::kSecond;
    ctx.lr = 0x82105798;
    PPC_CALL_UNBUILT(0x82105794, kSaveDataInit);
    Call(ctx, base, &sub_82105940, block + save_pair_block::kOptions, 0x821057A4);
    PopFrame(ctx, base);
}

// SaveData::ReleasePair (0x82105638): frees slot 1's block, if any.
PPC_FUNC_IMPL(__imp__sub_82105638) {
    const uint32_t block = PPC_LOAD_U32(save_slots::kSecond);
    if (block == 0) return;
    PushFrame(ctx, base, 96);
    ctx.r3 = block;
    ctx.lr = 0x8210565C;
    PPC_CALL_UNBUILT(0x82105658, kFree);
    PPC_STORE_U32(save_slots::kSecond, 0);
    PopFrame(ctx, base);
}

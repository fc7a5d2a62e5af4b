// Translated function: the online layer's profile read. BeginRead clears the
// shared request block, frees what the previous read left (the results
// buffer and the 26 settings' data buffers), asks the platform for the
// results' size, takes a cleared results buffer of that size and new data
// buffers for the 26 setting records, then starts the overlapped read for
// the given user. The tick takes the result once the request ends.
#include <cstdint>

#include "guest_frames.h"
#include "online_layer_steps.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/online_layer.h"

using namespace ppc_ops;
using online_layer_steps::CallAt;
using online_layer_steps::ClearBytes;
using online_layer_steps::StoreGlobal;
namespace st = online_layer::state;
namespace pr = online_layer::profile_read;

namespace {

// r31 the user, r30 the setting record's word, r29 the record count.
inline constexpr uint32_t kFrame = 128, kSaved = 3;
inline constexpr uint32_t kSelf = pr::kBeginRead;
static_assert(High(pr::kResults) == High(pr::kResultsSize));

// The profile-settings read (r3 title 0, r4 user, r5 26, r6 the ids, r7 the
// size word, r8 the results, r9 the request block) at site.
void ReadSettings(PPCContext& ctx, uint8_t* base, uint64_t user, uint64_t results, uint64_t block,
                  uint32_t site) {
    ctx.r9 = block;
    ctx.r8 = results;
    ctx.r7 = U32(Join(Lis(pr::kResultsSize), Low(pr::kResultsSize)));       // lis r7 / addi r7,r7,27340
    ctx.r6 = U32(Join(Lis(pr::kSettingIds), Low(pr::kSettingIds)));         // lis r6 / addi r6,r6,-29024
    ctx.r5 = pr::kSettingCount;                                               // li r5,26
    ctx.r4 = user;
    ctx.r3 = 0;                                                               // li r3,0
    CallAt(ctx, base, pr::kReadSettings, site);                               // bl XUserReadProfileSettings
}

}  // namespace

// sub_82149178 OnlineProfile::BeginRead(r3 user).
PPC_FUNC_IMPL(__imp__sub_82149178) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ClearBytes(ctx, base, st::kAsyncBlock, st::kAsyncBlockBytes, kSelf + 0x24);

    ctx.r11 = Lis(pr::kResults);                                              // lis r11,-32148
    ctx.r3 = PPC_LOAD_U32(Join(ctx.r11, Low(pr::kResults)));                  // lwz r3,27344(r11)
    if (U32(ctx.r3) != 0) {                                                   // cmplwi cr6,r3,0; beq cr6,fresh
        CallAt(ctx, base, pr::kFree, kSelf + 0x34);                           // bl free
        // The two pointers stay as they were; the next steps overwrite them.
        ctx.r30 = U32(Join(Lis(pr::kSettings), Low(pr::kSettings) + pr::kData));  // lis r30 / addi r30,r30,26292
        ctx.r29 = pr::kSettingCount;                                          // li r29,26
        do {
            ctx.r3 = PPC_LOAD_U32(U32(ctx.r30));                              // lwz r3,0(r30)
            CallAt(ctx, base, pr::kFree, kSelf + 0x48);                       // bl free
            ctx.r30 = U32(ctx.r30 + pr::kSettingBytes);                       // addi r30,r30,40
            ctx.r29 = U32(ctx.r29 - 1);                                       // addic. r29,r29,-1
        } while (U32(ctx.r29) != 0);                                          // bne loop
    }

    ctx.r10 = 0;                                                              // li r10,0
    StoreGlobal(ctx, base, pr::kResultsSize, ctx.r10);                        // stw r10,27340(r11)
    ReadSettings(ctx, base, 0, 0, 0, kSelf + 0x84);                           // the size query, user 0

    ctx.r11 = Lis(pr::kResultsSize);                                          // lis r11,-32148
    ctx.r3 = PPC_LOAD_U32(Join(ctx.r11, Low(pr::kResultsSize)));              // lwz r3,27340(r11)
    CallAt(ctx, base, pr::kOperatorNew, kSelf + 0x90);                        // bl operator new
    StoreGlobal(ctx, base, pr::kResults, ctx.r3);                             // stw r3,27344(r11)
    ctx.r5 = PPC_LOAD_U32(Join(ctx.r11, Low(pr::kResultsSize)));              // lwz r5,27340(r11)
    ctx.r4 = 0;                                                               // li r4,0
    ctx.lr = kSelf + 0xA4;
    sub_825A71D0(ctx, base);                                                  // bl memset

    ctx.r30 = U32(Join(Lis(pr::kSettings), Low(pr::kSettings)));              // lis r30 / addi r30,r30,26256
    ctx.r29 = 0;                                                              // li r29,0
    do {
        if (U32(ctx.r29) < pr::kShortSettings) {                              // cmplwi cr6,r29,23; bge cr6,long
            ctx.r11 = pr::kShortSize;                                         // li r11,256
            PPC_STORE_U32(U32(ctx.r30 + pr::kDataSize), ctx.r11);             // stw r11,32(r30)
            ctx.r3 = pr::kShortBuffer;                                        // li r3,512
            CallAt(ctx, base, pr::kOperatorNew, kSelf + 0xC8);                // bl operator new
            PPC_STORE_U32(U32(ctx.r30 + pr::kData), ctx.r3);                  // stw r3,36(r30)
        } else {
            ctx.r11 = pr::kLongSize;                                          // li r11,1000
            PPC_STORE_U32(U32(ctx.r30 + pr::kDataSize), ctx.r11);             // stw r11,32(r30)
            ctx.r3 = pr::kLongSize;                                           // li r3,1000
            CallAt(ctx, base, pr::kOperatorNew, kSelf + 0xE4);                // bl operator new
            PPC_STORE_U32(U32(ctx.r30 + pr::kData), ctx.r3);                  // stw r3,36(r30)
            ctx.r5 = pr::kLongSize;                                           // li r5,1000
            ctx.r4 = 0;                                                       // li r4,0
            ctx.lr = kSelf + 0xF8;
            sub_825A71D0(ctx, base);                                          // bl memset
        }
        ctx.r30 = U32(ctx.r30 + pr::kSettingBytes);                           // addi r30,r30,40
        ctx.r29 = U32(ctx.r29 + 1);                                           // addi r29,r29,1
    } while (U32(ctx.r29) < pr::kSettingCount);                               // cmplwi cr6,r29,26; blt cr6,loop

    ctx.r11 = Lis(pr::kResults);                                              // lis r11,-32148
    ctx.r8 = PPC_LOAD_U32(Join(ctx.r11, Low(pr::kResults)));                  // lwz r8,27344(r11)
    ReadSettings(ctx, base, ctx.r31, ctx.r8, U32(Join(Lis(st::kAsyncBlock), Low(st::kAsyncBlock))),
                 kSelf + 0x12C);                                              // the read, for the user
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

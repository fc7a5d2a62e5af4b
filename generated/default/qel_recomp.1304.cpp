// Translated function: the track property look-up of the UI movie library.
// Its first call runs the table's static initialisation (guard bit 0 at
// 0x82970F28: the 64 rows zeroed, the empty exit routine registered), then
// while the built byte is 0 writes rows 0 to 47 and sets it; every call
// answers the row of its property number.
//
// Return addresses the title's layout does not fix are chosen inside the
// function (records/ui_movies.h).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/ui_movies.h"

namespace um = ui_movies;
namespace pp = ui_movies::property;
namespace frames = ui_movies::frames;
namespace sites = ui_movies::sites;

using namespace ppc_ops;

namespace {

static_assert(Built(pp::kTable) == pp::kTable && Built(pp::kGuard) == pp::kGuard);
static_assert(Built(pp::kExitRoutine) == pp::kExitRoutine && um::fn::kAtexit == 0x825A7068u);

}  // namespace

// sub_8259FE68 UiMovie::PropertyEntry(r3 property number): the address of
// row r3 of the table at 0x82970C28 in r3, the table built first when it is
// not. r31 the number.
PPC_FUNC_IMPL(__imp__sub_8259FE68) {
    guest_frames::Open(ctx, base, frames::kPropertyEntry, frames::kPropertyEntrySaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r11 = PPC_LOAD_U32(pp::kGuard);                                       // lis r11,-32105; lwz r11,3880(r11)
    if ((U32(ctx.r11) & pp::kGuardBit) == 0) {                                // clrlwi. r10,r11,31; bne cr0
        ctx.r11 = U32(ctx.r11) | pp::kGuardBit;                               // ori r11,r11,1
        PPC_STORE_U32(pp::kGuard, U32(ctx.r11));                              // stw r11,3880(r10)
        ctx.r10 = 0;                                                          // li r10,0
        ctx.r11 = Join(Lis(pp::kTable), Low(pp::kTable));                     // lis r11,-32105; addi r11,r11,3112
        ctx.r9 = pp::kRows;                                                   // li r9,64; mtctr r9
        do {
            PPC_STORE_U32(U32(ctx.r11) + 0, U32(ctx.r10));                    // stw r10,0(r11)
            PPC_STORE_U32(U32(ctx.r11) + 4, U32(ctx.r10));                    // stw r10,4(r11)
            PPC_STORE_U32(U32(ctx.r11) + 8, U32(ctx.r10));                    // stw r10,8(r11)
            ctx.r11 = U32(ctx.r11 + pp::kRowBytes);                           // addi r11,r11,12
            ctx.r9 = U32(ctx.r9 - 1);                                         // bdnz
        } while (U32(ctx.r9) != 0);
        ctx.r3 = Join(Lis(pp::kExitRoutine), Low(pp::kExitRoutine));          // lis r3,-32163; addi r3,r3,-19472
        Call(ctx, base, &sub_825A7068, sites::kPropertyEntryAtexit);          // bl atexit
    }
    ctx.r11 = PPC_LOAD_U8(pp::kBuilt);                                        // lis r11,-32105; lbz r11,3104(r11)
    if (U32(ctx.r11) == 0) {                                                  // cmplwi cr6,r11,0; bne cr6
        ctx.r11 = Join(Lis(pp::kTable), Low(pp::kTable));                     // lis r11,-32105; addi r11,r11,3112
        for (uint32_t n = 0; n < pp::kDefinedRows; ++n) {
            const pp::Row& row = pp::kDefined[n];
            ctx.r10 = row.offset;                                             // li r10,offset
            PPC_STORE_U32(U32(ctx.r11) + pp::kRowBytes * n + pp::kOffset, U32(ctx.r10));  // stw r10,12n(r11)
            ctx.r10 = row.kind;                                               // li r10,kind
            PPC_STORE_U32(U32(ctx.r11) + pp::kRowBytes * n + pp::kKind, U32(ctx.r10));    // stw r10,12n+4(r11)
            ctx.r10 = row.set;                                                // li r10,set
            PPC_STORE_U8(U32(ctx.r11) + pp::kRowBytes * n + pp::kSet, static_cast<uint8_t>(ctx.r10));  // stb
            ctx.r10 = row.vertex;                                             // li r10,vertex
            PPC_STORE_U8(U32(ctx.r11) + pp::kRowBytes * n + pp::kVertex, static_cast<uint8_t>(ctx.r10));  // stb
        }
        ctx.r10 = 1;                                                          // li r10,1
        PPC_STORE_U8(pp::kBuilt, static_cast<uint8_t>(ctx.r10));              // stb r10,3104(r9)
    }
    ctx.r11 = Mulli(ctx.r31, pp::kRowBytes);                                  // mulli r11,r31,12
    ctx.r10 = Join(Lis(pp::kTable), Low(pp::kTable));                         // lis r10,-32105; addi r10,r10,3112
    ctx.r3 = U32(ctx.r11 + ctx.r10);                                          // add r3,r11,r10
    guest_frames::Close(ctx, base, frames::kPropertyEntry, frames::kPropertyEntrySaved);
}

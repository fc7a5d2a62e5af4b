// The loops over a run of 240-byte model parts that the pool records' blocks
// and the part sets share: each part constructed, each reset and named from
// a table of name addresses, each destroyed from the last to the first. The
// run, its count, its table and the return addresses are the caller's data.
// Integer code only.
#pragma once

#include <cstdint>

#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/model_part.h"

namespace part_run_steps {

using namespace ppc_ops;

// With the first part at `first`: mr r30,first; li r29,parts; then
// mr r3,r30; bl ModelPart::ModelPart; addi r30,r30,240; addic. r29,r29,-1;
// bne. `parts` is at least 1.
inline void ConstructParts(PPCContext& ctx, uint8_t* base, uint32_t first, uint32_t parts, uint32_t site) {
    ctx.r30 = U32(first);                               // addi r30,r31,first
    ctx.r29 = parts;                                    // li r29,parts
    do {
        ctx.r3 = U32(ctx.r30);                          // mr r3,r30
        Call(ctx, base, &sub_820D0270, site);           // ModelPart::ModelPart
        ctx.r30 = U32(ctx.r30 + model_part::kSize);     // addi r30,r30,240
        ctx.r29 = U32(ctx.r29 - 1);                     // addic. r29,r29,-1
    } while (U32(ctx.r29) != 0);                        // bne
}

// With the last part at `last`: the same downwards with EmptyDestructor.
inline void DestructParts(PPCContext& ctx, uint8_t* base, uint32_t last, uint32_t parts, uint32_t site) {
    ctx.r30 = U32(last);                                // addi r30,r31,last
    ctx.r29 = parts;                                    // li r29,parts
    do {
        ctx.r3 = U32(ctx.r30);                          // mr r3,r30
        Call(ctx, base, &sub_82106540, site);           // EmptyDestructor
        ctx.r30 = U32(ctx.r30 - model_part::kSize);     // addi r30,r30,-240
        ctx.r29 = U32(ctx.r29 - 1);                     // addic. r29,r29,-1
    } while (U32(ctx.r29) != 0);                        // bne
}

// The return addresses of a naming loop's three calls.
struct NameSites {
    uint32_t reset, set_name2, set_name;
};

// With r31 the first part: the name table's address in r30 and the part
// number in r29; each part reset, then named from the table (read at each
// part), its first `second_named` parts through the second name.
inline void NameParts(PPCContext& ctx, uint8_t* base, uint32_t names, uint32_t parts, uint32_t second_named,
                      const NameSites& sites) {
    ctx.r11 = Lis(names);                                               // lis r11,names@ha
    ctx.r30 = Join(ctx.r11, Low(names));                                // addi r30,r11,names@l
    ctx.r29 = 0;                                                        // li r29,0
    do {
        ctx.r3 = U32(ctx.r31);                                          // mr r3,r31
        Call(ctx, base, &sub_820CEA08, sites.reset);                    // ModelPart::Reset
        ctx.r4 = PPC_LOAD_U32(U32(ctx.r30));                            // lwz r4,0(r30)
        ctx.r3 = U32(ctx.r31);                                          // mr r3,r31
        if (U32(ctx.r29) < second_named)                                // cmplwi cr6,r29,m; bge cr6
            Call(ctx, base, &sub_820CE8D8, sites.set_name2);            // ModelPart::SetName2
        else
            Call(ctx, base, &sub_820CE900, sites.set_name);             // ModelPart::SetName
        ctx.r31 = U32(ctx.r31 + model_part::kSize);                     // addi r31,r31,240
        ctx.r30 = U32(ctx.r30 + 4);                                     // addi r30,r30,4
        ctx.r29 = U32(ctx.r29 + 1);                                     // addi r29,r29,1
    } while (U32(ctx.r29) < parts);                                     // cmplwi cr6,r29,n; blt cr6
}

}  // namespace part_run_steps

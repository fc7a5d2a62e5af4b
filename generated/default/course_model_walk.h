// A course model list's k-th model as the course objects' draws reach it:
// the first node's index, k next links, then the node's slot and the model
// in it. The walk ends at the list's end mark and at a node index the list
// does not hold; the callers end their loops at the list's count, at most
// the 64 models a list holds.
#pragma once

#include <cstdint>

#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/course_objects.h"
#include "records/course_scenery.h"

namespace course_model_walk {

// The number of models a loop over the list at `list` takes: its count (a
// signed word) and no more than a list holds.
inline uint32_t Count(uint8_t* base, uint32_t list) {
    const int32_t count = static_cast<int32_t>(PPC_LOAD_U32(list + course_scenery::model_list::kCount));  // lwz rN,0(list)
    if (count <= 0) return 0;
    // qel-fix: a count above the 64 models a list holds ends the loop at 64;
    // the title walked on through the words after the list.
    return static_cast<uint32_t>(count) < course_objects::walk::kMostModels ? static_cast<uint32_t>(count)
                                                                              : course_objects::walk::kMostModels;
}

// r11 the node, r10 its entry, r3 the model: true with r3 the k-th model,
// false when the walk ends first.
inline bool ModelAt(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t k) {
    namespace ml = course_scenery::model_list;
    ctx.r11 = PPC_LOAD_U16(list + ml::kFirst);                              // lhz r11,264(list)
    for (uint32_t step = 0;; ++step) {
        // qel-fix: the end mark and a node index past the 64 nodes end the
        // walk; the title followed them into the words after the nodes.
        if (ppc_ops::U32(ctx.r11) >= ml::kNodeCount) return false;
        ctx.r10 = ppc_ops::U32(list + 4 * ppc_ops::U32(ctx.r11));           // rlwinm r10,r11,2,0,29; add r10,r10,list
        if (step == k) break;
        ctx.r11 = PPC_LOAD_U16(ppc_ops::U32(ctx.r10) + ml::kNodes);         // lhz r11,4(r10)
    }
    ctx.r11 = PPC_LOAD_U16(ppc_ops::U32(ctx.r10) + ml::kNodes + 2);         // lhz r11,6(r10)
    ctx.r11 = ppc_ops::U32(ctx.r11) & course_objects::walk::kSlotMask;      // clrlwi r11,r11,26
    ctx.r3 = PPC_LOAD_U32(list + ml::kModels + 4 * ppc_ops::U32(ctx.r11));  // rlwinm; addi; lwzx r3,r11,list
    return true;
}

}  // namespace course_model_walk

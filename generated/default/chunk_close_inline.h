// The close of a command list's chunk as the camera recorders write it
// themselves instead of calling CommandList::CloseChunk: when the list's
// chunk is open, the write base and the chunk end take the write pointer,
// the open byte becomes 0 and the open-chunk count drops by one. Only the
// scratch registers r8 to r11 change.
#pragma once

#include <cstdint>

#include "command_list/list_record.h"
#include "qel_pch.h"

namespace chunk_close_inline {

inline constexpr uint32_t kOpenCountHigh = 0x82970000u;  // lis r9,-32105
inline constexpr int32_t kOpenCountLow = -17112;
static_assert(kOpenCountHigh + kOpenCountLow == command_list::kOpenChunkCount);

inline void CloseChunk(PPCContext& ctx, uint8_t* base, uint32_t list) {
    namespace cl = command_list;
    ctx.r11 = PPC_LOAD_U8(list + cl::kOpenFlag);
    if (static_cast<uint32_t>(ctx.r11) == 0) return;
    ctx.r11 = PPC_LOAD_U32(list + cl::kWritePointer);
    PPC_STORE_U32(list + cl::kWriteBase, static_cast<uint32_t>(ctx.r11));
    PPC_STORE_U32(list + cl::kChunkEnd, static_cast<uint32_t>(ctx.r11));
    ctx.r10 = 0;
    PPC_STORE_U8(list + cl::kOpenFlag, static_cast<uint8_t>(ctx.r10));
    ctx.r9 = kOpenCountHigh;
    ctx.r8 = PPC_LOAD_U32(static_cast<uint32_t>(ctx.r9) + kOpenCountLow);
    ctx.r8 = static_cast<uint32_t>(ctx.r8 - 1);
    PPC_STORE_U32(static_cast<uint32_t>(ctx.r9) + kOpenCountLow, static_cast<uint32_t>(ctx.r8));
}

}  // namespace chunk_close_inline

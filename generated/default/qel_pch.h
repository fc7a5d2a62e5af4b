// Common header of the translated functions: the register context, guest
// memory access, calls and the declarations of every guest function.
#pragma once

#include <cstdint>
#include <cstring>

#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/indirect_call.h"
#include "guest/interrupt_lock.h"
#include "guest/reservation.h"
#include "guest/trap.h"
#include "guest/unbuilt_body.h"
#include "guest/unresolved_call.h"
#include "kivo/guest_execution.h"
#include "kivo/ppc_context.h"

// A translated body is __imp__sub_<X>. sub_<X> is the name callers use:
// either a native override of that name or, for a function the lists give no
// override, a forward to the body (qel_forwarders.cpp). No name has both, and
// none is weak, so whatever the link, a missing override is an undefined name
// and an override the lists do not know is a second definition.
#define PPC_FUNC(x) extern "C" void x(PPCContext& __restrict ctx, uint8_t* base)
#define PPC_FUNC_IMPL(x) PPC_FUNC(x)

#define PPC_LOAD_U8(a) ::guest::load_be<uint8_t>(base, static_cast<uint32_t>(a))
#define PPC_LOAD_U16(a) ::guest::load_be<uint16_t>(base, static_cast<uint32_t>(a))
#define PPC_LOAD_U32(a) ::guest::load_be<uint32_t>(base, static_cast<uint32_t>(a))
#define PPC_LOAD_U64(a) ::guest::load_be<uint64_t>(base, static_cast<uint32_t>(a))
#define PPC_LOAD_F32(a) ::guest::load_be<float>(base, static_cast<uint32_t>(a))
#define PPC_LOAD_F64(a) ::guest::load_be<double>(base, static_cast<uint32_t>(a))
#define PPC_STORE_U8(a, v) ::guest::store_be<uint8_t>(base, static_cast<uint32_t>(a), static_cast<uint8_t>(v))
#define PPC_STORE_U16(a, v) ::guest::store_be<uint16_t>(base, static_cast<uint32_t>(a), static_cast<uint16_t>(v))
#define PPC_STORE_U32(a, v) ::guest::store_be<uint32_t>(base, static_cast<uint32_t>(a), static_cast<uint32_t>(v))
#define PPC_STORE_U64(a, v) ::guest::store_be<uint64_t>(base, static_cast<uint32_t>(a), static_cast<uint64_t>(v))
#define PPC_STORE_F32(a, v) ::guest::store_be<float>(base, static_cast<uint32_t>(a), static_cast<float>(v))
#define PPC_STORE_F64(a, v) ::guest::store_be<double>(base, static_cast<uint32_t>(a), static_cast<double>(v))

// A vector register holds the byte reverse of its 16-byte memory image.
#define PPC_LOAD_V128(reg, a)                                                                     \
    do {                                                                                          \
        const uint8_t* src_ = base + (static_cast<uint32_t>(a) & ~15u);                           \
        for (int i_ = 0; i_ < 16; ++i_) (reg).u8[i_] = src_[15 - i_];                             \
    } while (0)
#define PPC_STORE_V128(a, reg)                                                                    \
    do {                                                                                          \
        uint8_t* dst_ = base + (static_cast<uint32_t>(a) & ~15u);                                 \
        for (int i_ = 0; i_ < 16; ++i_) dst_[i_] = (reg).u8[15 - i_];                             \
    } while (0)

#define PPC_CALL_INDIRECT_FUNC(target) ::guest::CallIndirect(ctx, base, static_cast<uint32_t>(target))
// A direct call whose callee is not translated yet: a bound function or the fatal line.
#define PPC_CALL_UNBUILT(from, to) ::guest::CallUnbuilt(ctx, base, from, to)

// Every guest function: its translated body and its callable name.
#define QEL_GUEST_FUNCTION(address) \
    PPC_FUNC(__imp__sub_##address); \
    PPC_FUNC(sub_##address);
#define QEL_UNBUILT_FUNCTION(address) QEL_GUEST_FUNCTION(address)
#define QEL_OVERRIDDEN_FUNCTION(address) QEL_GUEST_FUNCTION(address)
#define QEL_OVERRIDDEN_UNBUILT(address) QEL_GUEST_FUNCTION(address)
#define QEL_NAMED_FUNCTION(address, name) PPC_FUNC(__imp__##name);
#define QEL_OVERRIDE_ONLY(address) PPC_FUNC(sub_##address);
#define QEL_IMPORT(address, name) PPC_FUNC(__imp__##name);
#include "qel_functions.inc"
#undef QEL_GUEST_FUNCTION
#undef QEL_UNBUILT_FUNCTION
#undef QEL_OVERRIDDEN_FUNCTION
#undef QEL_OVERRIDDEN_UNBUILT
#undef QEL_NAMED_FUNCTION
#undef QEL_OVERRIDE_ONLY
#undef QEL_IMPORT

namespace qel {
// The guest function table, ascending by guest address, ended by {0, nullptr}.
extern PPCFuncMapping kFunctionTable[];
extern const kivo::PPCImageInfo kImageInfo;
}  // namespace qel

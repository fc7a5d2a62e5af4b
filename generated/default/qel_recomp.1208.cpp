// Translated functions: the title's narrow string's assign and append: _Grow
// to the new size, then one memcpy_s of the characters and _Eos.
#include "guest_frames.h"
#include "guest_string_steps.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"

namespace {

using guest_string::CopyS;
using guest_string::Grow;
using guest_string::Inside;
using guest_string::kCapacityOffset;
using guest_string::kNpos;
using guest_string::kSizeOffset;
using ppc_ops::U32;

constexpr uint32_t kAssignFrame = 128;
constexpr uint32_t kAppendFrame = 128;

}  // namespace

// string& std::string::assign(const string& other, size_t offset, size_t
// count) (0x82091720): r3 = the string, r4 = other, r5 = offset, r6 = count.
// n = the smaller of count and other's characters from offset; _Grow(n), and
// when characters follow they are copied from other's data + offset. An
// offset beyond other's size is the title's range error; other being the
// string itself takes the title's substring path (erase behind and before
// the kept characters), which is not built. r3 = the string.
PPC_FUNC_IMPL(__imp__sub_82091720) {
    guest_string::Enter(ctx, base, kAssignFrame, 4);
    ctx.r11 = PPC_LOAD_U32(ctx.r30 + kSizeOffset);
    if (U32(ctx.r11) < U32(ctx.r29)) {
        guest_string::EndTitle(U32(ctx.r31), "std::string::assign(const string&, size_t, size_t)",
                               fmt::format("its range error (offset {} of a string of {})", U32(ctx.r29),
                                           U32(ctx.r11)),
                               0x8209174C);
    }
    ctx.r11 = U32(ctx.r11 - ctx.r29);                            // subf r11,r29,r11
    ctx.r28 = U32(ctx.r6) < U32(ctx.r11) ? U32(ctx.r6) : U32(ctx.r11);
    if (U32(ctx.r31) == U32(ctx.r30)) {
        guest_string::EndTitle(U32(ctx.r31), "std::string::assign(const string&, size_t, size_t)",
                               "its substring path on itself", 0x82091770);
    }
    if (Grow(ctx, base, U32(ctx.r31), U32(ctx.r28), 0x8209178C)) {
        CopyS(ctx, base, guest_string::DataAddress(base, U32(ctx.r31)), PPC_LOAD_U32(ctx.r31 + kCapacityOffset),
              U32(guest_string::DataAddress(base, U32(ctx.r30)) + ctx.r29), U32(ctx.r28), 0x820917C0);
        guest_string::EndAt(base, U32(ctx.r31), U32(ctx.r28));
    }
    guest_string::LeaveWithString(ctx, base, kAssignFrame, 4);
}

// string& std::string::assign(const char* text, size_t count) (0x82091808):
// r3 = the string, r4 = text, r5 = count. A text among the string's own
// characters is assigned as the substring assign(*this, text - data, count);
// otherwise _Grow(count), and when characters follow, count bytes from the
// text. r3 = the string.
PPC_FUNC_IMPL(__imp__sub_82091808) {
    guest_string::Enter(ctx, base, kAssignFrame, 3);
    if (Inside(base, U32(ctx.r31), U32(ctx.r30))) {
        ctx.r3 = U32(ctx.r31);
        ctx.r4 = U32(ctx.r31);
        ctx.r5 = U32(ctx.r30 - guest_string::DataAddress(base, U32(ctx.r31)));
        ctx.r6 = U32(ctx.r29);
        ctx.lr = 0x8209184C;
        sub_82091720(ctx, base);  // assign(*this, offset, count)
    } else if (Grow(ctx, base, U32(ctx.r31), U32(ctx.r29), 0x82091870)) {
        CopyS(ctx, base, guest_string::DataAddress(base, U32(ctx.r31)), PPC_LOAD_U32(ctx.r31 + kCapacityOffset),
              U32(ctx.r30), U32(ctx.r29), 0x820918A0);
        guest_string::EndAt(base, U32(ctx.r31), U32(ctx.r29));
    }
    guest_string::LeaveWithString(ctx, base, kAssignFrame, 3);
}

// string& std::string::append(const char* text, size_t count) (0x820A6F60):
// r3 = the string, r4 = text, r5 = count. A count that would take the size
// to npos or past it is the title's length error; a text among the string's
// own characters goes to the title's append of its own substring, which is
// not built. Otherwise, for a count above 0: _Grow(size + count), then the
// text's count bytes after the old characters. r3 = the string.
PPC_FUNC_IMPL(__imp__sub_820A6F60) {
    guest_string::Enter(ctx, base, kAppendFrame, 4);
    if (Inside(base, U32(ctx.r31), U32(ctx.r30))) {
        guest_string::EndTitle(U32(ctx.r31), "std::string::append(const char*, size_t)",
                               "its append of its own characters", 0x820A6FA0);
    }
    ctx.r28 = PPC_LOAD_U32(ctx.r31 + kSizeOffset);
    ctx.r11 = U32(kNpos - U32(ctx.r28));  // li r11,-1; subf r11,r28,r11
    if (U32(ctx.r11) <= U32(ctx.r29)) {
        guest_string::EndTitle(U32(ctx.r31), "std::string::append(const char*, size_t)",
                               fmt::format("its length error ({} characters onto {})", U32(ctx.r29),
                                           U32(ctx.r28)),
                               0x820A6FB8);
    }
    if (U32(ctx.r29) != 0 && Grow(ctx, base, U32(ctx.r31), U32(ctx.r28 + ctx.r29), 0x820A6FD4)) {
        CopyS(ctx, base, U32(guest_string::DataAddress(base, U32(ctx.r31)) + ctx.r28),
              U32(PPC_LOAD_U32(ctx.r31 + kCapacityOffset) - ctx.r28), U32(ctx.r30), U32(ctx.r29), 0x820A7008);
        guest_string::EndAt(base, U32(ctx.r31), U32(ctx.r28 + ctx.r29));
    }
    guest_string::LeaveWithString(ctx, base, kAppendFrame, 4);
}

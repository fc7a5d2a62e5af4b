/*
 * Copies a compile call's arguments, guest text and compiled buffers into host values. Words are
 * read big-endian through Word, text and raw bytes one at a time. ReadCompileCall leaves ctx as it
 * is, while LoadBuffer runs guest methods through CallMethod and so overwrites registers; the
 * arguments must be read first.
 */
#include "graphics/compiled_shaders/guest_compile_call.h"

#include "guest/byte_order.h"
#include "guest/indirect_call.h"

namespace compiled_shaders {
namespace {

// The compiled buffer's virtual table slots.
constexpr uint32_t kDataMethod = 12;
constexpr uint32_t kSizeMethod = 16;

uint32_t Word(uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }

// The buffer's first word points to its method table and slot is a byte offset into it, so 16
// picks the fifth entry. r3 carries the object in and the result out, hence it is set again for
// each call.
uint32_t CallMethod(PPCContext& ctx, uint8_t* base, uint32_t buffer, uint32_t slot) {
    const uint32_t target = Word(base, Word(base, buffer) + slot);
    ctx.r3 = buffer;
    ctx.ctr = target;
    guest::CallIndirect(ctx, base, target);
    return static_cast<uint32_t>(ctx.r3);
}

}  // namespace

CompileCall ReadCompileCall(const PPCContext& ctx, uint8_t* base) {
    const auto low = [](uint64_t reg) { return static_cast<uint32_t>(reg); };
    const uint32_t sp = low(ctx.r1);
    // The order must match CompileCall's fields. The last two are found from r1, which must still
    // be the caller's stack pointer.
    return {low(ctx.r3),
            low(ctx.r4),
            low(ctx.r5),
            low(ctx.r6),
            low(ctx.r7),
            low(ctx.r8),
            low(ctx.r9),
            low(ctx.r10),
            Word(base, sp + kErrorMessagesSlot),
            Word(base, sp + kConstantTableSlot)};
}

std::string ReadGuestText(uint8_t* base, uint32_t address, uint32_t max_length) {
    std::string text;
    if (address == 0) return text;
    // Text without a terminator is cut: with a limit of 16, 20 characters give the first 16.
    for (uint32_t i = 0; i < max_length; ++i) {
        const char c = static_cast<char>(base[static_cast<uint32_t>(address + i)]);
        if (c == '\0') break;
        text.push_back(c);
    }
    return text;
}

std::vector<uint8_t> ReadGuestBytes(uint8_t* base, uint32_t address, uint32_t size) {
    std::vector<uint8_t> bytes(size);
    for (uint32_t i = 0; i < size; ++i) bytes[i] = base[static_cast<uint32_t>(address + i)];
    return bytes;
}

std::vector<uint8_t> LoadBuffer(PPCContext& ctx, uint8_t* base, uint32_t buffer) {
    // The guest methods may change lr, which the caller still needs.
    const uint64_t saved_lr = ctx.lr;
    const uint32_t size = CallMethod(ctx, base, buffer, kSizeMethod);
    std::vector<uint8_t> bytes;
    if (size != 0) {
        const uint32_t data = CallMethod(ctx, base, buffer, kDataMethod);
        bytes = ReadGuestBytes(base, data, size);
    }
    ctx.lr = saved_lr;
    return bytes;
}

}  // namespace compiled_shaders

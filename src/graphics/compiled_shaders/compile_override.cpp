// The title's HLSL compiler at boot (D3DXCompileShader, sub_822B8F10): the
// compiles of the boot's own shaders are answered from the stored compiled
// shaders; any other compile, and every compile while dumping, runs the
// title's compiler.
#include "base/log.h"
#include "graphics/compiled_shaders/compile_dump.h"
#include "graphics/compiled_shaders/compiled_shader_table.h"
#include "graphics/compiled_shaders/guest_compile_call.h"
#include "graphics/flags.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "qel_pch.h"

namespace {

// The compiled buffer's data address.
constexpr uint32_t kBufferData = 12;

// A stored shader into a new compiled buffer; the HRESULT the title sees.
void AnswerStored(PPCContext& ctx, uint8_t* base, const compiled_shaders::CompileCall& call,
                  const compiled_shaders::CompiledShader& shader) {
    QEL_LOG_ONCE("sub_822B8F10 D3DXCompileShader");
    const uint64_t saved_lr = ctx.lr;
    ctx.r3 = shader.byte_count;
    ctx.r4 = call.shader_out;
    sub_822BE450(ctx, base);
    ctx.lr = saved_lr;
    if (static_cast<int32_t>(ctx.r3) < 0) return;  // the creation's failure, as it came
    const uint32_t buffer = guest::load_be<uint32_t>(base, call.shader_out);
    const uint32_t data = guest::load_be<uint32_t>(base, buffer + kBufferData);
    for (uint32_t i = 0; i < shader.byte_count; ++i) base[static_cast<uint32_t>(data + i)] = shader.bytes[i];
    if (call.error_messages_out != 0) guest::store_be<uint32_t>(base, call.error_messages_out, 0);
    if (call.constant_table_out != 0) guest::store_be<uint32_t>(base, call.constant_table_out, 0);
    ctx.r3 = 0;
}

}  // namespace

// HRESULT D3DXCompileShader(const char* source, uint32_t length, const Macro* defines,
//     Include* include, const char* entry, const char* profile, uint32_t flags,
//     Buffer** shader, Buffer** errors, ConstantTable** constants)
// r3 to r10 hold the first eight, the caller's frame the last two.
extern "C" void sub_822B8F10(PPCContext& ctx, uint8_t* base) {
    if (debug::ShaderCompileDump_Active()) {
        debug::ShaderCompileDump_Compile(ctx, base);
        return;
    }
    if (!FLAGS_use_hardcoded_shaders_storage_().get()) {
        __imp__sub_822B8F10(ctx, base);
        return;
    }
    const compiled_shaders::CompileCall call = compiled_shaders::ReadCompileCall(ctx, base);
    const std::string profile =
        compiled_shaders::ReadGuestText(base, call.profile_name, compiled_shaders::kProfileMaxLength);
    const compiled_shaders::CompiledShader* stored =
        compiled_shaders::FindStored(compiled_shaders::StoredShaders(), call.source, call.length, profile);
    if (stored != nullptr && call.defines == 0 && call.include == 0 && call.flags == 0) {
        AnswerStored(ctx, base, call, *stored);
        return;
    }
    base::Log(base::LogLevel::kError, "hardcoded shaders: no stored shader for source {:08X} length {}, compiled",
              call.source, call.length);
    __imp__sub_822B8F10(ctx, base);
}

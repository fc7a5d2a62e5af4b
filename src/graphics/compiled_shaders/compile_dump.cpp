/*
 * Wraps the title's shader compile call to record what went in and what came out. The inputs are
 * read first, the recompiled compiler then runs, and its output is written to the flag's folder
 * and summed up in one log line. The caller still gets the compiler's own result, whether or not
 * the dump worked.
 */
#include "graphics/compiled_shaders/compile_dump.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "base/hash64.h"
#include "base/log.h"
#include "debug/flags.h"
#include "graphics/compiled_shaders/guest_compile_call.h"
#include "guest/byte_order.h"
#include "qel_pch.h"

namespace debug {
namespace {

// Long enough for any entry-point name the title passes.
constexpr uint32_t kNameMaxLength = 256;

// A null out pointer or object reads as 0, which the code below takes as "nothing made".
uint32_t WordAt(uint8_t* base, uint32_t address) { return address == 0 ? 0 : guest::load_be<uint32_t>(base, address); }

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    // fwrite answers 0 for an item of size 0, so an empty file needs its own case.
    const bool written = bytes.empty() || std::fwrite(bytes.data(), bytes.size(), 1, file) == 1;
    // fclose comes first in the test so that the file is closed even after a failed write. Its
    // result counts because buffered bytes may reach the disk only then.
    return std::fclose(file) == 0 && written;
}

// The error buffer's text without the newlines and zero bytes it ends with.
std::string ErrorText(const std::vector<uint8_t>& bytes) {
    std::string text(bytes.begin(), bytes.end());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\0')) text.pop_back();
    return text;
}

}  // namespace

bool ShaderCompileDump_Active() { return !FLAGS_dump_shader_compiles_storage_().empty(); }

void ShaderCompileDump_Compile(PPCContext& ctx, uint8_t* base) {
    // Expects a folder to be set, which ShaderCompileDump_Active tells.
    const std::filesystem::path folder = FLAGS_dump_shader_compiles_storage_().get();
    const auto caller = static_cast<uint32_t>(ctx.lr);
    // Everything that depends on the argument registers is read before the call, which is free to
    // change them.
    const compiled_shaders::CompileCall call = compiled_shaders::ReadCompileCall(ctx, base);
    const std::string entry = compiled_shaders::ReadGuestText(base, call.entry_name, kNameMaxLength);
    const std::string profile = compiled_shaders::ReadGuestText(base, call.profile_name, kNameMaxLength);
    const std::vector<uint8_t> source = compiled_shaders::ReadGuestBytes(base, call.source, call.length);

    __imp__sub_822B8F10(ctx, base);
    // Kept aside because LoadBuffer works on the same context; r3 is put back at the end.
    const uint64_t result = ctx.r3;

    std::error_code ec;
    std::filesystem::create_directories(folder, ec);  // a folder that cannot be made fails the write below

    const uint32_t shader = WordAt(base, call.shader_out);
    std::vector<uint8_t> compiled;
    if (shader != 0) {
        compiled = compiled_shaders::LoadBuffer(ctx, base, shader);
        // A source at 0x82001234 with profile ps_3_0 gives shader_82001234_ps_3_0.bin. A later
        // compile with the same address and profile replaces the file.
        const std::filesystem::path path = folder / fmt::format("shader_{:08X}_{}.bin", call.source, profile);
        if (!WriteFile(path, compiled)) {
            base::Log(base::LogLevel::kError, "dump_shader_compiles: can't write {}", path.string());
        }
    }
    const uint32_t constant_table = WordAt(base, call.constant_table_out);
    const uint32_t errors = WordAt(base, call.error_messages_out);
    const std::string error_text = errors != 0 ? ErrorText(compiled_shaders::LoadBuffer(ctx, base, errors)) : "";

    if (base::LevelEnabled(base::LogLevel::kInfo)) {
        base::Log(
            base::LogLevel::kInfo,
            "dump_shader_compiles: caller {:08X} source {:08X} length {} (hash {:016X}) entry {} profile {} flags "
            "{:08X} defines {:08X} include {:08X} -> result {:08X} shader {:08X} ({} bytes, hash {:016X}, vtable "
            "{:08X}) constant table asked {} made {:08X} errors {:08X} '{}'",
            caller, call.source, call.length, base::Hash64(source), entry, profile, call.flags, call.defines,
            call.include, static_cast<uint32_t>(result), shader, compiled.size(), base::Hash64(compiled),
            WordAt(base, shader), call.constant_table_out != 0, constant_table, errors, error_text);
    }
    ctx.r3 = result;
}

}  // namespace debug

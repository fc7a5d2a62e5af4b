// The microcode dump: the shader's words as host-order 4-byte values, and its
// disassembly beside them, named by hash and stage.
#include <fmt/format.h>

#include <cstdio>
#include <system_error>

#include "graphics/pipeline/shader/shader.h"
#include "kivo/filesystem.h"

namespace kivo::graphics {

std::pair<std::filesystem::path, std::filesystem::path> Shader::DumpUcode(const std::filesystem::path& folder) const {
    std::filesystem::path base = folder;
    // An empty folder skips this step and leaves the file names relative to the current directory.
    if (!base.empty()) {
        std::error_code error;
        base = std::filesystem::absolute(base, error);
        if (error) return {};
        // A folder that already exists is no error here; a real failure returns two empty paths
        // before anything is written.
        std::filesystem::create_directories(base, error);
        if (error) return {};
    }
    const char* stage = type_ == kVertexShader ? "vert" : "frag";

    // The hash is padded to 16 digits: 0x1A2B for a vertex shader gives
    // shader_0000000000001A2B.ucode.bin.vert.
    const std::filesystem::path binary_path = base / fmt::format("shader_{:016X}.ucode.bin.{}", microcode_hash_, stage);
    if (FILE* file = kivo::filesystem::OpenFile(binary_path, "wb")) {
        std::fwrite(microcode_.data(), sizeof(uint32_t), microcode_.size(), file);
        std::fclose(file);
    }

    std::filesystem::path text_path;
    // The disassembly is written only for an analyzed shader; otherwise the second path stays
    // empty, which tells the caller there is no text.
    if (analyzed_) {
        const std::filesystem::path path = base / fmt::format("shader_{:016X}.ucode.{}", microcode_hash_, stage);
        if (FILE* file = kivo::filesystem::OpenFile(path, "w")) {
            std::fwrite(disassembly_.data(), 1, disassembly_.size(), file);
            std::fclose(file);
            text_path = path;
        }
    }
    return {binary_path, text_path};
}

}  // namespace kivo::graphics

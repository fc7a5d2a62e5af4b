// "shaders.bin" on disk: read whole at start (up to a limit), its good
// records kept and its damaged tail cut off, or replaced by a fresh header
// when it was written for another device, translator or version, or is past
// the limit; then appended to record by record, each translation's only
// when the validator takes its module.
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "base/log.h"
#include "graphics/shader_cache/disk_cache_directory.h"
#include "graphics/shader_cache/disk_cache_read.h"
#include "graphics/shader_cache/shader_cache.h"
#include "graphics/shader_cache/shader_cache_state.h"
#include "graphics/shader_cache/shader_disk_format.h"
#include "graphics/shader_cache/spirv_check.h"

namespace native {
namespace {

// Whether the path is absent or a plain file of its own (no link).
bool AbsentOrPlainFile(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) return true;
    return !error && status.type() == std::filesystem::file_type::regular;
}

std::FILE* StartFreshFile(const std::filesystem::path& path, const ShaderDiskHeader& header) {
    std::FILE* file = OpenFile(path, "wb");
    if (!file) return nullptr;
    if (std::fwrite(header.data(), header.size(), 1, file) != 1 || std::fflush(file) != 0) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

}  // namespace

void ShaderCache::OpenDiskCache(const std::filesystem::path& path) {
    State& state = *state_;
    const ShaderDiskHeader header = MakeShaderDiskHeader(state.features);
    uint32_t translations_loaded = 0;
    uint32_t interfaces_loaded = 0;
    bool replaced = false;

    // qel-fix: the file is cut and rewritten in place; a link or anything
    // but a plain file at the cache's path is never read, cut or replaced, so
    // that a file elsewhere is never lost to it. The run goes on without
    // the disk cache.
    if (!AbsentOrPlainFile(path)) {
        state.disk_file = nullptr;
    } else {
        const DiskCacheRead read = ReadDiskCacheFile(path);
        const std::vector<uint8_t>& bytes = read.bytes;
        if (read.too_large) {
            // qel-fix: the file is read whole into memory; one past the
            // limit is not read at all but started again like another
            // device's.
            base::Log(base::LogLevel::kWarning, "native renderer: shader disk cache {}: more than {} MiB; starting over",
                      path.string(), kMostDiskCacheFileBytes >> 20);
        }
        ShaderDiskContents contents = ParseShaderDisk(bytes, header);
        if (contents.header_matched) {
            translations_loaded = contents.translations_loaded;
            interfaces_loaded = contents.interfaces_loaded;
            for (auto& [key, value] : contents.waiting) state.waiting[key] = std::move(value);
            for (const auto& [key, interface] : contents.interfaces) state.interfaces[key] = interface;
            bool usable = true;
            if (contents.valid_length < bytes.size()) {
                // qel-fix: a damaged tail was cut off without a word; it is
                // reported once, with where the damage starts.
                base::Log(base::LogLevel::kWarning,
                          "native renderer: shader disk cache {}: damaged record at byte {}; {} bytes cut off",
                          path.string(), contents.valid_length, bytes.size() - contents.valid_length);
                std::error_code error;
                std::filesystem::resize_file(path, contents.valid_length, error);
                usable = !error;
            }
            state.disk_file = usable ? OpenFile(path, "ab") : nullptr;
        } else {
            replaced = !bytes.empty() || read.too_large;
            state.disk_file = StartFreshFile(path, header);
        }
    }

    if (!state.disk_file) {
        base::Log(base::LogLevel::kWarning, "native renderer: shader disk cache: can't write {}", path.string());
    }
    base::Log(base::LogLevel::kInfo, "native renderer: shader disk cache {}: {} translations and {} interfaces loaded{}",
              path.string(), translations_loaded, interfaces_loaded,
              replaced ? " (old or other device's file replaced)" : "");
}

void ShaderCache::State::Append(DiskRecord kind, std::span<const uint8_t> payload) {
    if (!disk_file) return;
    const std::vector<uint8_t> record = SealRecord(static_cast<uint32_t>(kind), payload);
    const bool written = std::fwrite(record.data(), record.size(), 1, disk_file) == 1 && std::fflush(disk_file) == 0;
    if (written) return;
    base::Log(base::LogLevel::kWarning, "native renderer: shader disk cache: write failed; not writing more");
    std::fclose(disk_file);
    disk_file = nullptr;
}

void ShaderCache::State::AppendTranslation(const TranslationKey& key, const TranslatedShader& shader) {
    if (!disk_file) return;
    // qel-fix: a module is validated once, here, before its record is
    // written; what a later run reads back is taken on the record's check
    // alone. A module the validator refuses is still this run's translation
    // (as every translation is, written or not) but never a later run's.
    std::string problem;
    if (!SpirvValid(shader.spirv, &problem)) {
        base::Log(base::LogLevel::kWarning, "native renderer: shader disk cache: {} shader {:016X} not written: {}",
                  StageName(shader.stage), shader.hash, problem);
        return;
    }
    Append(DiskRecord::kTranslation, EncodeTranslationRecord(key, shader));
}

}  // namespace native

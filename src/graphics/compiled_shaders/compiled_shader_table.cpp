#include "graphics/compiled_shaders/compiled_shader_table.h"

#include <mutex>

namespace compiled_shaders {
namespace {

// The twelve compiles of the boot. An entry's bytes are filled from the dump
// of a run (dump_shader_compiles writes shader_<source>_<profile>.bin); one
// whose bytes are not held in full is not answered from the store, and its
// compile goes to the title's compiler.
constexpr CompiledShader kBootShaders[] = {
    {0x82001078, 629, "ps_3_0", 260, {}},  {0x820012F0, 594, "ps_3_0", 260, {}}, {0x82001548, 552, "ps_3_0", 192, {}},
    {0x82001778, 1099, "vs_3_0", 388, {}}, {0x82006D90, 608, "ps_2_0", 272, {}}, {0x82006FF8, 608, "ps_2_0", 272, {}},
    {0x82007260, 608, "ps_2_0", 272, {}},  {0x820074C8, 608, "ps_2_0", 272, {}}, {0x82007730, 1165, "vs_3_0", 360, {}},
    {0x82071528, 1342, "ps_3_0", 964, {}}, {0x82071A68, 722, "ps_3_0", 324, {}}, {0x82071D40, 1169, "vs_3_0", 372, {}},
};

std::mutex g_store_lock;
std::span<const CompiledShader> g_store{kBootShaders};

}  // namespace

std::span<const CompiledShader> StoredShaders() {
    std::lock_guard lock(g_store_lock);
    return g_store;
}

std::span<const CompiledShader> ReplaceStoredShaders(std::span<const CompiledShader> store) {
    std::lock_guard lock(g_store_lock);
    const std::span<const CompiledShader> before = g_store;
    g_store = store;
    return before;
}

const CompiledShader* FindStored(std::span<const CompiledShader> store, uint32_t source, uint32_t length,
                                 std::string_view profile) {
    for (const CompiledShader& entry : store) {
        if (entry.source == source && entry.length == length && entry.profile == profile &&
            entry.bytes.size() == entry.byte_count && entry.byte_count != 0) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace compiled_shaders

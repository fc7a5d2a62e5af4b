/*
 * Builds the small shader programs the draw tests run and fills the registers one draw needs. Each
 * shader builder assembles one control-flow instruction with its fetch and ALU instructions, and
 * turns the words into guest bytes through one shared helper. The register half works in two
 * steps: one function fills a register file, the other copies a chosen set from such a file into
 * the device record, so the file has to be filled first.
 */
#include "passes/draw_shaders.h"

#include <bit>
#include <cstring>

#include "graphics/device_state/register_shadow.h"
#include "guest/byte_order.h"
#include "native/register_reader.h"
#include "support/microcode_builder.h"

namespace passes_test {

namespace mc = test_support::microcode;
namespace shadow = graphics::device_state;

namespace {

// GuestOrder has already swapped each word, so the copy must keep the bytes as they lie; a second
// swap here would undo the first. The result is 4 bytes a word.
std::vector<uint8_t> GuestBytes(const std::vector<uint32_t>& words) {
    const std::vector<uint32_t> swapped = mc::GuestOrder(words);
    std::vector<uint8_t> bytes(swapped.size() * 4);
    std::memcpy(bytes.data(), swapped.data(), bytes.size());
    return bytes;
}

// Both sources are the same operand, so the maximum is that operand unchanged. Callers pass 62 for
// the position and 0 for colour 0.
mc::Triple ExportMove(uint32_t export_register, mc::Source source) {
    mc::Alu alu;
    alu.vector_op = 2;  // max of a value with itself
    alu.is_export = true;
    alu.vector_dest = export_register;
    alu.vector_mask = "xyzw";
    alu.sources[0] = source;
    alu.sources[1] = source;
    return mc::Encode(alu);
}

}  // namespace

std::vector<uint8_t> PositionVertexShader() {
    mc::VertexFetch fetch;
    fetch.slot = kVertexFetchSlot;
    fetch.format = 38;  // 32_32_32_32_FLOAT
    fetch.stride = 4;
    fetch.dest = 1;
    // The sequence has one letter for each instruction, f for the fetch and a for the ALU export,
    // in the order of the list after it.
    return GuestBytes(mc::Assemble({mc::Encode(mc::Exec{.opcode = 2, .address = 1, .sequence = "fa"})},
                                   {mc::Encode(fetch), ExportMove(62, mc::R(1))}));
}

std::vector<uint8_t> ConstantColorPixelShader() {
    return GuestBytes(mc::Assemble({mc::Encode(mc::Exec{.opcode = 2, .address = 1, .sequence = "a"})},
                                   {ExportMove(0, mc::C(0))}));
}

std::vector<uint8_t> TexturedPixelShader(uint32_t fetch_constant) {
    mc::TextureFetch fetch;
    fetch.constant = fetch_constant;
    return GuestBytes(mc::Assemble({mc::Encode(mc::Exec{.opcode = 2, .address = 1, .sequence = "fa"})},
                                   {mc::Encode(fetch), ExportMove(0, mc::R(0))}));
}

std::vector<uint8_t> UntranslatableVertexShader() {
    mc::Alu alu;
    alu.vector_op = 31;
    alu.vector_dest = 62;
    alu.is_export = true;
    alu.vector_mask = "xyzw";
    return GuestBytes(
        mc::Assemble({mc::Encode(mc::Exec{.opcode = 2, .address = 1, .sequence = "a"})}, {mc::Encode(alu)}));
}

void WriteDrawRegisters(kivo::graphics::RegisterFile& r) {
    r[0x2180] = 2 | (1u << 8);  // registers: vertex 2, pixel 1
    r[0x2100] = 0xFFFFFF;       // index clamp
    r[0x2101] = 0;
    r[0x2104] = 0xF;            // colour target 0 written
    r[0x2201] = 0x00010001;     // ONE, ZERO, ADD for colour and alpha
    r[0x2206] = 0x3F;           // viewport scale and offset used
    r[0x2208] = 4;              // colour and depth
    const float viewport[6] = {640.0f, 640.0f, -360.0f, 360.0f, 1.0f, 0.0f};
    // Scale and offset for x, y and z: x covers 640 - 640 to 640 + 640, so 0 to 1280, and y covers
    // 0 to 720 with its direction flipped by the negative scale.
    for (uint32_t i = 0; i < 6; ++i) r[0x210F + i] = std::bit_cast<uint32_t>(viewport[i]);
    // Vertex fetch constant 0: the vertices (vertex type), 12 words, 8-in-32.
    r[0x4800 + 2 * kVertexFetchSlot] = kVertexData | 3;
    r[0x4801 + 2 * kVertexFetchSlot] = (12u << 2) | 2;
}

void WriteShadowRegisters(uint8_t* base, uint32_t device, const kivo::graphics::RegisterFile& r) {
    for (uint32_t reg : {0x2180u, 0x2100u, 0x2101u, 0x2102u, 0x2104u, 0x2201u, 0x2206u, 0x2208u, 0x210Fu, 0x2110u,
                         0x2111u, 0x2112u, 0x2113u, 0x2114u}) {
        guest::store_be<uint32_t>(base, device + shadow::PlaceOf(reg).offset, r[reg]);
    }
    // 192 words are all 32 texture fetch constants of 6 words; the vertex fetch constants of 2
    // words share the same space.
    for (uint32_t i = 0; i < 192; ++i) guest::store_be<uint32_t>(base, device + shadow::FetchConstantOffset(0) + 4 * i, r[0x4800 + i]);
    // The stores above go straight to guest memory, so the marks are reset last to have the next
    // read take every register.
    native::ResetRegisterMarks();
}

}  // namespace passes_test

/*
 * Lays out a rectangle and a closed command list in guest memory, then works out on the host what
 * a recording must leave there. The model takes its inputs from the image it writes to, so it has
 * to run on a clone taken before the recording under test; the two images are then compared. It
 * reads and writes the list by plain offsets, while the setup uses the list record's names, so
 * both must describe the same layout.
 */
#include "screen_rect_writer.h"

#include <initializer_list>

#include "command_list/list_record.h"

namespace sprites_test {
namespace {

namespace cl = ::command_list;

}  // namespace

// The right and bottom edges come to 263 and 165. The four texture words differ, so a swapped pair
// shows up in a comparison.
Rect PlainRect(uint32_t blend) {
    return Rect{-37, 120, 300, 45, 0x3E000000u, 0x3E800000u, 0x3F400000u, 0x3F700000u, 0x7E00C0DEu, blend};
}

void WriteRect(const GuestImage& image, uint32_t at, const Rect& rect, uint32_t hidden) {
    // The owner's words around the fields: a pattern of their address.
    for (uint32_t o = 0; o < 120; o += 4) image.Write<uint32_t>(at + o, 0xC0000000u + o);
    // The model never reads this word, so a caller that expects a hidden rectangle to be skipped
    // must not run the model.
    image.Write<uint32_t>(at + 64, hidden);
    image.Write<int32_t>(at + 80, rect.left);
    image.Write<int32_t>(at + 84, rect.top);
    image.Write<int32_t>(at + 88, rect.width);
    image.Write<int32_t>(at + 92, rect.height);
    image.Write<uint32_t>(at + 96, rect.u_left);
    image.Write<uint32_t>(at + 100, rect.v_top);
    image.Write<uint32_t>(at + 104, rect.u_right);
    image.Write<uint32_t>(at + 108, rect.v_bottom);
    image.Write<uint32_t>(at + 112, rect.texture);
    image.Write<uint32_t>(at + 116, rect.blend);
}

void ResetList(const GuestImage& image, uint32_t list, uint32_t buffer, uint32_t used, uint32_t room) {
    // The pattern runs two slots past the capacity, which covers the cases that move the used
    // count and the capacity up by 2.
    for (uint32_t o = 0; o < 16 * (used + room + 2); o += 4) image.Write<uint32_t>(buffer + o, kPatternBase + o);
    image.Write<uint32_t>(list + cl::kVtable, cl::kClassTable);
    image.Write<uint32_t>(list + cl::kBufferIndex, 0);
    image.Write<uint32_t>(list + cl::kCapacity, used + room);
    image.Write<uint32_t>(list + cl::kUsed, used);
    image.Write<uint32_t>(list + cl::kPreviousUsed, 0);
    image.Write<uint32_t>(list + cl::kStorage, buffer);
    image.Write<uint32_t>(list + cl::kBuffer0Base, buffer);
    image.Write<uint32_t>(list + cl::kBuffer1Base, buffer + 16 * (used + room));
    for (uint32_t field : {cl::kWriteBase, cl::kChunkStart, cl::kChunkEnd, cl::kWritePointer, cl::kChunkOrigin})
        image.Write<uint32_t>(list + field, buffer + 16 * used);
    // Clears the whole word, although the flag itself is read and written as its first byte.
    image.Write<uint32_t>(list + cl::kOpenFlag, 0);
    image.Write<uint32_t>(cl::kOpenChunkCount, 0);
}

void WriteRecordingModel(const GuestImage& m, uint32_t list, uint32_t rect) {
    const uint32_t used = m.Read<uint32_t>(list + 12);
    // One slot must stay free after the 24: with 5 used, a capacity of 29 is refused and 30 is
    // accepted.
    if (used + 24 >= m.Read<uint32_t>(list + 8)) return;
    const bool own = m.Read<uint8_t>(list + 52) != 0;
    if (!own) {
        if (m.Read<uint32_t>(0x8296BD28u) != 0) return;  // another list's chunk: nothing
        const uint32_t write_base = m.Read<uint32_t>(list + 32);
        // Offset 44 is among these fields and is read below as the start of the slots, so a new
        // chunk has to be opened first. A chunk already open carries on from its own pointer.
        for (uint32_t field : {36u, 40u, 44u, 48u}) m.Write<uint32_t>(list + field, write_base);
        m.Write<uint8_t>(list + 52, 1);
        m.Write<uint32_t>(0x8296BD28u, 1);
    }
    const uint32_t p = m.Read<uint32_t>(list + 44);
    // Writes just the words given; the rest of the slot keeps its old contents, which the
    // comparison checks.
    auto slot = [&](uint32_t k, std::initializer_list<uint32_t> words) {
        uint32_t at = p + 16 * k;
        for (uint32_t w : words) {
            m.Write<uint32_t>(at, w);
            at += 4;
        }
    };
    const bool b = m.Read<uint32_t>(rect + 116) != 0;
    // Slot 0 gets only bytes 2 to 7.
    m.Write<uint16_t>(p + 2, 5);
    m.Write<uint32_t>(p + 4, 0);
    slot(1, {4, 1, 0});
    slot(2, {0, m.Read<uint32_t>(rect + 112)});
    slot(3, {1, 5, 0});
    slot(4, {56, 6});
    slot(5, {96, 0});
    slot(6, {60, b ? 1u : 0u});
    slot(7, {72, b ? 6u : 1u});
    slot(8, {76, b ? 7u : 0u});
    slot(9, {2, 2, 0});
    slot(10, {0, 20, 1});
    slot(11, {0, 16, 1});
    slot(12, {13, 1, 0});
    slot(13, {6, 1, 2});
    slot(14, {5, 4, 0});
    const int32_t l = m.Read<int32_t>(rect + 80), t = m.Read<int32_t>(rect + 84);
    // Added as unsigned so that a large width wraps: 100 + 0x7FFFFFF0 gives -2147483564.
    const int32_t r = static_cast<int32_t>(static_cast<uint32_t>(l) + m.Read<uint32_t>(rect + 88));
    const int32_t bottom = static_cast<int32_t>(static_cast<uint32_t>(t) + m.Read<uint32_t>(rect + 92));
    const uint32_t z = m.Read<uint32_t>(0x82000A30u);
    const uint32_t uL = m.Read<uint32_t>(rect + 96), vT = m.Read<uint32_t>(rect + 100);
    const uint32_t uR = m.Read<uint32_t>(rect + 104), vB = m.Read<uint32_t>(rect + 108);
    const struct {
        int32_t x, y;
        uint32_t u, v;
    } corners[4] = {{l, t, uL, vT}, {r, t, uR, vT}, {l, bottom, uL, vB}, {r, bottom, uR, vB}};
    for (uint32_t k = 0; k < 4; ++k) {
        // Four corners of 24 bytes fill slots 15 to 20 exactly, so corner 1 starts in the middle
        // of slot 16.
        const uint32_t at = p + 16 * 15 + 24 * k;
        m.Write<float>(at + 0, static_cast<float>(corners[k].x));
        m.Write<float>(at + 4, static_cast<float>(corners[k].y));
        m.Write<uint32_t>(at + 8, z);
        m.Write<uint32_t>(at + 12, 0xFFFFFFFFu);
        m.Write<uint32_t>(at + 16, corners[k].u);
        m.Write<uint32_t>(at + 20, corners[k].v);
    }
    slot(21, {15, 1, 0});
    // Slot 22 is left unwritten but still counts towards the 24.
    slot(23, {36, 0, 0});
    m.Write<uint32_t>(list + 12, used + 24);
    // The end is 384 bytes past the start. Offsets 36 and 48 are not moved and keep the values
    // from when the chunk was opened.
    const uint32_t end = p + 16 * 24;
    m.Write<uint32_t>(list + 44, end);
    m.Write<uint32_t>(list + 32, end);
    m.Write<uint32_t>(list + 40, end);
    m.Write<uint8_t>(list + 52, 0);
    m.Write<uint32_t>(0x8296BD28u, m.Read<uint32_t>(0x8296BD28u) - 1);
}

}  // namespace sprites_test

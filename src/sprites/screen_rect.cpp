/*
 * Writes one textured rectangle into a guest command list as a fixed run of slots, from the head
 * through texture, states, samplers, callback and vertices to the draw and the end. Every refusal
 * comes before the first store to guest memory, so the caller can still run the translated
 * recorder on unchanged state. Past them, a chunk is opened if none is open, the slots are filled
 * from the write pointer, and the counters are advanced as the chunk is closed. The close leaves
 * the write base at the end of the run, where the next opening starts.
 */
#include "sprites/screen_rect.h"

#include "command_list/list_record.h"
#include "guest/byte_order.h"
#include "records/overlay_sprites.h"

namespace sprites {
namespace {

namespace cl = command_list;
namespace os = overlay_sprites;
namespace sr = overlay_sprites::screen_rect;
namespace wc = overlay_sprites::world_sprites::commands;
namespace wv = overlay_sprites::world_sprites::vertex;

uint32_t Word(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
void SetWord(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }

// Slot k of the recording, from the write pointer (guest addresses wrap).
struct Slots {
    uint8_t* base;
    uint32_t first;

    uint32_t At(uint32_t k) const { return first + cl::kSlotSize * k; }
    // The slot's third and fourth words keep whatever memory held.
    void Put(uint32_t k, uint32_t a, uint32_t b) const {
        SetWord(base, At(k) + 0, a);
        SetWord(base, At(k) + 4, b);
    }
    void Put(uint32_t k, uint32_t a, uint32_t b, uint32_t c) const {
        Put(k, a, b);
        SetWord(base, At(k) + 8, c);
    }
};

// The slots in order: S1 to S15, the six of the vertices, S16 to S18.
enum : uint32_t {
    // Each enumerator is a slot index: kVertices is 15 and the vertices take six slots, so kDraw
    // is 21, kEnd 23 and kCount 24. An insertion shifts every later slot.
    kHead, kTexture, kTextureItem, kStates, kState0, kState1, kState2, kState3, kState4, kSamplers, kSampler0,
    kSampler1, kCallback, kCallbackItem, kVertexData, kVertices, kDraw = kVertices + sr::kVertexSlots, kDrawSlot,
    kEnd, kCount
};
static_assert(kCount == sr::kSlots);

// The word is reread as signed, so 0xFFFFFFF6 gives -10.0 and not 4294967286.0.
float Nearest(uint32_t integer) { return static_cast<float>(static_cast<int32_t>(integer)); }

// Only x and y are floats here; z, u and v are copied as raw words, so their bits arrive
// unchanged.
void WriteVertex(uint8_t* base, uint32_t at, float x, float y, uint32_t z, uint32_t u, uint32_t v) {
    guest::store_be<float>(base, at + wv::kX, x);
    guest::store_be<float>(base, at + wv::kY, y);
    SetWord(base, at + wv::kZ, z);
    SetWord(base, at + wv::kColour, sr::kWhite);
    SetWord(base, at + wv::kU, u);
    SetWord(base, at + wv::kV, v);
}

}  // namespace

bool RecordScreenRect(uint8_t* base, uint32_t list, uint32_t rect, ScreenRectRecording* out) {
    *out = {false, 0, 0};
    const uint32_t used = Word(base, list + cl::kUsed);
    // Without this, 0xFFFFFFF0 slots in use plus 24 would wrap to 8 and pass the room test below.
    if (used > UINT32_MAX - sr::kSlots) return false;  // the title's slot-by-slot checks would refuse some
    // An exact fit is refused too: with a capacity of 100, 75 slots in use leave room and 76 do
    // not.
    if (used + sr::kSlots >= Word(base, list + cl::kCapacity)) return true;
    const bool open = guest::load_be<uint8_t>(base, list + cl::kOpenFlag) != 0;
    // The open-chunk count is one guest word shared by the lists, so a nonzero count while this
    // list's flag is clear means that the chunk belongs elsewhere.
    if (!open && Word(base, cl::kOpenChunkCount) != 0) return false;
    if (!open) {
        const uint32_t write_base = Word(base, list + cl::kWriteBase);
        for (const uint32_t field : {cl::kChunkStart, cl::kWritePointer, cl::kChunkOrigin, cl::kChunkEnd}) {
            SetWord(base, list + field, write_base);
        }
        guest::store_be<uint8_t>(base, list + cl::kOpenFlag, 1);
        SetWord(base, cl::kOpenChunkCount, 1);
    }

    // Read after the opening, which may just have moved the write pointer back to the write base.
    const Slots s{base, Word(base, list + cl::kWritePointer)};
    guest::store_be<uint16_t>(base, s.At(kHead) + sr::kHeadKind, static_cast<uint16_t>(sr::kHeadKindValue));
    SetWord(base, s.At(kHead) + sr::kHeadLink, 0);
    s.Put(kTexture, wc::kTextures, 1, 0);
    s.Put(kTextureItem, 0, Word(base, rect + sr::kTexture));
    const sr::BlendValues& blend = sr::kBlendValues[Word(base, rect + sr::kBlend) != 0 ? 1 : 0];
    s.Put(kStates, wc::kRenderStates, 5, 0);
    s.Put(kState0, sr::kCullMode, sr::kCullNone);
    s.Put(kState1, sr::kAlphaTest, 0);
    s.Put(kState2, sr::kAlphaBlend, blend.alpha_blend);
    s.Put(kState3, sr::kSourceBlend, blend.source);
    s.Put(kState4, sr::kDestinationBlend, blend.destination);
    s.Put(kSamplers, wc::kSamplerStates, 2, 0);
    s.Put(kSampler0, 0, sr::kMinFilter, sr::kLinear);
    s.Put(kSampler1, 0, sr::kMagFilter, sr::kLinear);
    s.Put(kCallback, wc::kCallback, 1, 0);
    s.Put(kCallbackItem, sr::kCallbackItem[0], sr::kCallbackItem[1], sr::kCallbackItem[2]);
    s.Put(kVertexData, wc::kVertexData, sr::kVertices, 0);

    const uint32_t l = Word(base, rect + sr::kLeft), t = Word(base, rect + sr::kTop);
    // Unsigned sums wrap as the guest's do: a left of -10 (0xFFFFFFF6) and a width of 30 give 20.
    const uint32_t r = l + Word(base, rect + sr::kWidth), b = t + Word(base, rect + sr::kHeight);
    const float fl = Nearest(l), fr = Nearest(r), ft = Nearest(t), fb = Nearest(b);
    const uint32_t z = Word(base, os::kOneWord);
    const uint32_t u_left = Word(base, rect + sr::kULeft), v_top = Word(base, rect + sr::kVTop);
    const uint32_t u_right = Word(base, rect + sr::kURight), v_bottom = Word(base, rect + sr::kVBottom);
    const uint32_t v0 = s.At(kVertices);
    WriteVertex(base, v0, fl, ft, z, u_left, v_top);
    WriteVertex(base, v0 + wv::kSize, fr, ft, z, u_right, v_top);
    WriteVertex(base, v0 + 2 * wv::kSize, fl, fb, z, u_left, v_bottom);
    WriteVertex(base, v0 + 3 * wv::kSize, fr, fb, z, u_right, v_bottom);

    s.Put(kDraw, wc::kDraw, 1, 0);
    s.Put(kEnd, wc::kEnd, 0, 0);

    const uint32_t end = s.At(kCount);
    SetWord(base, list + cl::kUsed, used + sr::kSlots);
    SetWord(base, list + cl::kWritePointer, end);
    // The close: this recording's chunk or the one that was open already.
    SetWord(base, list + cl::kWriteBase, end);
    SetWord(base, list + cl::kChunkEnd, end);
    guest::store_be<uint8_t>(base, list + cl::kOpenFlag, 0);
    // Reread, since a chunk that was already open kept its own count.
    SetWord(base, cl::kOpenChunkCount, Word(base, cl::kOpenChunkCount) - 1);
    *out = {true, s.first, b};
    return true;
}

}  // namespace sprites

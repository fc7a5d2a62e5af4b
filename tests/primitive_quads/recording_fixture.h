// A guest image to record primitives into: the render queue's list (its
// first slots filled with a word the recorders never write, so that every
// word they leave alone shows), the primitive targets naming it and a render
// buckets object whose slot 4 is a recording fake, the title's two constants
// planted with values a hard-coded copy would miss, and golden slot images
// written out as rows of words.
#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/render_recording.h"

namespace primitive_quads_test {

using test_support::kScratch;

// A word the recorders never write: the list's slots hold it before a recording.
inline constexpr uint32_t kKept = 0xC5C5C5C5u;
inline constexpr uint32_t kFilledSlots = 64;

// The buckets the primitive targets name, and the class table of all the
// buckets here (slot 4 = RenderBuckets::Add).
inline constexpr uint32_t kBucketsTable = kScratch + 0x1000;
inline constexpr uint32_t kAdd = 0x8258EDC8u;

// The title's constants: the screen quads' z and the submission depth.
inline constexpr float kQuadZ = 0.375f;
inline constexpr float kDepth = -7.5f;

// The render owner's functions: the interface's slot 8 and the queue's slots 1 and 2.
inline constexpr uint32_t kOwnerQueue = 0x82FE0100u;
inline constexpr uint32_t kQueueList = 0x82FE0200u;
inline constexpr uint32_t kQueueBuckets = 0x82FE0300u;

inline constexpr uint32_t kBatch = kScratch + 0x2000;
inline constexpr uint32_t kCamera = kScratch + 0x3000;

inline uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// A golden image: the words of consecutive slots, a row at a time.
class Golden {
public:
    // One slot's four words.
    Golden& Slot(uint32_t w0, uint32_t w1 = kKept, uint32_t w2 = kKept, uint32_t w3 = kKept);
    // A node slot: bytes +0 and +1 kept unless `zero_top`, i16 kind at +2.
    Golden& Node(int16_t kind, uint32_t link, uint32_t w2 = kKept, uint32_t w3 = kKept, bool zero_top = false);
    // A slot-form ShaderConstants header {7, 0, 1, first register, count}.
    Golden& TransformHeader();
    // One 24-byte vertex (six words); u and v kept unless given.
    Golden& Vertex(float x, float y, float z, uint32_t colour, uint32_t u = kKept, uint32_t v = kKept);
    // Kept words up to the end of the current slot.
    Golden& PadSlot();

    const std::vector<uint32_t>& words() const { return words_; }
    uint32_t slots() const { return static_cast<uint32_t>(words_.size() / 4); }

private:
    std::vector<uint32_t> words_;
};

struct Submission {
    uint32_t buckets;
    uint32_t node;
    uint32_t bucket;
    double depth;
};

class RecordingWorld {
public:
    RecordingWorld();

    // Runs a translated function with r3..r6 as given.
    void RunGuest(PPCFunc* function, uint32_t r3, uint32_t r4 = 0, uint32_t r5 = 0, uint32_t r6 = 0);

    // The words of the list from slot `first_slot` of its current buffer
    // against the golden image: an empty string when they match, else each
    // word that differs.
    std::string Compare(const Golden& golden, uint32_t list, uint32_t first_slot = 0) const;

    // The render owner: an interface whose slot 8 answers a render queue
    // whose slot 1 answers `list` and slot 2 `buckets` (recording fakes).
    void WriteRenderOwner(uint32_t list, uint32_t buckets);
    std::vector<uint32_t> OwnerCalls() const;  // the fakes' addresses, in call order

    // A second list (not the render queue's), with its own filled slots.
    uint32_t WriteSecondList();
    // A render buckets object whose slot 4 is the recording fake.
    void WriteBuckets(uint32_t buckets) const;

    // The first 256 bytes of guest memory hold a pattern from the start:
    // true while no recorder has written through a refused address 0.
    bool ZeroPageUntouched() const;

    std::vector<Submission> Submissions() const;
    uint32_t Used(uint32_t list) const;
    uint32_t BufferBase(uint32_t list) const;

    // The screen-quad form of the batch.
    void WriteQuad(uint32_t kind, int32_t x, int32_t y, int32_t w, int32_t h, std::initializer_list<uint32_t> rest);
    // A 4 x 4 matrix, row by row.
    void WriteMatrix(uint32_t at, const float (&m)[16]) const;
    // Words one after another from `at`.
    void WriteWords(uint32_t at, std::initializer_list<uint32_t> words) const;

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    uint32_t list_ = 0;
    uint32_t buckets_ = 0;
};

}  // namespace primitive_quads_test

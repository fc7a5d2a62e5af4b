// A guest world for the resolve targets and their recorders: the component
// through which the device is locked, operator new and delete, the resource
// creation and release and the EDRAM tile count faked with a log of what
// each was asked, in order; a command list whose slots start out as a filler
// pattern, the render owner's path to a recording RenderBuckets::Add, and a
// recording PrimitiveQuads::RecordTextured.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "records/render_targets.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/render_recording.h"

namespace render_targets_test {

namespace rt = render_targets;
using test_support::kScratch;
using test_support::SlotWords;

// Where the world puts things.
inline constexpr uint32_t kComponent = kScratch + 0x0100;
inline constexpr uint32_t kComponentTable = kScratch + 0x0200;
inline constexpr uint32_t kVideoWrapper = kScratch + 0x0300;
inline constexpr uint32_t kVideoWrapperTable = kScratch + 0x0400;
inline constexpr uint32_t kVideoOutput = kScratch + 0x0500;
inline constexpr uint32_t kRecord = kScratch + 0x1000;
inline constexpr uint32_t kLayout = kScratch + 0x2000;
inline constexpr uint32_t kOwner = kScratch + 0x3000;
inline constexpr uint32_t kOwnerTable = kScratch + 0x3100;
inline constexpr uint32_t kBucketsTable = kScratch + 0x3200;
inline constexpr uint32_t kBuckets = test_support::kRenderQueue + test_support::kQueueBuckets;
inline constexpr uint32_t kList = test_support::kRenderQueue + test_support::kQueueList;
inline constexpr uint32_t kListStart = test_support::kListStorage;  // buffer 0, where recording starts

// What the fakes answer.
inline constexpr uint32_t kDevice = 0x4D0E0000u;
inline constexpr uint32_t kTexture = 0x4E0F0000u;
inline constexpr uint32_t kFirstSurface = 0x4C000000u;  // the n-th surface made is this + 0x100 n
inline constexpr uint32_t SurfaceMade(uint32_t n) { return kFirstSurface + 0x100 * n; }

// The record's resources as a test places them.
inline constexpr uint32_t kDepthA = 0x4C0A0D00u;
inline constexpr uint32_t kColourA = 0x4C0A0C00u;
inline constexpr uint32_t kDepthB = 0x4C0B0D00u;
inline constexpr uint32_t kColourB = 0x4C0B0C00u;
inline constexpr uint32_t kScreenTexture = 0x4C05C000u;

// The title's floats c0, c1, c2, each a value no hard-coded copy would hold.
inline constexpr float kC0 = 0.375f;
inline constexpr float kC1 = 0.8125f;
inline constexpr float kC2 = 0.5625f;

// The slots of the list start out as this word, so that what a recorder
// leaves unwritten shows.
inline constexpr uint32_t F = 0xA5A5A5A5u;
inline constexpr uint32_t kFilledSlots = 256;

uint32_t Bits(float f);

// One call a fake received: the guest address and the words it was given.
struct Logged {
    uint32_t address;
    std::vector<uint32_t> words;
    bool operator==(const Logged&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Logged& call);

// A node handed to RenderBuckets::Add.
struct Added {
    uint32_t buckets;
    uint32_t node;
    uint32_t bucket;
    double depth;
};

// A textured screen quad as PrimitiveQuads::RecordTextured received it: its
// bucket and the words of the batch (every one of its 120 bytes).
struct Quad {
    uint32_t r4;
    uint32_t bucket;
    std::vector<uint32_t> batch;
    uint32_t Word(uint32_t offset) const { return batch[offset / 4]; }
};

class TargetsWorld : public testing::Test {
protected:
    TargetsWorld();

    uint8_t* base() const { return image_.base(); }
    template <class T>
    void Write(uint32_t address, T value) const {
        image_.Write<T>(address, value);
    }
    template <class T>
    T Read(uint32_t address) const {
        return image_.Read<T>(address);
    }

    // Runs a guest function with the arguments in r3 onwards; answers r3.
    uint32_t Run(PPCFunc* function, std::initializer_list<uint32_t> args = {});

    // A tiling layout at kLayout, published at 0x8260034C: multisample type
    // and tiles {x0, y0, x1, y1}.
    void PlaceLayout(uint32_t multisample, const std::vector<std::array<uint32_t, 4>>& tiles) const;
    // A record as the constructor leaves it, with the test's resources and
    // the pass mode, published at 0x8266D08C.
    void PlaceRecord(uint32_t pass_mode) const;

    // The calls of the edges in order: lock, unlock, creation, tiles,
    // release, operator new and delete.
    const std::vector<Logged>& Log() const { return log_; }
    std::vector<Logged> LogOf(uint32_t address) const;

    // `count` slots of the list from `first`.
    std::vector<SlotWords> Slots(uint32_t first, uint32_t count) const;
    uint32_t Used() const;

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    std::vector<Logged> log_;
    std::vector<Added> adds_;
    std::vector<Quad> quads_;
    std::vector<std::string> order_;                        // "add <bucket>" and "quad <bucket>" as they came
    std::vector<uint32_t> tiles_answers_ = {0x123, 0x0B7};  // what EdramTiles answers, call by call
    bool refuse_new_ = false;

private:
    uint32_t Fake(uint32_t slot_address, test_support::FakeCallees::Behaviour behaviour);
    void LogCall(uint32_t address, std::vector<uint32_t> words) { log_.push_back({address, std::move(words)}); }
    uint32_t next_fake_ = 0x825E0000u;
    uint32_t surfaces_made_ = 0;
    uint32_t tiles_asked_ = 0;
};

}  // namespace render_targets_test

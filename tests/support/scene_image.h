// A guest image for the scene core's tests: the shared title constants, the
// render-command list (render_recording.h), the title's staging pair
// (0x826A5134 address, 0x826A5130 size) naming a buffer of the fixture's,
// and class tables whose slot 0 names each pool kind's deleting destructor.
// The pool constructors can be bound as recording fakes that do what the
// real ones do to the pool (append the object to the list they are given,
// store the kind's class table, state 0); the deleting destructors as
// recording fakes that unlink the object. Builders of the 44-byte set-up
// block write it where the test says.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

#include "kivo/ppc_context.h"
#include "records/scene.h"
#include "support/call_script.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace test_support::scene {

using physics::ConstantSet;

// Where the fixture's records lie (clear of the race image's, the render
// recording's and the stack).
inline constexpr uint32_t kStaging = 0x4B000000u;       // the title's staging buffer
inline constexpr uint32_t kStagingBytes = 0x40000u;     // its size
inline constexpr uint32_t kClassTables = 0x4AF00000u;   // pool-B kind k's at + 16k, pool-A's at + 0x100 + 16k
inline constexpr uint32_t kParamsBlock = 0x4AF10000u;   // where a test's set-up block goes by default
inline constexpr uint32_t kBlocks = 0x4AF20000u;        // resource blocks a test places itself

constexpr uint32_t PoolBTable(uint32_t kind) { return kClassTables + 16 * kind; }
constexpr uint32_t PoolATable(uint32_t kind) { return kClassTables + 0x100 + 16 * kind; }

// Slot 0 of each pool-B kind's class table: the kind's deleting destructor
// (kind 2's has no name in the other areas' records; the fixture's address
// lies in that record's range).
inline constexpr std::array<uint32_t, scene_core::record::kPoolBKinds> kPoolBDelete{
    0x820DB7C8u, 0x820E2F78u, 0x820DC448u, 0x820E53A0u, 0x820DE090u, 0x820ECEB8u, 0x820E6ED8u, 0x820DB400u};
// Pool A's: fixture addresses, one per kind, inside each kind's code (none
// of them a function's first address).
inline constexpr std::array<uint32_t, scene_core::pool_a::kKinds> kPoolADelete{
    0x820D58F0u, 0x820D7488u, 0x820D6400u, 0x820D7918u, 0x820D6AD8u, 0x820D95D0u, 0x820D8968u};

// The 44-byte set-up block p0 .. p10.
struct SceneParams {
    std::array<uint32_t, scene_core::params::kWords> p{};

    // The race's: p0 = 1, p1 .. p8 = 7, no staging buffer.
    static SceneParams Race();
    // A front-end scene: p0 = 0 and the eight counts p1 .. p8.
    static SceneParams FrontEnd(std::initializer_list<uint32_t> counts);
    SceneParams& Mode(uint32_t mode) {
        p[0] = mode;
        return *this;
    }
    SceneParams& Staging(uint32_t address, uint32_t size) {
        p[9] = address;
        p[10] = size;
        return *this;
    }
    // The per-kind counts the scene forms from p1 .. p8 (kinds 0 .. 7), and
    // pool A's (kinds 0 .. 6).
    uint32_t PoolBCount(uint32_t kind) const;
    uint32_t PoolACount(uint32_t kind) const;
    void Write(const GuestImage& image, uint32_t at = kParamsBlock) const;
};

struct SceneImageOptions {
    ConstantSet constants = ConstantSet::kScrambled;
    uint32_t staging = kStaging;          // the title's pair: address ...
    uint32_t staging_size = kStagingBytes;  // ... and size
};

class SceneImage {
public:
    explicit SceneImage(const SceneImageOptions& options = {});

    uint32_t Word(uint32_t at) const { return image.Read<uint32_t>(at); }
    void Put(uint32_t at, uint32_t value) const { image.Write<uint32_t>(at, value); }
    float TitleFloat(uint32_t address) const { return image.Read<float>(address); }

    // Runs the function at `address` (its table entry, or a fake bound at an
    // unlisted address) with the arguments and a return address of the test.
    PPCContext Run(uint32_t address, uint64_t r3 = 0, uint64_t r4 = 0, uint64_t r5 = 0, uint64_t r6 = 0,
                   uint32_t lr = 0x82100004u);

    // A recording fake in place of a function's body (a stand-in or a
    // function not built yet), logged in `log`, then running `then`.
    void Fake(uint32_t address, FakeCallees::Behaviour then = {});
    // The same at an address no function list names (a callback of the
    // test's, a class-table slot): reached through the lookup table.
    void FakeUnlisted(uint32_t address, FakeCallees::Behaviour then = {});

    // The pool constructors as recording fakes that append the object to
    // the list (the engine's ListNode::ListNode as built), store the kind's
    // class table and state 0; the deleting destructors as recording fakes
    // that unlink the object (ListNode::~ListNode as built).
    void FakePoolBConstructors();
    void FakePoolAConstructors();

    // The objects of the list at `list`, from its head.
    std::vector<uint32_t> ListObjects(uint32_t list) const;

    GuestImage image;
    FakeCallees fakes{image};
    CallLog log;
};

}  // namespace test_support::scene

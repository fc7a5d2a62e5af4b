// The course scenery's model recorder in the recorders' world: the model's
// sampler-state word +432 and an animation set at +436 added. The host side
// writes, from the recorder's rules, every word Scenery::RecordModel writes;
// Scenery::DrawModel's expected words come from a second world set up the
// same way, in which the engine's own recorders lay the transforms, extras
// and plain chunks where the draw's chunk operations put them and the host
// writes the mesh chunks and the groups.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "records/model_draw.h"
#include "support/model_recording_image.h"
#include "support/render_recording.h"

namespace scenery_test {

using namespace test_support::model_recording;
using test_support::kListStorage;
using test_support::kScratch;
namespace mdr = model_draw;

inline constexpr uint32_t kAnimationSet = kScratch + 0x00130000u;
inline constexpr uint32_t kSampler24Value = 0x0000C0DEu;
inline constexpr uint32_t kRange = kScratch + 0x00131000u;        // (2, 10)
inline constexpr uint32_t kPixelVector = kScratch + 0x00131010u;  // four floats

// The animation set at +436: animation 0 with two frames, current frame 1;
// animation 1 with one frame and current frame 1 (no frame); animation 2
// with three frames, current frame 0. Offsets out of order.
inline constexpr uint32_t kAnimations = 3;
uint32_t AnimationAt(uint32_t animation);
uint32_t FrameRecord(uint32_t animation, uint32_t frame);
inline uint32_t FrameWord(uint32_t a, uint32_t f) { return 0x0F000000u + 0x100u * a + f; }
inline uint32_t FrameNumber(uint32_t a, uint32_t f) { return 0x60u + 0x10u * a + f; }

class SceneryWorld : public World {
public:
    explicit SceneryWorld(ConstantSet set = ConstantSet::kPlausible, const Layout& layout = {});
    void DropAnimationSet() const { SetWord(model() + mdr::model::kAnimationSet, 0); }
    // Stage j's texture word of an entry set to 0 (so that the set is asked)
    // and its texture number to `number`.
    void AnimatedStage(uint32_t entry, uint32_t j, uint32_t number) const;
};

// What the model's hook does to an entry on the host: row 4 and the blend
// index, given the part and the entry's index.
using HookEffect = std::function<void(uint32_t part, uint32_t index, std::array<uint32_t, 4>& row4, uint32_t& blend)>;

struct RecordArgs {
    uint32_t part = 0;
    uint32_t list = 0;
    uint32_t with_shaders = 1;
    uint32_t pixel = 0;   // a
    uint32_t range = 0;   // params
    uint32_t offset = 0;  // b
};

struct HostChunk {
    std::map<uint32_t, uint32_t> writes;
    uint32_t first = 0;  // the chunk's first slot, 0 when nothing is recorded
    uint32_t end = 0;    // the slot after it
};

// Scenery::RecordModel's words from `start`.
HostChunk HostRecordModel(SceneryWorld& world, const RecordArgs& args, uint32_t start, const HookEffect& hook = {});
// AnimationSet::Frame from the set's layout.
uint32_t HostFrame(const World& world, uint32_t set, uint32_t index);

PPCContext RunRecordModel(SceneryWorld& world, const RecordArgs& args);

struct DrawArgs {
    uint32_t part = 0;
    uint32_t plain = 0;
    uint32_t pixel = 0;
    uint32_t range = 0;
    uint32_t offset = 0;
};
PPCContext RunDrawModel(SceneryWorld& world, const DrawArgs& args);

// Scenery::DrawModel in `expected`, a second world set up as the tested one:
// the groups it should hand over (with the draw's return addresses), and the
// words it should leave in the buffer, as a map for ExpectSlots.
struct ExpectedDraw {
    std::vector<HandedGroup> handed;
    std::map<uint32_t, uint32_t> writes;
    uint32_t end = 0;
};
ExpectedDraw HostDrawModel(SceneryWorld& expected, const DrawArgs& args);

// Nothing written at guest addresses 0 to 0x1000.
void ExpectLowMemoryUntouched(const World& world);

}  // namespace scenery_test

namespace scenery_test {

// A recorded chunk read back command by command up to its end marker; each
// command is its slot's words and its items' slots.
struct ReadCommand {
    uint32_t at = 0, id = 0, count = 0, third = 0;
    std::vector<std::array<uint32_t, 4>> items;
};
// The commands from `first`; `complete` is false when no end marker came
// before `limit` or a slot held no known command.
struct ReadChunk {
    std::vector<ReadCommand> commands;
    bool complete = false;
};
ReadChunk ReadBack(const World& world, uint32_t first, uint32_t limit);

}  // namespace scenery_test

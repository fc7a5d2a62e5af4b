// The seven-car race's input layer on a virtual controller (race_world.h).
#include "kivo/sdl/sdl3_api.h"

#include "action_mappers/flags.h"
#include "debug/pause_menu_log_pass.h"
#include "input/flags.h"
#include "input/reader_fixture.h"
#include "input/virtual_pad.h"
#include "input_hooks/flags.h"
#include "race_world.h"
#include "racer_controllers/flags.h"
#include "records/race_flow.h"
#include "support/pad_input_layer.h"
#include "support/scoped_switch.h"

namespace whole_race_test {
namespace {

// The owner's manager slot and the registry's two operations: addresses no
// translated function or world fake takes.
constexpr uint32_t kOwnerFake = 0x82FF0100u;

// Kept outside the class because the query is installed as a plain function pointer, which has no
// RacePad to ask; two pads alive at once would share it.
bool render_only = false;
bool RenderOnlyQuery() { return render_only; }

}  // namespace

struct RacePad::Parts : input::testing_support::ReaderFixture {
    // `native` picks the form of the reader, mappers and racer controllers together, while the
    // by-tick switch is on for both forms.
    explicit Parts(bool native)
        : input(FLAGS_native_input_storage_(), native),
          mappers(FLAGS_native_action_mappers_storage_(), native),
          racers(FLAGS_native_racer_controllers_storage_(), native),
          by_tick(FLAGS_input_mappers_by_tick_storage_(), true) {}
    test_support::ScopedSwitch input, mappers, racers, by_tick;
    std::unique_ptr<input::testing_support::VirtualPad> pad;
};

RacePad::RacePad(RaceStartWorld& race, bool native) : race_(race), parts_(std::make_unique<Parts>(native)) {
    namespace rf = ::race_flow;
    render_only = false;
    debug::SetRenderOnlyPassQuery(&RenderOnlyQuery);
    // A failed expectation is recorded but does not stop the constructor.
    EXPECT_TRUE(SDL_InitSubSystem(SDL_INIT_JOYSTICK)) << SDL_GetError();
    parts_->pad = std::make_unique<input::testing_support::VirtualPad>();
    parts_->Start();
    Pump();

    // Pad n is player n's, as the front end leaves the map.
    for (uint32_t p = 0; p < 4; ++p) race_.world_.Write<uint32_t>(rf::pads::kPadMap + 4 * p, p);
    // The records get 0xC00 bytes, from +0x400 up to the manager at +0x1000. The two registry
    // fakes land at 0x82FF0200 and 0x82FF0300.
    test_support::pad_input::Start(race_.world_.image_, race_.world_.fakes_,
                                   {.owner = kPadLayer,
                                    .manager = kPadLayer + 0x1000,
                                    .records = kPadLayer + 0x400,
                                    .owner_fake = kOwnerFake,
                                    .register_message = kOwnerFake + 0x100,
                                    .register_update = kOwnerFake + 0x200});
}

// Stops the reader and runs its jobs while the virtual pad still exists, then drops the pad before
// its joystick subsystem.
RacePad::~RacePad() {
    debug::SetRenderOnlyPassQuery(nullptr);
    input::Gamepads_Stop();
    parts_->RunJobs();
    parts_->pad.reset();
    // SDL's event queue is process-wide, so leftovers would reach the next race's reader.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

input::testing_support::VirtualPad& RacePad::Pad() { return *parts_->pad; }

// Neither pass pumps, so call this after moving the pad and before the pass that should see the
// change.
void RacePad::Pump() {
    SDL_PumpEvents();
    parts_->RunJobs();
}

// Must match the manager address given to pad_input::Start.
uint32_t RacePad::Manager() const { return kPadLayer + 0x1000; }

void RacePad::LogicPass() {
    render_only = false;
    // Input goes first so that the tick below already reads it.
    test_support::pad_input::Update(race_.world_.image_, Manager());
    race_.world_.Tick();
    race_.world_.NoteStates();
}

void RacePad::RenderOnlyPass() {
    render_only = true;
    test_support::pad_input::Update(race_.world_.image_, Manager());
    race_.world_.RenderOnly(1);
    // Lowered again so that code between passes is not told it is in a render-only one.
    render_only = false;
}

}  // namespace whole_race_test

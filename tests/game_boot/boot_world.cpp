#include "boot_world.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "frame_pacing/handler_targets.h"
#include "guest/unbuilt_body.h"
#include "hooks/race_setup_table.h"
#include "hooks/heap_setup.h"
#include "kivo/guest_execution.h"
#include "memory/heap_testing.h"
#include "records/action_mapper.h"
#include "records/boot_mode.h"
#include "records/camera_updater.h"
#include "records/controller_list.h"
#include "records/engine_memory.h"
#include "records/exit_list.h"
#include "records/game_app.h"
#include "records/game_component.h"
#include "records/game_modes.h"
#include "records/game_systems.h"
#include "records/guest_heap.h"
#include "records/handler_tree.h"
#include "records/message_tables.h"
#include "records/font_shaders.h"
#include "records/shader_objects.h"
#include "records/static_init.h"
#include "runtime_rand_seed.h"
#include "startup_fixture.h"
#include "support/audio_manager_tables.h"
#include "support/fresh_heap.h"
#include "support/pad_input_layer.h"
#include "support/render_recording.h"
#include "support/stand_in.h"

// The components and services these tests stand in for (see CMakeLists.txt).
QEL_TEST_STAND_IN(820AEA88)  // Movie::Movie, stood in by the boot's movie player
QEL_TEST_STAND_IN(82095620)  // JobPool::Create
QEL_TEST_STAND_IN(820925A0)  // VideoOutputComponent::Create
QEL_TEST_STAND_IN(82098C70)  // RenderList::Create
QEL_TEST_STAND_IN(820993E8)  // Input::Create
QEL_TEST_STAND_IN(82091160)  // GraphicsLoader::Create
QEL_TEST_STAND_IN(82098630)  // HandlerComponent::HandlerComponent
QEL_TEST_STAND_IN(820AC8F8)  // SkinningService::ConstructA
QEL_TEST_STAND_IN(820AC848)  // SkinningService::ConstructB
QEL_TEST_STAND_IN(8209E210)
QEL_TEST_STAND_IN(8209D730)
QEL_TEST_STAND_IN(8209D3B0)
QEL_TEST_STAND_IN(82116DB0)
QEL_TEST_STAND_IN(82117240)
QEL_TEST_STAND_IN(82116FB0)
QEL_TEST_STAND_IN(8214E268)
QEL_TEST_STAND_IN(8209F430)
QEL_TEST_STAND_IN(8210B018)
QEL_TEST_STAND_IN(8209F5E0)
QEL_TEST_STAND_IN(8209EEC8)
QEL_TEST_STAND_IN(8209E7E8)
QEL_TEST_STAND_IN(8209F318)
QEL_TEST_STAND_IN(8209F138)
QEL_TEST_STAND_IN(8258CEB0)
QEL_TEST_STAND_IN(8258CEE0)
QEL_TEST_STAND_IN(8209B378)  // ResolveTargets::Create
QEL_TEST_STAND_IN(8209BCB8)  // ResolveTargets::Destroy
QEL_TEST_STAND_IN(8209CDE8)  // OverlayQuads::Init
QEL_TEST_STAND_IN(8209D130)  // OverlayQuads::Update
QEL_TEST_STAND_IN(8210ADD0)  // Text::Init
QEL_TEST_STAND_IN(8210ADF8)  // Text::Load
QEL_TEST_STAND_IN(8210AE38)  // Text::Shutdown
QEL_TEST_STAND_IN(820A08A0)  // ShaderLibrary::LoadAll
QEL_TEST_STAND_IN(8209BE88)  // LightBillboards::Init
QEL_TEST_STAND_IN(8209BD18)  // LightBillboards::FlipRing
QEL_TEST_STAND_IN(8209FBC8)  // CameraPasses::ReleaseAll
QEL_TEST_STAND_IN(820A3978)  // CameraPass::Update
QEL_TEST_STAND_IN(820A2F40)  // CameraPass::SetUpSurfaces
QEL_TEST_STAND_IN(820A0678)  // Archive::ResourceSize
QEL_TEST_STAND_IN(8209DE48)  // Archive::ResourceById
QEL_TEST_STAND_IN(8209FFB8)  // SaveManager::Init
QEL_TEST_STAND_IN(820A0008)  // SaveManager::Instance
QEL_TEST_STAND_IN(820A63C8)  // SaveComponent::Create (translated), recorded by the boot
QEL_TEST_STAND_IN(822B8F10)  // D3DXCompileShader (the platform's shader compiler), answered by the boot

namespace game_boot_test {

using namespace game_core;
namespace app = game_core::game_app;
namespace gc = game_core::game_component;
namespace gs = game_core::game_systems;
namespace cu = camera_updater;
namespace si = static_init;
namespace sit = static_init_test;

namespace {

// The services of other areas that the game systems and the game component
// reach; each records its call and returns. The online layer's start-up and
// shutdown, the online core's creation and the online tick's sign-in update
// (with the online profile's read beneath it) run for real.
constexpr uint32_t kQuietServices[] = {
    0x8209E210, 0x8209D730, 0x8209D3B0, 0x82116DB0, 0x82117240, 0x82116FB0,
    0x8209B378, 0x820A3978, 0x820A2F40, 0x8209CDE8, 0x8209BE88, 0x8210ADD0, 0x8209BD18,
    0x8209D130, 0x8209C158, 0x8209FBC8, 0x8209BCB8, 0x8209D038, 0x8209D0C8,
};

// The action mappers and the controls, which need the input manager: quiet
// until Input::Create has made it, the real functions from then on
// (ActionMappers::Init and ::Update; Controls::ResetPadMap, ::Update,
// ::ResetState, ::SetMappersBlocked and ::Shutdown).
constexpr uint32_t kInputServices[] = {0x8209F430, 0x8210B018, 0x8209F5E0, 0x8209EEC8,
                                       0x8209E7E8, 0x8209F318, 0x8209F138};
// The input processor's pressed and repeat tests, which the game component
// asks of pad 0's processor every pass.
constexpr uint32_t kButtonTests[] = {0x8258CEB0u, 0x8258CEE0u};
constexpr uint32_t kInputUpdate = 0x820990F0u;  // Input::Update, the manager's tick handler 5

constexpr uint32_t kOperatorNewArray = 0x825A6940u;
constexpr uint32_t kComponentListeners = 64;  // the game component's listeners' handler map
constexpr uint32_t kWaveBankBytes = 0x1800;  // the sizes of the fall-back pair's banks
constexpr uint32_t kSoundBankBytes = 0x120;
constexpr uint32_t kOperatorDelete = 0x825A70E8u;
constexpr uint32_t kOperatorDeleteArray = 0x825A71C0u;
constexpr uint32_t kListOperations = 0x82600300u;  // the controller list's operations, slot n's at + 4n
constexpr uint32_t kUpdaterReleaseSlot = 48;  // the game component releases its camera updater there
constexpr uint32_t kSaveComponentCreate = 0x820A63C8u;
constexpr uint32_t kMovieConstruct = 0x820AEA88u;
constexpr uint32_t kSkinningTableA = 0x82002848u, kSkinningTableB = 0x82002840u;  // the services' tables
constexpr uint32_t kMode4Class = 0x82006BE0u;
constexpr uint32_t kShutDownEvent = 6;
constexpr uint32_t kManagerTable = 0x82000F48u;  // the input manager's class table
constexpr uint32_t kSlotInputManager = 9;         // of the game component's interface (+16)
constexpr uint32_t kSlotSaveGame = 3;             // of the same interface
constexpr uint32_t kSaveGameSlots = 18, kSetRootNameSlot = 14;  // the save game's table

// The initialisers' callees that are not built, and the platform libraries'
// initialisers: nothing of the boot reads what they would leave. Not built:
// the peer sets' ordered map constructor and destructor (0x8214AA18,
// 0x8214C930). The platform libraries' own initialisers (0x825DA090 to
// 0x825DA140) and the runtime library's (0x825DABC8 to 0x825DAC58) are not
// the title's. The rest of the initialisers' and exit functions' callees run
// for real: the surface's EDRAM tiles, the garage cars' reset, the online
// session and voice records' set-up and release, the deferred-free list's
// clear and the request slots' table reset.
constexpr uint32_t kQuietStartup[] = {
    0x8214AA18, 0x8214C930, 0x825DA090, 0x825DA0A0, 0x825DA0B8, 0x825DA0F0,
    0x825DA140, 0x825DABC8, 0x825DAC00, 0x825DAC10, 0x825DAC48, 0x825DAC58,
};

void ReturnAtOnce(PPCContext&, uint8_t*) {}

// The pad's button tests: nothing is pressed.
void NothingPressed(PPCContext& ctx, uint8_t*) { ctx.r3 = 0; }

}  // namespace

namespace {
// The native heap's process-wide state (its range and blocks) is forgotten
// before each world makes its memory object, as at process start: every
// world has an image of its own, and the blocks a world's title never gives
// back (the archive's staging buffers among them) would otherwise fill the
// heap's range over a run of many worlds in one process.
std::unique_ptr<kivo::memory::Memory> FreshMemoryOver(uint8_t* base) {
    memory::testing::ResetHeap();
    return kivo::memory::Memory::CreateOver(base);
}
}  // namespace

BootWorld::BootWorld() : memory_(FreshMemoryOver(image_.base())) {
    sit::PlaceProgramFunctions(image_);
    no_op_ = Handler("");
    release_ = Handler("", [this](PPCContext& ctx, uint8_t*) {
        EXPECT_EQ(ctx.r4, 1u);
        log_.push_back("release " + names_[static_cast<uint32_t>(ctx.r3)]);
    });

    // The runtime library's atexit keeps its own list.
    exit_list::ResetForTesting();
    for (uint32_t address : kQuietStartup) Quiet(address);

    if (!FixtureTitleHeap::Active()) {
        // The title's heap is the native heap: the fixture's fakes, which
        // the calls not yet direct would reach, go.
        image_.Write<uint32_t>(hooks::kProcessHeapHandle, test_support::FreshHeap::kHeapHandle);
        kivo::runtime::UnbindFunction(kOperatorNew);
        guest::UnbindBody(kOperatorNew);
        kivo::runtime::UnbindFunction(kFree);
    } else {
        // The title's heap: the direct calls of the overridden allocators
        // reach the bodies, which hand on to the fixture's heap. The pointer
        // lists' nodes: the program's native takes them from operator new;
        // here it declines (no process heap), and the title's own form
        // runs, whose operator new is the body here.
        fakes_.BindBody(kOperatorNew, [](PPCContext& ctx, uint8_t* base) {
            kivo::runtime::FindBoundFunction(kOperatorNew)(ctx, base);
        });
        fakes_.BindBody(kOperatorNewArray, [](PPCContext& ctx, uint8_t* base) {
            kivo::runtime::FindBoundFunction(kOperatorNew)(ctx, base);
        });
        for (uint32_t release : {kFree, kOperatorDelete, kOperatorDeleteArray}) Quiet(release);
    }

    for (uint32_t service : kQuietServices) Quiet(service);
    for (uint32_t service : kInputServices) Quiet(service);
    for (uint32_t test : kButtonTests) Quiet(test, &NothingPressed);
    LayOutNodeTables();
    BindComponentStandIns();
    BindGameComponentEdges();
    BindGameSystemsEdges();
    LayOutGameTables();
    BindMode4();
    RunScreenServices();
}

BootWorld::~BootWorld() {
    for (uint32_t address : quiet_) {
        guest::UnbindBody(address);
        kivo::runtime::UnbindFunction(address);
    }
    memory::testing::ResetHeap();
    memory_.reset();
}

// Bound as the body (for listed functions and stand-ins) and at the address
// (for calls of functions not listed yet).
void BootWorld::Quiet(uint32_t address, PPCFunc* host) {
    if (host == nullptr) host = &ReturnAtOnce;
    guest::BindBody(address, host);
    kivo::runtime::BindFunction(address, host);
    quiet_.push_back(address);
}

void BootWorld::Unquiet(uint32_t address) {
    guest::UnbindBody(address);
    kivo::runtime::UnbindFunction(address);
    quiet_.erase(std::remove(quiet_.begin(), quiet_.end(), address), quiet_.end());
}

// The node's tables as the image holds them: slot 0 of the class the
// deleting destructor; the interface's slots reach the node functions
// (r3 = node + 4 there), as the image's adjustor thunks do.
void BootWorld::InvokeMembersThroughTheTitlesThunk() {
    const uint32_t invoke = Read<uint32_t>(table_delegate::kMemberFunctionClass);
    fakes_.Bind(frame_pacing::kMemberThunkA,
                [invoke](PPCContext& ctx, uint8_t* base) { guest::CallIndirect(ctx, base, invoke); });
    Write<uint32_t>(table_delegate::kMemberFunctionClass, frame_pacing::kMemberThunkA);
}

void BootWorld::LayOutNodeTables() {
    Write<uint32_t>(handler_node::kClassTable, 0x820AD350);
    // Slot 1 of the node's class: the value the game systems keep when they
    // create a mode (the node's context word).
    Write<uint32_t>(handler_node::kClassTable + 4, Handler("", [this](PPCContext& ctx, uint8_t*) {
        ctx.r3 = Read<uint32_t>(static_cast<uint32_t>(ctx.r3) + handler_node::kContext);
    }));
    auto on_node = [this](PPCFunc* function) {
        return Handler("", [this, function](PPCContext& ctx, uint8_t*) {
            ctx.r3 = Call(function, ctx.r3 - handler_node::kInterface, ctx.r4);
        });
    };
    std::vector<uint32_t> slots(12, no_op_);
    slots[handler_node::kInterfaceSlotShutdown] = on_node(&sub_820AD8D0);
    slots[handler_node::kInterfaceSlotStep] = on_node(&sub_820AD5B0);
    slots[handler_node::kInterfaceSlotPauseLeft] = on_node(&sub_820AD680);
    slots[handler_node::kInterfaceSlotUpdateA] = on_node(&sub_820ADF00);
    slots[handler_node::kInterfaceSlotUpdateB] = on_node(&sub_820AE010);
    slots[handler_node::kInterfaceSlotIsEmpty] = 0x820ACE50;
    for (uint32_t i = 0; i < slots.size(); ++i) Write<uint32_t>(handler_node::kInterfaceTable + 4 * i, slots[i]);
}

uint32_t BootWorld::StandInTable(uint32_t delete_slot) {
    std::vector<uint32_t> slots(delete_slot + 2, no_op_);
    slots[delete_slot] = release_;
    return Words(slots);
}

uint32_t BootWorld::StandInComponent(const std::string& name, uint32_t delete_slot) {
    const uint32_t object = Words({StandInTable(delete_slot), 0, 0, 0});
    names_[object] = name;
    return object;
}

void BootWorld::BindComponentStandIns() {
    // The creators that take an argument record answer the component; the
    // constructors (after operator new) answer the block they were given.
    const std::pair<uint32_t, const char*> creators[] = {
        {0x820925A0, "VideoOutput"}, {0x82098C70, "RenderList"}, {0x82091160, "GraphicsLoader"},
    };
    for (const auto& [address, name] : creators) {
        const std::string label = name;
        fakes_.BindBody(address, [this, label](PPCContext& ctx, uint8_t*) {
            log_.push_back("create " + label);
            ctx.r3 = StandInComponent(label, 0);
        });
    }
    fakes_.BindBody(kSaveComponentCreate, [this](PPCContext& ctx, uint8_t*) {
        log_.push_back("create SaveComponent");
        application_ = Read<uint32_t>(static_cast<uint32_t>(ctx.r3) + 4) - app::kSaveComponentInterface;
        ctx.r3 = StandInComponent("SaveComponent", 0);
        // Slot 14, the save game's root name, which the save manager's
        // start-up gives: noted with the text's address.
        std::vector<uint32_t> slots(kSaveGameSlots, no_op_);
        slots[0] = release_;
        slots[kSetRootNameSlot] = Handler("", [this](PPCContext& c, uint8_t*) {
            save_root_names_.emplace_back(static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4));
        });
        Write<uint32_t>(static_cast<uint32_t>(ctx.r3), Words(slots));
    });
    int pools = 0;
    fakes_.BindBody(0x82095620, [this, pools](PPCContext& ctx, uint8_t*) mutable {
        const std::string label = pools++ == 0 ? "JobPoolA" : "JobPoolB";
        log_.push_back("create " + label);
        ctx.r3 = StandInComponent(label, 0);
    });
    // The input is the program's own: Input::Create builds the input
    // manager (noted on its way in), with the action mappers, the controls
    // and the button tests real beside it.
    fakes_.BindBody(0x820993E8, [this](PPCContext& ctx, uint8_t* b) {
        log_.push_back("create Input");
        LayOutInputTables();
        for (uint32_t service : kInputServices) Unquiet(service);
        for (uint32_t test : kButtonTests) Unquiet(test);
        __real_sub_820993E8(ctx, b);
        input_manager_ = static_cast<uint32_t>(ctx.r3);
        // The scheduler's tick handler 5 reaches the update through the
        // function table: each pass is noted on its way in (the calls the
        // pass's note makes go below the update's caller's frames, as every
        // fake's do).
        fakes_.Bind(kInputUpdate, [this](PPCContext& c, uint8_t* bb) {
            NotePass();
            sub_820990F0(c, bb);
        });
    });
    // The handler component's constructor runs its slot 0 once on a job pool
    // and waits for it: a stand-in while the pools are.
    fakes_.BindBody(0x82098630, [this](PPCContext& ctx, uint8_t*) {
        log_.push_back("create HandlerComponent");
        const uint32_t object = static_cast<uint32_t>(ctx.r3);
        Write<uint32_t>(object, StandInTable(4));
        names_[object] = "HandlerComponent";
    });
    BindSkinningServices();
}

// The two skinning services are the program's own. Each keeps the job queue
// that slot 1 of the application's interface (+44, +48) gives; the title's
// functions in those slots are its image's, and here each gives the job
// pool the service runs on (A, B: the stand-ins'). The services' tables hold
// the deleting destructor (noted, then run) and the submit.
void BootWorld::BindSkinningServices() {
    struct Service {
        uint32_t construct, table, interface, pool, submit;
        const char* name;
    };
    const Service services[] = {
        {0x820AC8F8, kSkinningTableA, app::kSkinningAInterface, app::kJobPoolA, 0x820AC8A0, "SkinningA"},
        {0x820AC848, kSkinningTableB, app::kSkinningBInterface, app::kJobPoolB, 0x820AC7F0, "SkinningB"}};
    for (const Service& service : services) {
        const std::string label = service.name;
        Write<uint32_t>(app::kTables[service.interface / 4].final_table + 4,
                        Answering("", [this, pool = service.pool] { return Read<uint32_t>(application_ + pool); }));
        Write<uint32_t>(service.table, Handler("", [this, label](PPCContext& ctx, uint8_t* b) {
                            EXPECT_EQ(ctx.r4, 1u);
                            log_.push_back("release " + label);
                            sub_820AC950(ctx, b);
                        }));
        Write<uint32_t>(service.table + 4, service.submit);
        fakes_.BindBody(service.construct, [this, label, construct = service.construct](PPCContext& ctx, uint8_t* b) {
            log_.push_back("create " + label);
            if (construct == 0x820AC8F8) {
                __real_sub_820AC8F8(ctx, b);
            } else {
                __real_sub_820AC848(ctx, b);
            }
        });
    }
}

// The title data the program's input reaches: the manager's, the pads' and
// the processors' tables, the action mappers' tables and their
// configuration (support/pad_input_layer.h); the manager's slot 0 (its
// release) and slot 1 (GetProcessor); the mappers' and their list's
// deleting destructors and the mapper reads the race's screens make besides
// the pad read's.
void BootWorld::LayOutInputTables() {
    namespace am = action_mappers;
    test_support::pad_input::WriteTitleData(image_);
    struct Slot {
        uint32_t table_word, function;
        PPCFunc* host;
    };
    const Slot slots[] = {
        {kManagerTable + 4, 0x82098CB8, &sub_82098CB8},               // InputManager::GetProcessor
        {am::kMapperTable + 0, 0x8210B908, &sub_8210B908},            // ActionMapper::DeletingDestructor
        {am::kMapperTable + 4 * 5, 0x8210BA68, &sub_8210BA68},        // ActionMapper::AnalogOf
        {am::kMapperTable + 4 * 9, 0x8210BED8, &sub_8210BED8},        // ActionMapper::HeldBefore
        {am::kMapperTable + 4 * 11, 0x8210BFA8, &sub_8210BFA8},       // ActionMapper::Released
        {am::kInputClientListTable + 0, 0x8210B0E8, &sub_8210B0E8},   // InputClientList::DeletingDestructor
    };
    for (const Slot& slot : slots) {
        Write<uint32_t>(slot.table_word, slot.function);
        image_.PlaceInLookupTable(slot.function, slot.host);
    }
    // InputManager::Destroy (slot 0), noted on its way in as the
    // application's release of its input.
    Write<uint32_t>(kManagerTable, Handler("", [this](PPCContext& ctx, uint8_t* b) {
                        log_.push_back("release Input");
                        sub_82098FF8(ctx, b);
                    }));
}

// One scheduler pass: a boot that never ends is stopped and reported.
void BootWorld::NotePass() {
    if (++passes_ > max_passes_) {
        std::string told;
        for (const std::string& line : log_) told += line + "; ";
        std::fprintf(stderr, "the boot did not end within %d passes: %s\n", max_passes_, told.c_str());
        std::abort();
    }
    if (on_pass_) on_pass_();
}

void BootWorld::BindGameComponentEdges() {
    // The movie object: its constructor gives it the player's table.
    fakes_.BindBody(kMovieConstruct, [this](PPCContext& ctx, uint8_t*) {
        log_.push_back("create Movie");
        movie_player_ = static_cast<uint32_t>(ctx.r3);
        BindMoviePlayer(movie_player_);
    });
}

void BootWorld::BindMoviePlayer(uint32_t object) {
    // Slot 11 is the movie object's deleting destructor.
    std::vector<uint32_t> slots(12, no_op_);
    slots[11] = release_;
    names_[object] = "Movie";
    slots[movie_player::kSlotPlay] = Handler("", [this](PPCContext& ctx, uint8_t*) {
        log_.push_back("movie play " + std::to_string(static_cast<uint32_t>(ctx.r4)));
    });
    slots[movie_player::kSlotStop] = Handler("movie stop");
    slots[movie_player::kSlotAdvanceA] = Handler("movie slot 3");
    slots[movie_player::kSlotAdvanceB] = Handler("movie slot 7");
    slots[movie_player::kSlotState] = Handler("", [this](PPCContext& ctx, uint8_t*) {
        // The movie runs a few passes, then reports that it has ended.
        ctx.r3 = passes_until_movie_ends_ > 0 ? (--passes_until_movie_ends_, 0u) : movie_player::kStateEnded;
    });
    Write<uint32_t>(object, Words(slots));
}

void BootWorld::BindGameSystemsEdges() {
    // The interface the game systems are given (component + 16): slot 4 the
    // archive owner, slot 11 the movie player, slot 12 the sound engine.
    std::vector<uint32_t> interface16(14, no_op_);
    interface16[gs::kSlotArchiveOwner] = Answering("", [this] { return archive_owner_; });
    interface16[movie_player::kComponentSlot] = Answering("", [this] { return movie_player_; });
    // Slot 3 gives the save game (the application's save component), which
    // the save manager's start-up asks for.
    interface16[kSlotSaveGame] = Answering("", [this] { return Read<uint32_t>(application_ + app::kSaveComponent); });
    // Slot 9 gives the input manager (the action mappers' and the controls' way to it).
    interface16[kSlotInputManager] = Answering("", [this] { return input_manager_; });
    // Slot 12 gives the sound object: the game component's audio manager.
    interface16[gs::kSlotSoundEngine] = Handler("", [this](PPCContext& ctx, uint8_t*) {
        sound_object_ = Read<uint32_t>(static_cast<uint32_t>(ctx.r3) - gc::kInterface16 + gc::kAudioManager);
        ctx.r3 = sound_object_;
    });
    for (uint32_t slot = 0; slot < interface16.size(); ++slot) {
        Write<uint32_t>(gc::kFinalTables[4] + 4 * slot, interface16[slot]);
    }
    // The interface the audio manager is given (component + 12): slot 1 the
    // game interface (GameComponent::AsGame through its -12 thunk), where it
    // registers its handlers; slot 2 a job queue, which records the job.
    const uint32_t job_queue = Object({0, Handler("", [this](PPCContext& ctx, uint8_t*) {
                                           log_.push_back("job queued");
                                           queued_jobs_.push_back(static_cast<uint32_t>(ctx.r4));
                                       })});
    std::vector<uint32_t> interface12(4, no_op_);
    interface12[1] = Handler("", [this](PPCContext& ctx, uint8_t*) { ctx.r3 = Call(&sub_820943F8, ctx.r3 - 12); });
    interface12[2] = Answering("", [job_queue] { return job_queue; });
    for (uint32_t slot = 0; slot < interface12.size(); ++slot) {
        Write<uint32_t>(gc::kFinalTables[3] + 4 * slot, interface12[slot]);
    }
    // The audio manager's interface tables as the image holds them; message 5
    // reaches the primary slot 23, which records.
    test_support::LayOutAudioManagerTables(image_, NextFake(), Handler("sound object slot 23"));
    for (auto& [id, bytes] : BankFiles()) sound_archive_.Add(id, {std::move(bytes)});
}

uint32_t BootWorld::SearchPosition(uint32_t k) {
    namespace ns = game_core::named_sounds;
    return static_cast<uint32_t>(std::find(std::begin(ns::kSearchOrder), std::end(ns::kSearchOrder), k) -
                                 std::begin(ns::kSearchOrder));
}

BootWorld::BankIds BootWorld::NamedBank(uint32_t k) {
    namespace ns = game_core::named_sounds;
    return {ns::kCueAFirst + SearchPosition(k), ns::kCueBFirst + SearchPosition(k)};
}

std::vector<std::pair<uint32_t, std::vector<uint8_t>>> BootWorld::BankFiles() const {
    namespace ns = game_core::named_sounds;
    const BankIds menu = NamedBank(test_support::physics::MenuSoundBank(services_set_)), music = NamedBank(0);
    return {{ns::kCueANotFound, std::vector<uint8_t>(kWaveBankBytes, 0x5A)},
            {ns::kCueBNotFound, std::vector<uint8_t>(kSoundBankBytes, 0x5B)},
            {menu.wave, std::vector<uint8_t>(kWaveBankBytes, 0x6A)},
            {menu.sound, std::vector<uint8_t>(kSoundBankBytes, 0x6B)},
            {music.wave, std::vector<uint8_t>(kWaveBankBytes, 0x7A)},
            {music.sound, std::vector<uint8_t>(kSoundBankBytes, 0x7B)}};
}

void BootWorld::LayOutGameTables() {
    // The application's primary table.
    const uint32_t primary[] = {0x82090790, 0x82090A08, 0x820902B0, 0x82090910, 0x82090760, 0x82090768};
    for (uint32_t slot = 0; slot < 6; ++slot) Write<uint32_t>(app::kTables[0].final_table + 4 * slot, primary[slot]);
    // The camera passes' set-up runs: the component kept at 0x8266D088 (by
    // ResolveTargets::Create, quiet here) leads through its slot 7 and slot 3
    // to a video output of 1280 x 720 (its back buffer's size at +296 and
    // +300); the library camera's table holds its two slots. Each pass's
    // update and surfaces are quiet services above.
    std::vector<uint32_t> video_output(77, 0);
    video_output[296 / 4] = 1280;
    video_output[300 / 4] = 720;
    const uint32_t video = Words(video_output);
    const uint32_t video_component = Object({0, 0, 0, Answering("", [video] { return video; })});
    std::vector<uint32_t> component_slots(8, no_op_);
    component_slots[7] = Answering("", [video_component] { return video_component; });
    Write<uint32_t>(0x8266D088, Object(component_slots));
    Write<uint32_t>(0x82001EC0, 0x82593500);  // Camera::SetViewportSize
    Write<uint32_t>(0x82001EC4, 0x82593278);  // Camera::SetFieldOfView
    // The game component builds its camera updater with the built
    // CameraUpdater::Create: interface B's slot 1 leads through slot 3 to the
    // same video output; the game camera's table holds the library camera's
    // two set-up operations. The title's other slots these reach are fakes:
    // the updater's three callback targets and the game camera's release,
    // which logs. The updater's slot 48 (the game component's release) and
    // the list's deleting destructor log and run the built functions.
    Write<uint32_t>(gc::kFinalTables[1] + 4 * cu::interface::kBSlotDisplayOwner,
                    Answering("", [video_component] { return video_component; }));
    Write<uint32_t>(cu::game_camera::kTable + 4 * cu::game_camera::slot::kViewportSize, 0x82593500);
    Write<uint32_t>(cu::game_camera::kTable + 4 * cu::game_camera::slot::kFieldOfView, 0x82593278);
    Write<uint32_t>(cu::game_camera::kTable + 4 * cu::game_camera::slot::kDelete, Handler("release GameCamera"));
    // The list's append and count are the built operations, at addresses of
    // this world's choosing (the title's table names its own).
    const std::pair<uint32_t, PPCFunc*> list_operations[] = {
        {cu::list::slot::kAppend, &controller_list::ControllerList_Append},
        {cu::list::slot::kCount, &controller_list::ControllerList_Count}};
    for (auto [slot, function] : list_operations) {
        Write<uint32_t>(cu::list::kTable + 4 * slot, kListOperations + 4 * slot);
        image_.PlaceInLookupTable(kListOperations + 4 * slot, function);
    }
    Write<uint32_t>(cu::list::kTable + 4 * cu::list::slot::kDelete, Handler("", [this](PPCContext& ctx, uint8_t* b) {
                        EXPECT_EQ(ctx.r4, 1u);
                        log_.push_back("release ControllerList");
                        controller_list::ControllerList_DeletingDestructor(ctx, b);
                    }));
    for (uint32_t slot : {cu::slot::kCallbackA, cu::slot::kCallbackB, cu::slot::kCallbackC})
        Write<uint32_t>(cu::kPrimaryTable + 4 * slot, no_op_);
    Write<uint32_t>(cu::kPrimaryTable + 4 * kUpdaterReleaseSlot, Handler("", [this](PPCContext& ctx, uint8_t*) {
                        EXPECT_EQ(ctx.r4, 1u);
                        log_.push_back("release CameraUpdater");
                        ctx.r3 = Call(&sub_820A8B38, ctx.r3, ctx.r4);
                    }));
    // The owner the game component is given (application + 36): slot 1 the
    // input, the program's input manager, whose slot 1 gives pad 0's input
    // processor.
    Write<uint32_t>(app::kTables[9].final_table + 4, Answering("", [this] { return input_manager_; }));
    // The housekeeping component's service (application + 40, slot 1).
    const uint32_t service = Object({0, 0, no_op_});
    Write<uint32_t>(app::kTables[10].final_table + 4, Answering("", [service] { return service; }));

    // The housekeeping component's table: tick, listener, deleting destructor.
    const uint32_t housekeeping[] = {0x820925F8, 0x82092650, 0x820926C8};
    for (uint32_t slot = 0; slot < 3; ++slot) Write<uint32_t>(housekeeping::kClassTable + 4 * slot, housekeeping[slot]);

    // The game component's primary table, its game interface and the tree's table.
    const uint32_t component_primary[] = {0x820947E0, 0x820943F8, 0x820943E0};
    for (uint32_t slot = 0; slot < 3; ++slot) Write<uint32_t>(gc::kFinalTables[0] + 4 * slot, component_primary[slot]);
    const uint32_t game_delete = Handler("", [this](PPCContext& ctx, uint8_t*) {
        ctx.r3 = Call(&sub_820947E0, ctx.r3 - gc::kGameInterface, ctx.r4);
    });
    const uint32_t game[] = {game_delete, 0x82094A10, 0x82094970, 0x820948D0, 0x82094830, 0x82094A70,
                             0x820949D0, 0x82094930, 0x82094890, 0x82092878, 0x82094AB0, 0x82092928};
    for (uint32_t slot = 0; slot < 12; ++slot) Write<uint32_t>(gc::kFinalTables[5] + 4 * slot, game[slot]);
    const uint32_t tree[] = {0x820AE2F8, 0x820AE130, 0x820AE198, 0x820AE1A0};
    for (uint32_t slot = 0; slot < 4; ++slot) Write<uint32_t>(handler_tree::kClassTable + 4 * slot, tree[slot]);

    // The game systems as a handler of the tree: slot 8, the per-pass update,
    // is GameSystems::Update with r4 = the handler's node; slot 0 deletes.
    std::vector<uint32_t> systems(11, no_op_);
    systems[0] = Handler("game systems deleted");
    systems[8] = 0x82107910;
    for (uint32_t slot = 0; slot < systems.size(); ++slot) Write<uint32_t>(gs::kClass + 4 * slot, systems[slot]);

    // The boot mode's class and its delegates' classes.
    Write<uint32_t>(boot_mode::kClass + 4 * game_mode::kSlotStart, 0x82107F68);
    Write<uint32_t>(boot_mode::kClass + 4 * game_mode::kSlotStop, Handler("boot mode stop"));
    Write<uint32_t>(boot_mode::kClass + 4 * game_mode::kSlotTick, 0x82108018);
    Write<uint32_t>(boot_mode::kClass + 4 * game_mode::kSlotDeletingDestructor, 0x82106D68);
    const uint32_t member = Handler("", [this](PPCContext& ctx, uint8_t* base) {
        const uint32_t self = static_cast<uint32_t>(ctx.r3);
        PPCContext call = ctx;
        call.r3 = guest::load_be<uint32_t>(base, self + table_delegate::kObject);
        guest::CallIndirect(call, base, guest::load_be<uint32_t>(base, self + table_delegate::kFunction));
        ctx.r3 = call.r3;
    });
    Write<uint32_t>(table_delegate::kMemberFunctionClass, member);
    const uint32_t pointer = Handler("", [](PPCContext& ctx, uint8_t* base) {
        const uint32_t self = static_cast<uint32_t>(ctx.r4);
        PPCContext call = ctx;
        call.r4 = guest::load_be<uint32_t>(base, self + table_delegate::kObject);
        guest::CallIndirect(call, base, guest::load_be<uint32_t>(base, self + table_delegate::kFunction));
        ctx.r3 = call.r3;
    });
    Write<uint32_t>(table_delegate::kMemberPointerClass, pointer);
    Write<uint32_t>(table_delegate::kEmptyClass, no_op_);

    // The title data the boot mode reads: the movie ids and the fade length.
    for (uint32_t n = 0; n < 12; ++n) Write<uint32_t>(movie_list::kMovieIds + 4 * n, 700 + n);
    Write<uint32_t>(movie_list::kFadeLength, 15);
}

// Mode 4 as a fake class over the real constructor: its start installs a
// tick delegate of its own; its first tick ends the game by posting the
// shut-down event (6) through the game interface, whose delivery shuts the
// handler tree down, so that the tree answers idle.
void BootWorld::BindMode4() {
    const uint32_t tick = Handler("mode 4 tick", [this](PPCContext& ctx, uint8_t*) {
        sound_at_mode4_ = SoundNow();
        const uint32_t result = static_cast<uint32_t>(ctx.r3);
        if (front_end_choice_) {
            front_end_choice_();
            Write<uint8_t>(result, 1);
            Write<uint32_t>(result + 4, mode_id::kBoot);
            return;
        }
        Write<uint8_t>(result, 0);
        Write<uint32_t>(result + 4, 0);
        PostShutDown();
    });
    const uint32_t tick_class = Words({tick});
    const uint32_t start = Handler("mode 4 start", [this, tick_class](PPCContext& ctx, uint8_t*) {
        mode4_ = static_cast<uint32_t>(ctx.r3);
        Write<uint32_t>(mode4_ + 8, tick_class);
        Write<uint32_t>(mode4_ + 4, mode4_ + 8);
    });
    std::vector<uint32_t> slots(8, no_op_);
    slots[game_mode::kSlotStart] = start;
    slots[game_mode::kSlotStop] = Handler("mode 4 stop");
    slots[game_mode::kSlotDeletingDestructor] = Handler("mode 4 deleted");
    for (uint32_t slot = 0; slot < slots.size(); ++slot) Write<uint32_t>(kMode4Class + 4 * slot, slots[slot]);
}

void BootWorld::PostShutDown() {
    const uint32_t game = Read<uint32_t>(application_ + app::kGameInterface);
    Call(&sub_82094AB0, game, WordHolding(kShutDownEvent));
}

BootWorld::SoundState BootWorld::SoundNow() const {
    namespace am = audio_manager;
    namespace pr = bank_pairs::pair;
    SoundState state;
    state.object = Read<uint32_t>(game_core::named_sounds::kSoundObject);
    if (state.object == 0) return state;
    state.cue_engine = Read<uint32_t>(state.object + am::kEngine + audio_engine::engine::kEngine);
    state.one_shots = Read<uint32_t>(state.object + am::kOneShots + am::kListCount);
    for (uint32_t at = Read<uint32_t>(state.object + am::kSlotsFirst); at < Read<uint32_t>(state.object + am::kSlotsEnd);
         at += 4) {
        const uint32_t pair = Read<uint32_t>(at);
        state.pairs.push_back(pair);
        if (pair != 0) state.ready.emplace_back(Read<uint8_t>(pair + pr::kWaveReady), Read<uint8_t>(pair + pr::kSoundReady));
    }
    // The owner the manager keeps is the game component's +12 interface.
    const uint32_t component = Read<uint32_t>(state.object + am::kOwner) - 12;
    const std::pair<uint32_t, uint32_t> maps[] = {
        {gc::kUpdaters, 7}, {gc::kPausedUpdaters, 1}, {gc::kConstantUpdaters, 6}, {kComponentListeners, 8}};
    for (const auto& [map, key] : maps) {
        const auto entries = Entries(component + map);
        const auto found = entries.find(key);
        state.handlers.push_back(found == entries.end() ? 0 : found->second);
    }
    state.blocks_held = PhysicalBlockHeld(Read<uint32_t>(bank_pairs::kFixedWaveBlockWord) - engine_memory::kPrefix) &&
                        PhysicalBlockHeld(Read<uint32_t>(bank_pairs::kFixedSoundBlockWord) - engine_memory::kPrefix);
    for (uint32_t pair : state.pairs) {
        if (pair != 0) state.blocks_held = state.blocks_held && PhysicalBlockHeld(Read<uint32_t>(pair + pr::kWaveData));
    }
    return state;
}

bool BootWorld::PhysicalBlockHeld(uint32_t address) const {
    const kivo::memory::BaseHeap* heap = memory_->LookupHeap(address);
    return heap != nullptr && heap->is_physical() && heap->QueryRegion(address, nullptr, nullptr);
}

std::vector<uint32_t> BootWorld::PendingReleases() const {
    std::vector<uint32_t> blocks;
    const uint32_t head = Read<uint32_t>(engine_memory::kPendingHead);
    if (head == 0) return blocks;
    for (uint32_t node = Read<uint32_t>(head); node != head && blocks.size() < 64; node = Read<uint32_t>(node))
        blocks.push_back(Read<uint32_t>(node + 8));
    return blocks;
}

// ---- The boot's screen services -------------------------------------------
namespace {
constexpr uint32_t kFadeServices[] = {0x8209CDE8u, 0x8209D130u, 0x8209D038u, 0x8209D0C8u};  // Init, Update, Set, SetToColor
constexpr uint32_t kBillboardServices[] = {0x8209BE88u, 0x8209BD18u, 0x8209C158u};  // Init, FlipRing, ReleaseShaders
constexpr uint32_t kTextInit = 0x8210ADD0u;           // Text::Init: the font and the strings
constexpr uint32_t kCreateDeclaration = 0x822A8980u;   // the vertex declaration from an element array
constexpr uint32_t kLockDevice = 0x8258D8C8u, kUnlockDevice = 0x8258D908u;
constexpr uint32_t kHeaderAlloc = 0x64800000u;  // a resource header's attributes: zero-filled
constexpr uint32_t kRenderOwnerQueueSlot = 8;  // of the game component's interface (+16)
constexpr uint32_t kDeclarationBytes = 64;  // the stand-in declaration's record
constexpr uint32_t kCodeBytes = 32;  // what the compiler stand-in's code buffer holds
}  // namespace

// The screen fades (OverlayQuads::Init, ::Update, ::Set, ::SetToColor), the
// light billboards' start-up, ring flip and shader release, and the text's
// start-up (Text::Init: the font, its shaders, the strings) are the
// title's. The render owner's queue (slot 8 of the game component's
// interface) is, unless a world gives its own, a queue the world makes at
// the start-up walk (kFadesQueue). Beneath the device: the platform's shader
// compiler answers a code buffer of its own (32 bytes made from the call,
// slot 2 its release, slot 3 its data); the shader creations hand out a
// zeroed shader object and the declaration's creation a zeroed record, each
// a resource holding the creator's reference (NewResource); the stand-in
// video output's lock answers a device token of the world's.
void BootWorld::RunScreenServices() {
    for (const uint32_t address : kFadeServices) Unquiet(address);
    for (const uint32_t address : kBillboardServices) Unquiet(address);
    Unquiet(kTextInit);
    fades_holder_ = Object({0, Answering("", [] { return kFadesQueue + test_support::kQueueList; }),
                            Answering("", [] { return kFadesQueue + test_support::kQueueBuckets; })});
    fades_slot_ = Answering("", [this] { return fades_holder_; });
    Write<uint32_t>(gc::kFinalTables[4] + 4 * kRenderOwnerQueueSlot, fades_slot_);

    const uint32_t buffer_table = Words({0, 0, Handler("", [this](PPCContext& ctx, uint8_t*) {
                                                  services_.buffers_released.push_back(static_cast<uint32_t>(ctx.r3));
                                              }),
                                         Handler("", [this](PPCContext& ctx, uint8_t*) {
                                             ctx.r3 = Read<uint32_t>(static_cast<uint32_t>(ctx.r3) + 4);
                                         })});
    fakes_.BindBody(kCompileShader, [this, buffer_table](PPCContext& ctx, uint8_t*) {
        if (shader_answer_ && shader_answer_(kCompileShader, ctx)) return;
        ShaderCompile compile{static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
                              static_cast<uint32_t>(ctx.r7), static_cast<uint32_t>(ctx.r8), 0};
        std::vector<uint32_t> code(kCodeBytes / 4);
        for (uint32_t k = 0; k < code.size(); ++k) code[k] = compile.source ^ compile.length << 8 ^ (k * 0x01010101u);
        compile.code = Words({buffer_table, Words(code)});
        Write<uint32_t>(static_cast<uint32_t>(ctx.r10), compile.code);
        const uint32_t errors = Read<uint32_t>(static_cast<uint32_t>(ctx.r1) + kCompilerNinthArgument);
        if (errors != 0) Write<uint32_t>(errors, 0);
        services_.compiles.push_back(compile);
        ctx.r3 = 0;
    });
    for (const uint32_t creation : {kCreateVertexShader, kCreatePixelShader}) {
        fakes_.BindBody(creation, [this, creation](PPCContext& ctx, uint8_t*) {
            if (shader_answer_ && shader_answer_(creation, ctx)) return;
            const uint32_t microcode = static_cast<uint32_t>(ctx.r3);
            const uint32_t object = NewResource(shader_objects::kObjectSize);
            services_.shaders.push_back({creation, microcode, object,
                                         services_.locks == services_.unlocks + 1});
            ctx.r3 = object;
        });
    }
    fakes_.BindBody(kCreateDeclaration, [this](PPCContext& ctx, uint8_t*) {
        const uint32_t elements = static_cast<uint32_t>(ctx.r3);
        ctx.r3 = NewResource(kDeclarationBytes);
        services_.declarations.emplace_back(elements, static_cast<uint32_t>(ctx.r3));
    });
    fakes_.BindBody(kLockDevice, [this](PPCContext& ctx, uint8_t*) {
        ++services_.locks;
        ctx.r3 = kStandInDevice;
    });
    fakes_.BindBody(kUnlockDevice, [this](PPCContext& ctx, uint8_t*) {
        ++services_.unlocks;
        Write<uint32_t>(static_cast<uint32_t>(ctx.r4), 0);
    });
}

// A resource as the platform's creations make one: its header from
// XMemAlloc with the headers' attributes (zero-filled), holding the
// creator's reference. The title's XMemAlloc runs below the creation's
// guest caller's frame (Call from the creation's fake), as the platform's
// creation would call it.
uint32_t BootWorld::NewResource(uint32_t bytes) {
    const uint32_t object = static_cast<uint32_t>(Call(&sub_822976F8, bytes, kHeaderAlloc));
    Write<uint32_t>(object + shader_objects::kReferenceCount, shader_objects::kCreatorsReferences);
    return object;
}

// At the start-up walk, after the title's layout: the screen services'
// title data where the image holds none (the billboards' texts, the font's
// vertex text and its entry at the entry's mark), and the fades' queue where the
// render owner's queue is still the world's default.
void BootWorld::WriteScreenServiceData() {
    namespace tc = test_support::physics;
    if (Read<uint32_t>(tc::kBillboardVertexTextWord) == 0) {
        const uint32_t texts = Words(std::vector<uint32_t>(tc::BillboardTextBytes(services_set_) / 4, 0));
        tc::WriteBillboardTexts(image_, services_set_, texts);
    }
    if (Read<uint32_t>(font_shaders::kVertexEntry) == 0) {
        const uint32_t text = Words(std::vector<uint32_t>(tc::FontVertexTextBytes(services_set_) / 4, 0));
        tc::WriteFontVertexText(image_, services_set_, text, font_shaders::kVertexEntry);
    }
    if (Read<uint32_t>(gc::kFinalTables[4] + 4 * kRenderOwnerQueueSlot) != fades_slot_) return;
    test_support::WriteRenderBucketClasses(image_);
    test_support::WriteRenderQueue(image_, kFadesQueue, {.storage = kFadesListStorage, .capacity = kFadesListCapacity});
    Call(&sub_825915E0, kFadesQueue + test_support::kQueueBuckets);
    tc::WriteFadeBuckets(image_, services_set_);
    for (const uint32_t word : {tc::trail_words::kPeakCap, tc::ui_movie_recorder_words::kClipResetDepth,
                                tc::ui_movie_recorder_words::kStateResetDepth})
        if (Read<uint32_t>(word) == 0) tc::WriteTitleWord(image_, word, services_set_);
    fades_queue_ = true;
}

uint64_t BootWorld::RunStartupWalk() {
    sit::LayOutTitleStartup(image_);
    if (after_title_layout_) after_title_layout_();
    WriteScreenServiceData();
    if (Read<uint32_t>(test_support::physics::kSoundBankNames) == 0)
        test_support::physics::WriteSoundBankNames(image_, services_set_);
    // The title's entry writes the race set-up table before the walk, as
    // the program's entry does (the race data's set-ups copy from it).
    hooks::BuildRaceSetupTable(base());
    return Call(&sub_822979E0, 1);
}

uint64_t BootWorld::RunMain() {
    // A fresh guest thread's runtime data: its rand seed starts at 1, not
    // where a world before on this host thread left it.
    runtime_rand::Seed() = runtime_rand::kFirstSeed;
    return Call(&sub_82090108);
}

void BootWorld::RunExitProcessing() {
    const std::vector<uint32_t> registered = exit_list::Registered();
    for (auto it = registered.rbegin(); it != registered.rend(); ++it) {
        exits_run_.push_back(*it);
        PPCContext ctx = ctx_;
        guest::CallIndirect(ctx, base(), *it);
    }
}

}  // namespace game_boot_test

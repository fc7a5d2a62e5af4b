// The world the title boots in without a window: the image as the start-up
// finds it, the real translations from the initialiser walk and main down to
// the game systems and the boot mode, and recording stand-ins at the edges:
// the components that start threads or reach devices, the services of other
// areas, the movie player (whose movie ends after a few passes), a fake mode 4
// that ends the game on its first tick, and the runtime library's exit table.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core_fixture.h"
#include "kivo/memory.h"
#include "records/billboard_shaders.h"
#include "support/course_archive.h"
#include "support/title_constants.h"

namespace game_boot_test {

// A boot world's title heap is the native heap, as the program's: the
// process heap's handle as the entry's heap set-up leaves it, and malloc,
// free, operator new and delete and their array forms the title's own
// (their overrides, or with native_c_runtime_heap off their translations,
// which reach the native heap through the process heap's functions). While
// one of these lives, the boot worlds made have no process heap and their
// title heap is the fixture's, which hands out blocks in call order and
// takes none back: for a world about the title's paths without one (the
// pointer lists' own node allocation). A world takes it as its first base,
// so that it holds from the boot world's start.
class FixtureTitleHeap {
public:
    FixtureTitleHeap() { ++active_; }
    ~FixtureTitleHeap() { --active_; }
    FixtureTitleHeap(const FixtureTitleHeap&) = delete;
    FixtureTitleHeap& operator=(const FixtureTitleHeap&) = delete;
    static bool Active() { return active_ > 0; }

private:
    static inline int active_ = 0;
};

class BootWorld : public game_core_test::CoreTest {
protected:
    BootWorld();
    ~BootWorld() override;

    // Before main: the runtime library's start-up walk over the title's table.
    uint64_t RunStartupWalk();
    // The title's main, from the context of a fresh guest thread.
    uint64_t RunMain();
    // After main: the runtime library's exit processing, the last registered first.
    void RunExitProcessing();

    // The exit-time functions run, in the order they ran.
    std::vector<uint32_t> exits_run_;
    // What the edges saw, in order ("create JobPoolA", "movie play 77", ...).
    std::vector<std::string>& Story() { return log_; }

    uint32_t movie_player_ = 0;
    int passes_until_movie_ends_ = 3;
    int passes_ = 0;  // scheduler passes, counted by the input's update
    int max_passes_ = 400;      // the boot ends the process past this many passes
    uint32_t mode4_ = 0;        // the mode 4 object, once created
    // When set, mode 4's first tick is the front end's choice instead of the
    // end of the game: it runs this, which leaves the movie list and the race
    // data as the choice does, and asks for the boot mode (3) to play the
    // list on to its target mode.
    std::function<void()> front_end_choice_;
    // When set, runs after the start-up's title words (the one and the zero
    // among them) are laid out, before the start-up walk.
    std::function<void()> after_title_layout_;
    // When set, runs on every scheduler pass, before the pass's handlers.
    std::function<void()> on_pass_;
    // Ends the game as mode 4 does: the shut-down event through the game interface.
    void PostShutDown();
    // What slot 4 of the game systems' interface answers as the archives'
    // owner: by default a token whose slots are never called (the archive's
    // start-up is quiet); a world that runs the real start-up gives an
    // owner whose slot 1 starts the streaming thread.
    uint32_t archive_owner_ = 0x40A00000u;
    // Binds a host function (by default one that returns at once) at an edge.
    void Quiet(uint32_t address, PPCFunc* host = nullptr);
    // Lets the real function run again where the boot keeps a quiet edge.
    void Unquiet(uint32_t address);
    // The member-function delegates' class invokes through the title's first
    // generic member-function thunk (its address bound to the world's invoke),
    // as the program's class does, so that frame pacing knows each module's
    // handler by its member function: on render-only passes the Update then
    // reaches the race overlays' and the race cameras' handlers, as the
    // redraws of the overlays and the rival's logo ask. By default the class
    // holds the world's own invoke, whose address names no handler.
    void InvokeMembersThroughTheTitlesThunk();
    uint32_t application_ = 0;  // the application object, once its first component is created
    // The input is the program's own: Input::Create builds the input
    // manager, whose update the scheduler runs as its tick handler 5 on
    // every pass, and the passes are counted (and on_pass_ run) where the
    // scheduler calls that update, just before it reads the pads; the
    // manager's slot 1, which the application's tick and the game
    // component call, is InputManager::GetProcessor. The game component's
    // interface (slot 9) and its owner's input (slot 1) give the manager.
    // No pad is connected unless a world plugs one in.
    uint32_t input_manager_ = 0;  // the real input manager, once created
    // The save game's root-name calls (the save manager's start-up): {object, text}.
    std::vector<std::pair<uint32_t, uint32_t>> save_root_names_;
    std::vector<uint32_t> queued_jobs_;  // the jobs handed to the audio manager's job queue
    uint32_t sound_object_ = 0;          // what the game component's slot 12 answered
    // The sound object as mode 4's tick finds it: the word at 0x826C5C80, the
    // engine wrapper's cue engine word, the bank slots' pairs with their two
    // ready bytes, the one-shot sounds' count, and whether the physical
    // blocks (the two fixed ones behind their engine memory prefix, each
    // pair's wave bank) are held.
    struct SoundState {
        uint32_t object = 0, cue_engine = 0, one_shots = 0;
        bool blocks_held = false;
        std::vector<uint32_t> pairs;
        // The game component's four handler maps (updaters, paused updaters,
        // constant updaters, listeners): the function each keeps for the key
        // the manager registered there (7, 1, 6, 8), 0 when it keeps none.
        std::vector<uint32_t> handlers;
        std::vector<std::pair<uint8_t, uint8_t>> ready;
    };
    SoundState sound_at_mode4_;
    // The runtime's memory object over the image (the kernel of a world
    // whose components start threads runs over it).
    kivo::memory::Memory* memory() const { return memory_.get(); }
    // Whether the runtime's physical memory holds a block that starts at the address.
    bool PhysicalBlockHeld(uint32_t address) const;
    // The blocks on the engine memory pool's list of blocks waiting for release.
    std::vector<uint32_t> PendingReleases() const;
    // The archive's resource queries and reads, as far as the sound object's
    // bank pairs ask for them: the fall-back pair's two banks (no sound name
    // matches here), delivered at once.
    test_support::course::CourseArchive sound_archive_{fakes_, image_};
    // The sound banks the boot's named sounds load, as the archive holds
    // them: {id, bytes}: the fall-back pair's two, the menu sounds' pair
    // and the menu music's (the names are the set's: WriteSoundBankNames).
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> BankFiles() const;
    // The bank pair's resource ids of the title's name k (0 ... 17), by its
    // position in the search order.
    struct BankIds {
        uint32_t wave = 0, sound = 0;
    };
    static BankIds NamedBank(uint32_t k);
    static uint32_t SearchPosition(uint32_t k);

    // The boot's screen services run for real (RunScreenServices): the
    // screen fades' start-up, starters and per-pass step, and the light
    // billboards' start-up, ring flip and shader release. Beneath them the
    // platform's shader compiler, its shader and declaration creations and
    // the stand-in video output's device lock are the world's; what they
    // were asked is noted here. The title data they read besides the image's
    // (the fades' buckets where the world keeps its own render queue, the
    // billboards' texts, entry name and profiles) are the set's.
    test_support::physics::ConstantSet services_set_ = test_support::physics::ConstantSet::kScrambled;
    struct ShaderCompile {
        uint32_t source = 0, length = 0, entry = 0, profile = 0, code = 0;  // code: the buffer handed back
    };
    struct MadeShader {
        uint32_t creation = 0, microcode = 0, object = 0;
        bool under_lock = false;
    };
    struct ScreenServiceCalls {
        std::vector<ShaderCompile> compiles;
        std::vector<MadeShader> shaders;         // the vertex and pixel shader creations, in order
        std::vector<std::pair<uint32_t, uint32_t>> declarations;  // {the element array given, the record made}
        std::vector<uint32_t> buffers_released;  // the compiled buffers released through their slot 2
        int locks = 0, unlocks = 0;
    };
    ScreenServiceCalls services_;
    // Where the world keeps the render queue the fades record into when no
    // world of its own gives the render owner's queue (the headless boot):
    // at the top of the window, its list's two buffers ending at 2^32.
    static constexpr uint32_t kFadesQueue = 0xFFFE0000u, kFadesListStorage = 0xFFFF0000u, kFadesListCapacity = 2048;
    bool fades_queue_ = false;  // the world made that queue (RunStartupWalk)
    // The device token the stand-in video output's lock answers.
    static constexpr uint32_t kStandInDevice = 0x83F00900u;
    // A resource as the platform's creations make one (a zeroed header of
    // `bytes` from XMemAlloc, holding the creator's reference), made from
    // a creation's fake: XMemAlloc runs below the creation's guest caller.
    uint32_t NewResource(uint32_t bytes);
    // The platform's shader compiler and creations the stand-ins answer, and
    // where the compiler's caller leaves its ninth argument (the error
    // buffer's word): r1 + 0x54.
    static constexpr uint32_t kCompileShader = billboard_shaders::kCompileShader,
                              kCreateVertexShader = billboard_shaders::kCreateVertexShader,
                              kCreatePixelShader = billboard_shaders::kCreatePixelShader;
    static constexpr uint32_t kCompilerNinthArgument = 0x54;
    // A world's own answer to a call of the platform's shader compiler or of
    // a shader creation, asked before the stand-in's: true when it answered
    // (the function's address and the call's context given).
    std::function<bool(uint32_t function, PPCContext& ctx)> shader_answer_;

private:
    void RunScreenServices();
    void WriteScreenServiceData();
    uint32_t fades_holder_ = 0;  // the render owner's queue the world answers by default
    uint32_t fades_slot_ = 0;    // the interface's slot 8 that answers it
    uint32_t StandInComponent(const std::string& name, uint32_t delete_slot);
    uint32_t StandInTable(uint32_t delete_slot);
    void LayOutNodeTables();
    void BindComponentStandIns();
    void BindSkinningServices();
    void BindGameComponentEdges();
    void BindGameSystemsEdges();
    void LayOutGameTables();
    void BindMoviePlayer(uint32_t object);
    void BindMode4();
    void LayOutInputTables();
    void NotePass();
    SoundState SoundNow() const;

    uint32_t no_op_ = 0;     // one fake for every slot that only returns
    uint32_t release_ = 0;   // the stand-ins' deleting destructor: logs "release <name>"
    std::map<uint32_t, std::string> names_;
    std::vector<uint32_t> quiet_;  // addresses bound to the quiet host function
    // The runtime's memory object over the image: its physical heaps serve
    // the sound object's physical blocks, as in the program.
    std::unique_ptr<kivo::memory::Memory> memory_;
};

}  // namespace game_boot_test

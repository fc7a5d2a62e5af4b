// The world the title boots in without a window: the image as the start-up
// finds it, the real translations from the initialiser walk and main down to
// the game systems and the boot mode, and recording stand-ins at the edges:
// the components that start threads or reach devices, the services of other
// areas, the movie player (whose movie ends after a few passes), a fake mode 4
// that ends the game on its first tick, and the runtime library's exit table.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core_fixture.h"

namespace game_boot_test {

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
    int passes_ = 0;  // scheduler passes, counted by the application tick
    static constexpr int kMaxPasses = 400;
    uint32_t mode4_ = 0;        // the mode 4 object, once created
    uint32_t application_ = 0;  // the application object, once its first component is created

private:
    uint32_t StandInComponent(const std::string& name, uint32_t delete_slot);
    uint32_t StandInTable(uint32_t delete_slot);
    // Binds a host function (by default one that returns at once) at an edge.
    void Quiet(uint32_t address, PPCFunc* host = nullptr);
    void LayOutNodeTables();
    void BindComponentStandIns();
    void BindGameComponentEdges();
    void BindGameSystemsEdges();
    void LayOutGameTables();
    void BindMoviePlayer(uint32_t object);
    void BindMode4();

    uint32_t no_op_ = 0;     // one fake for every slot that only returns
    uint32_t release_ = 0;   // the stand-ins' deleting destructor: logs "release <name>"
    std::map<uint32_t, std::string> names_;
    std::vector<uint32_t> quiet_;  // addresses bound to the quiet host function
};

}  // namespace game_boot_test

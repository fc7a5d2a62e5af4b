// Movies for the player's tests: generated files in a temporary folder, a
// play clock the test moves, and waits on the decode thread.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "movies/player.h"
#include "support/movie_writer.h"
#include "support/temp_folder.h"

namespace movies_test {

namespace tm = test_support::movies;

// A play clock that moves only when the test moves it.
class TestClock {
public:
    movies::Player::Clock Source() {
        return [this] { return std::chrono::steady_clock::time_point(std::chrono::microseconds(now_us_.load())); };
    }
    void Advance(int64_t us) { now_us_ += us; }

private:
    std::atomic<int64_t> now_us_{1000000000};
};

// Waits up to 20 s for `done`, polling.
inline bool WaitFor(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The read-ahead after it stopped growing for 300 ms.
inline movies::Player::ReadAhead Settled(movies::Player& player) {
    auto last = player.ReadAheadNow();
    for (int same = 0; same < 30;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const auto now = player.ReadAheadNow();
        same = (now.pictures == last.pictures && now.samples == last.samples) ? same + 1 : 0;
        last = now;
    }
    return last;
}

class MovieTest : public ::testing::Test {
protected:
    // Writes a movie named `name` into the folder; fails the test on error.
    std::filesystem::path Make(const std::string& name, const tm::MovieRecipe& recipe) {
        const auto path = folder_.path() / name;
        const std::string failed = tm::WriteMovie(path, recipe);
        EXPECT_EQ(failed, "") << name;
        return path;
    }
    movies::Player::Options Wmv2() {
        movies::Player::Options options;
        options.video = movies::Player::Codec::kWmv2;
        options.clock = clock_.Source();
        return options;
    }
    // The same with FFV1 pictures (odd sizes, 4:4:4).
    movies::Player::Options Ffv1() {
        movies::Player::Options options = Wmv2();
        options.video = movies::Player::Codec::kFfv1;
        return options;
    }
    std::unique_ptr<movies::Player> OpenWith(const std::filesystem::path& path,
                                             const movies::Player::Options& options) {
        std::string message;
        auto player = movies::Player::Open(path, &message, options);
        EXPECT_TRUE(player) << message;
        return player;
    }
    std::unique_ptr<movies::Player> OpenWmv2(const std::filesystem::path& path) { return OpenWith(path, Wmv2()); }

    test_support::TempFolder folder_{"qel_movies"};
    TestClock clock_;
};

// The picture index of a timestamp of a 30-a-second movie (ASF keeps
// milliseconds).
inline int PictureAt30(int64_t pts_us) { return static_cast<int>((pts_us + 5000) / 33333); }

}  // namespace movies_test

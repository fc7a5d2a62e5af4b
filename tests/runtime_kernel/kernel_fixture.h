// A runtime set up over a temporary game data folder with a small function
// table of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "kivo/runtime.h"
#include "runtime_kernel/temp_folder.h"

namespace runtime_kernel_test {

inline constexpr uint32_t kCodeBase = 0x82090000u;
inline constexpr uint32_t kCodeSize = 0x56C1B8u;
inline constexpr uint32_t kTitleEntry = 0x82296C80u;

// The image description of the title with the given function pairs (the
// terminating pair is added here).
class TestImage {
public:
    explicit TestImage(std::vector<PPCFuncMapping> functions) : functions_(std::move(functions)) {
        functions_.push_back({0, nullptr});
        info_ = {kCodeBase, kCodeSize, 0x82000000u, 0x9B0000u, functions_.data(), 0, nullptr, 0};
    }
    const kivo::PPCImageInfo& info() const { return info_; }

private:
    std::vector<PPCFuncMapping> functions_;
    kivo::PPCImageInfo info_{};
};

// Builds a runtime over a fresh folder; Setup is the test's to call.
class RuntimeFixture : public ::testing::Test {
protected:
    RuntimeFixture()
        : runtime_(std::make_unique<kivo::Runtime>(folder_.path(), folder_.path() / "user", folder_.path() / "update",
                                                   folder_.path() / "cache", folder_.path() / "metadata")) {}

    void SetUpWith(std::vector<PPCFuncMapping> functions, kivo::RuntimeConfig config = {}) {
        image_ = std::make_unique<TestImage>(std::move(functions));
        ASSERT_EQ(runtime_->Setup(image_->info(), std::move(config)), kivo::kStatusSuccess);
    }

    uint8_t* base() const { return runtime_->memory()->virtual_membase(); }

    TempFolder folder_;
    std::unique_ptr<TestImage> image_;
    std::unique_ptr<kivo::Runtime> runtime_;
};

}  // namespace runtime_kernel_test

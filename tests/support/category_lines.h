// The lines one of the runtime's log categories writes while this lives ("cpu"
// for the trap lines, say): the category's logger is opened to every level
// meanwhile and given back its level afterwards.
#pragma once

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <spdlog/sinks/base_sink.h>

#include "kivo/logging.h"

namespace test_support {

class CategoryLines {
public:
    using Line = std::pair<spdlog::level::level_enum, std::string>;

    explicit CategoryLines(std::string_view category)
        : logger_(kivo::GetLogger(kivo::RegisterLogCategory(category))) {
        saved_level_ = logger_->level();
        logger_->set_level(spdlog::level::trace);
        logger_->sinks().push_back(sink_);
    }
    ~CategoryLines() {
        auto& sinks = logger_->sinks();
        sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
        logger_->set_level(saved_level_);
    }
    CategoryLines(const CategoryLines&) = delete;
    CategoryLines& operator=(const CategoryLines&) = delete;

    // Each line with its level, in the order written.
    std::vector<Line> Lines() const {
        std::lock_guard lock(sink_->mutex);
        return sink_->lines;
    }
    // The texts alone.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (auto& [level, text] : Lines()) texts.push_back(text);
        return texts;
    }

private:
    struct Sink : spdlog::sinks::base_sink<std::mutex> {
        std::mutex mutex;
        std::vector<Line> lines;
        void sink_it_(const spdlog::details::log_msg& msg) override {
            std::lock_guard lock(mutex);
            lines.emplace_back(msg.level, std::string(msg.payload.data(), msg.payload.size()));
        }
        void flush_() override {}
    };
    std::shared_ptr<spdlog::logger> logger_;
    spdlog::level::level_enum saved_level_{};
    std::shared_ptr<Sink> sink_ = std::make_shared<Sink>();
};

}  // namespace test_support

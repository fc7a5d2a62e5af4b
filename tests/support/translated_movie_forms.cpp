// A suite that checks the UI movies' translated functions against host
// models links this file, so both movie switches start off for every test
// in it: with them at their defaults the overrides would run their natives
// instead. The natives are compared with the translations in suites of their
// own.

#include <gtest/gtest.h>

#include "ui_movies/flags.h"

namespace {

class TranslatedForms : public ::testing::Environment {
public:
    void SetUp() override {
        FLAGS_native_ui_movies_storage_().set(false);
        FLAGS_native_ui_movies_game_storage_().set(false);
    }
};

const auto* const kTranslatedForms = ::testing::AddGlobalTestEnvironment(new TranslatedForms);

}  // namespace

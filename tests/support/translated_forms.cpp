// A suite that checks the UI movies' or the text system's translated
// functions against host models links this file, so the movie and text
// switches start off for every test in it: with them at their defaults the
// overrides would run their natives instead. The natives are compared with
// the translations in suites of their own.

#include <gtest/gtest.h>

#include "strings_and_font/flags.h"
#include "ui_movies/flags.h"

namespace {

class TranslatedForms : public ::testing::Environment {
public:
    void SetUp() override {
        FLAGS_native_ui_movies_storage_().set(false);
        FLAGS_native_ui_movies_game_storage_().set(false);
        FLAGS_native_strings_and_font_storage_().set(false);
    }
};

const auto* const kTranslatedForms = ::testing::AddGlobalTestEnvironment(new TranslatedForms);

}  // namespace

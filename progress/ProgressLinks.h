#pragma once
// What the saved progress asks of the layers above it (navigator, general
// settings, screen models). Each layer fills in its entry when it exists; an
// empty entry answers as if that layer had nothing to offer. Tests set them.
#include <cstdint>
#include <functional>
#include <string>

class KZModel;

struct KZPProgressLinks {
    // The navigator's current scene name; empty while only UI screens show.
    std::function<std::string()> currentSceneName;
    // The loaded game's data-version text (the general settings' "_vzVersion").
    std::function<std::string()> dataVersion;
    // The screen model whose children hold the given model, or null.
    std::function<KZModel*(KZModel*)> screenOfChild;
    // Calendar time in whole seconds since 1970; the system clock when empty.
    std::function<int64_t()> calendarTime;
};

KZPProgressLinks& progressLinks();

std::string linkedCurrentSceneName();
std::string linkedDataVersion();
KZModel* linkedScreenOfChild(KZModel* model);
int64_t linkedCalendarTime();

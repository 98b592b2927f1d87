#pragma once
// What the saved progress asks of the layers above it. Models are found in
// the registry by class name and read by attribute name through their own
// file keys, so that this layer needs none of their classes. The rest goes
// through small providers that the layers above may set (tests set them);
// an empty provider gives the answer noted beside it.
#include <cstdint>
#include <functional>
#include <string>

class KZModel;

struct KZPProgressLinks {
    // The navigator's current scene name. Empty provider: no scene (only UI
    // screens show).
    std::function<std::string()> currentSceneName;
    // The loaded game's data-version text. Empty provider: the "_vzVersion"
    // of the registry's general settings.
    std::function<std::string()> dataVersion;
    // The screen model whose children hold a model, or null. Empty provider:
    // the first "KZModelScreen" whose children name the model's id.
    std::function<KZModel*(KZModel*)> screenOfChild;
    // Whole seconds since 1970. Empty provider: the system clock.
    std::function<int64_t()> calendarTime;
};

KZPProgressLinks& progressLinks();

std::string linkedCurrentSceneName();
std::string linkedDataVersion();
KZModel* linkedScreenOfChild(KZModel* model);
int64_t linkedCalendarTime();

// The selected key of an enum or the text of a string attribute; empty when
// the model has no attribute of that name.
std::string modelAttributeText(KZModel* model, const std::string& attribute);
// A float attribute's value, or the number in a text attribute; 0 when the
// model has no attribute of that name.
float modelAttributeFloat(KZModel* model, const std::string& attribute);

#include "progress/ProgressLinks.h"

#include <ctime>

KZPProgressLinks& progressLinks() {
    static KZPProgressLinks links;
    return links;
}

std::string linkedCurrentSceneName() {
    auto& f = progressLinks().currentSceneName;
    return f ? f() : std::string();
}

std::string linkedDataVersion() {
    auto& f = progressLinks().dataVersion;
    return f ? f() : std::string();
}

KZModel* linkedScreenOfChild(KZModel* model) {
    auto& f = progressLinks().screenOfChild;
    return f && model ? f(model) : nullptr;
}

int64_t linkedCalendarTime() {
    auto& f = progressLinks().calendarTime;
    return f ? f() : static_cast<int64_t>(std::time(nullptr));
}

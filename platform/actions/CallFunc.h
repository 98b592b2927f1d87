#pragma once
// Calls a function once, when it is reached (alone or in a sequence).
#include <functional>

#include "platform/actions/Action.h"

namespace engine {

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);

private:
    explicit CallFunc(std::function<void()> f) : function(std::move(f)) {}
    void execute() override;

    std::function<void()> function;
};

}  // namespace engine

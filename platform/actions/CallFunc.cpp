#include "platform/actions/CallFunc.h"

namespace engine {

CallFunc* CallFunc::create(std::function<void()> function) {
    return autoreleased(new CallFunc(std::move(function)));
}

void CallFunc::execute() {
    // A copy: the function may stop this action and end its owner's life.
    std::function<void()> call = function;
    if (call) call();
}

}  // namespace engine

/*
 * Keeps a single installed maker of runtime children in a function-local static, built on first
 * use, and sends each child request through it.
 */
#include "game/KZPAnimationChild.h"

#include <utility>

namespace {

KZPAnimationChildMaker& childMaker() {
    static KZPAnimationChildMaker maker;
    return maker;
}

}  // namespace

KZPAnimationChildMaker setAnimationChildMaker(KZPAnimationChildMaker maker) {
    std::swap(childMaker(), maker);
    return maker;
}

engine::Node* makeAnimationChild(KZModelObject* model, bool propagateSpawners) {
    return childMaker() ? childMaker()(model, propagateSpawners) : nullptr;
}

/*
 * Keeps two matrix stacks and applies push and pop to the selected one, never leaving either
 * empty, so the top can always be read.
 */
#include "platform/graphics/MatrixStack.h"

namespace engine {

MatrixStack& MatrixStack::sharedStack() {
    static MatrixStack stack;
    return stack;
}

void MatrixStack::push() { current->push_back(current->back()); }

void MatrixStack::pop() {
    if (current->size() > 1)
        current->pop_back();
    else
        current->back() = Matrix4();
}

void MatrixStack::reset() {
    modelView.assign(1, Matrix4());
    projection.assign(1, Matrix4());
    current = &modelView;
}

}  // namespace engine

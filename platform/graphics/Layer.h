#pragma once
// A node that covers the window: its content size is the director's window
// size and its position places its lower left corner.
#include "platform/graphics/Node.h"

namespace engine {

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

protected:
    Layer();
};

}  // namespace engine

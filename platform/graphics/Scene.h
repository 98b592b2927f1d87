#pragma once
// The root of what the director shows; a layer-sized node.
#include "platform/graphics/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

protected:
    Scene();
};

}  // namespace engine

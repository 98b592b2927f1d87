#pragma once
// A parent for sprites of one texture. The quad batch already draws runs of
// sprites of one texture together; the batch node keeps its children to its
// texture so that they always form one run, and refuses other children.
#include <string>

#include "platform/graphics/Node.h"

namespace engine {

class Texture2D;

class SpriteBatchNode : public Node {
public:
    static SpriteBatchNode* create(const std::string& filename);
    static SpriteBatchNode* createWithTexture(Texture2D* texture);
    ~SpriteBatchNode() override;

    Texture2D* getTexture() const { return texture; }
    // Children must be sprites of the batch's texture (log and refusal
    // otherwise).
    void addChild(Node* child, int z, int tag) override;
    using Node::addChild;

private:
    SpriteBatchNode() = default;
    Texture2D* texture = nullptr;  // retained
};

}  // namespace engine

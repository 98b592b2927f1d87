/*
 * Ties a node to one texture, which it retains until destruction, and lets through to
 * Node::addChild only sprites that show it. The factories return null when there is no texture, so
 * a node they return has one.
 */
#include "platform/graphics/SpriteBatchNode.h"

#include "platform/base/Log.h"
#include "platform/graphics/Sprite.h"
#include "platform/graphics/Texture2D.h"
#include "platform/graphics/TextureCache.h"

namespace engine {

SpriteBatchNode* SpriteBatchNode::create(const std::string& filename) {
    Texture2D* texture = TextureCache::sharedTextureCache()->addImage(filename);
    return texture ? createWithTexture(texture) : nullptr;
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture) {
    if (!texture) return nullptr;
    auto* node = new SpriteBatchNode();
    node->init();
    assignRetained(node->texture, texture);
    return autoreleased(node);
}

SpriteBatchNode::~SpriteBatchNode() { safeRelease(texture); }

void SpriteBatchNode::addChild(Node* child, int z, int tag) {
    auto* sprite = dynamic_cast<Sprite*>(child);
    // Textures are compared by pointer, and only at this moment. A refused child is not attached,
    // and the caller learns of it only from the log.
    if (!sprite || sprite->getTexture() != texture) {
        writeLogLine("[SpriteBatchNode] only sprites of the batch's texture can be added");
        return;
    }
    Node::addChild(child, z, tag);
}

}  // namespace engine

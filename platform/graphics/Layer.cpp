/*
 * Sets up layers and scenes as nodes the size of the director's window, read once during init.
 */
#include "platform/graphics/Layer.h"

#include "platform/graphics/Scene.h"
#include "platform/graphics/Director.h"

namespace engine {

namespace {
// Ignoring the anchor makes position, scale and rotation work from the lower left corner; the
// centre anchor still counts in getAnchorPointInPoints and the conversions relative to the anchor.
void coverScreen(Node* node) {
    node->ignoreAnchorPointForPosition(true);
    node->setAnchorPoint(Point(0.5f, 0.5f));
}
}  // namespace

Layer::Layer() { coverScreen(this); }

Layer* Layer::create() {
    Layer* layer = new Layer();
    layer->init();
    return autoreleased(layer);
}

bool Layer::init() {
    if (!Node::init()) return false;
    setContentSize(Director::sharedDirector()->getWinSize());
    return true;
}

Scene::Scene() { coverScreen(this); }

Scene* Scene::create() {
    Scene* scene = new Scene();
    scene->init();
    return autoreleased(scene);
}

bool Scene::init() {
    if (!Node::init()) return false;
    setContentSize(Director::sharedDirector()->getWinSize());
    return true;
}

}  // namespace engine

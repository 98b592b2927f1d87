/*
 * Checks that a layer gets touches and keys only while it is both enabled and running. A recording
 * layer sits under a root node, and the tests move the root in and out of the running state with
 * onEnter and onExit while sending input through the shared dispatchers. The log then shows which
 * events got through and by which callback.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/Layer.h"

using namespace engine;

namespace {

using Log = std::vector<std::string>;

struct InputLayer : Layer {
    static InputLayer* create(Log& log) {
        auto* layer = new InputLayer(log);
        layer->init();
        return autoreleased(layer);
    }
    bool ccTouchBegan(Touch*) override {
        log.push_back("one");
        return true;
    }
    void ccTouchesBegan(const std::vector<Touch*>&) override { log.push_back("all"); }
    void keyBackClicked() override { log.push_back("back"); }
    void onKeyUp(int code) override { log.push_back("up" + std::to_string(code)); }

    Log& log;

private:
    explicit InputLayer(Log& l) : log(l) {}
};

class LayerInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = Node::create();
        // The retain keeps the node alive until TearDown releases it; the layer is held by the
        // root as its child.
        root->retain();
        layer = InputLayer::create(log);
        root->addChild(layer);
        touch = Touch::create(0);
        touch->retain();
    }
    void TearDown() override {
        // Tests may already have called onExit themselves, so it is called here only if the root
        // still runs.
        if (root->isRunning()) root->onExit();
        root->cleanup();
        root->release();
        touch->release();
        AutoreleasePool::sharedPool().drain();
    }
    void tap() { TouchDispatcher::sharedDispatcher()->touches({touch}, TouchPhase::began); }

    Node* root = nullptr;
    InputLayer* layer = nullptr;
    Touch* touch = nullptr;
    Log log;
};

}  // namespace

TEST_F(LayerInputTest, TouchesReachAnEnabledLayerOnlyWhileItRunsInItsMode) {
    layer->setTouchEnabled(true);
    // Five taps follow, and two arrive: the second as "all" in the default mode and the third as
    // "one" after the mode switch. The others come before entering, while disabled and after
    // leaving.
    tap();  // not running yet
    root->onEnter();
    tap();
    layer->setTouchMode(Layer::touchesOneByOne);
    tap();
    layer->setTouchEnabled(false);
    tap();
    layer->setTouchEnabled(true);
    root->onExit();
    tap();
    EXPECT_EQ(log, (Log{"all", "one"}));
    // Leaving must unregister the layer even though it is still enabled.
    EXPECT_FALSE(TouchDispatcher::sharedDispatcher()->hasDelegate(layer));
}

TEST_F(LayerInputTest, KeysReachAnEnabledLayerOnlyWhileItRuns) {
    KeypadDispatcher* keypad = KeypadDispatcher::sharedDispatcher();
    layer->setKeypadEnabled(true);
    keypad->dispatchBackClicked();
    root->onEnter();
    keypad->dispatchBackClicked();
    keypad->dispatchKeyUp(19);
    root->onExit();
    keypad->dispatchBackClicked();
    EXPECT_EQ(log, (Log{"back", "up19"}));
    EXPECT_FALSE(keypad->hasDelegate(layer));
}

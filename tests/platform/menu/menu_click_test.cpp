// A real click under the virtual display: xdotool moves the pointer over the
// window and presses the button, SDL turns it into mouse events, the view
// into a touch, and the dispatcher hands it to the menu or to the delegate
// behind it by priority and swallowing.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/Director.h"
#include "platform/graphics/Layer.h"
#include "platform/graphics/Scene.h"
#include "platform/menu/Menu.h"
#include "platform/menu/MenuItem.h"
#include "platform/window/GLView.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

using Log = std::vector<std::string>;

// Takes every touch that reaches it, one by one, and swallows it.
struct Backdrop : Layer {
    static Backdrop* create(Log& log) {
        auto* layer = new Backdrop(log);
        layer->init();
        layer->setTouchMode(touchesOneByOne);
        layer->setTouchEnabled(true);
        return autoreleased(layer);
    }
    bool ccTouchBegan(Touch* touch) override {
        log.push_back("backdrop " + std::to_string(int(touch->getLocation().x)));
        return true;
    }
    Log& log;

private:
    explicit Backdrop(Log& l) : log(l) {}
};

class MenuClickTest : public ::testing::Test {
protected:
    void TearDown() override {
        Director::sharedDirector()->purgeScenes();
        Director::sharedDirector()->setOpenGLView(nullptr);
        GLView::sharedOpenGLView()->closeWindow();
        AutoreleasePool::sharedPool().drain();
    }
    // Runs frames until the condition holds or the wait is over.
    static bool runFramesUntil(const std::function<bool()>& condition) {
        return testsupport::waitUntil(
            [&] {
                GLView::sharedOpenGLView()->pollEvents();
                Director::sharedDirector()->mainLoop(1.0f / 60);
                return condition();
            },
            testsupport::waitLimit, std::chrono::milliseconds(5));
    }
    Log log;
};

}  // namespace

TEST_F(MenuClickTest, AClickReachesTheMenuItemAheadOfTheSwallowingLayerBehindIt) {
    REQUIRE_DISPLAY();
    GLView* view = GLView::sharedOpenGLView();
    ASSERT_TRUE(view->openWindow("menu click", 400, 300));
    view->setDesignResolutionSize(200, 150, ResolutionPolicy::showAll);  // 2 pixels per point
    Director* director = Director::sharedDirector();
    director->setOpenGLView(view);

    Scene* scene = Scene::create();
    scene->addChild(Backdrop::create(log));
    Menu* menu = Menu::create(true);
    scene->addChild(menu, 1);
    Node* normal = Node::create();
    normal->setContentSize(Size(40, 30));
    auto* item = MenuItemSprite::create(normal, nullptr, nullptr, nullptr, [this](Ref*) { log.push_back("item"); });
    item->setPosition(Point(50, 75));  // pixels 60..140 across, 120..180 down
    menu->addChild(item);
    director->runWithScene(scene);
    // Frames until the window shows: the scene has entered by then, so the
    // menu and the layer take touches.
    const unsigned long window = view->getX11WindowId();
    ASSERT_TRUE(runFramesUntil([&] { return testsupport::windowShows(window); }));

    ASSERT_TRUE(testsupport::clickInWindow(window, 100, 150));
    EXPECT_TRUE(runFramesUntil([&] { return !log.empty(); }));
    EXPECT_EQ(log, (Log{"item"}));

    ASSERT_TRUE(testsupport::clickInWindow(window, 300, 150));  // beside the item: the layer's
    EXPECT_TRUE(runFramesUntil([&] { return log.size() == 2; }));
    EXPECT_EQ(log, (Log{"item", "backdrop 150"}));
}

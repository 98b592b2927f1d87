/*
 * Drives menus through the shared touch dispatcher and checks which item reacts. The fixture
 * builds a running root with one menu, whose items append their names to a log when activated. The
 * helpers press, move and release send one reused touch through the began, moved and ended phases,
 * after which the tests compare the log and the items' state. Dispatcher and autorelease pool
 * outlive a single test, so TearDown empties both.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/TouchDispatcher.h"
#include "platform/menu/Menu.h"
#include "platform/menu/MenuItem.h"

using namespace engine;

namespace {

using Log = std::vector<std::string>;

// A bare node with a size is enough for an image, as the tests read only its size, visibility and
// parent.
Node* image(float w, float h) {
    Node* node = Node::create();
    node->setContentSize(Size(w, h));
    return node;
}

// Stands for a game object that takes touches at the default priority.
struct Catcher : Ref, TouchDelegate {
    explicit Catcher(Log& l) : log(l) {}
    bool ccTouchBegan(Touch*) override {
        log.push_back("catcher");
        return true;
    }
    Log& log;
};

// Receives the member-function form of setTarget; its log entry also tells whether a sender came
// along.
struct Screen : Ref {
    explicit Screen(Log& l) : log(l) {}
    void buttonPressed(Ref* sender) { log.push_back(sender ? "pressed" : "pressed without sender"); }
    Log& log;
};

// A running root holding one menu with two 100 x 50 items whose lower left
// corners are at (0, 0) and (200, 0).
class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = Node::create();
        // The fixture's own reference keeps the root alive when a test drains the pool halfway;
        // TearDown gives it back.
        root->retain();
        // The root has to be running before the menu joins it, because a menu outside a running
        // scene gets no touches.
        root->onEnter();
        menu = Menu::create(true);
        root->addChild(menu);
        left = addItem("left", Point(50, 25));
        right = addItem("right", Point(250, 25));
        touch = Touch::create(0);
        touch->retain();
    }
    void TearDown() override {
        // The tree leaves the scene while it is still whole, and only then are the references
        // dropped. The drain comes last so that autoreleased objects do not reach the next test.
        root->onExit();
        root->cleanup();
        root->release();
        touch->release();
        TouchDispatcher::sharedDispatcher()->removeAllDelegates();
        AutoreleasePool::sharedPool().drain();
    }
    // Adds to the fixture's menu unless another is given. The callback copies the name, since it
    // runs long after the argument is gone.
    MenuItemSprite* addItem(const std::string& name, const Point& centre, Menu* into = nullptr) {
        auto* item = MenuItemSprite::create(image(100, 50), image(100, 50), image(100, 50), nullptr,
                                            [this, name](Ref*) { log.push_back(name); });
        item->setPosition(centre);
        (into ? into : menu)->addChild(item);
        return item;
    }
    void press(const Point& at) {
        touch->begin(at, at);
        TouchDispatcher::sharedDispatcher()->touches({touch}, TouchPhase::began);
    }
    void move(const Point& to) {
        touch->moveTo(to, to);
        TouchDispatcher::sharedDispatcher()->touches({touch}, TouchPhase::moved);
    }
    // Ends the touch wherever press or move last put it.
    void release() { TouchDispatcher::sharedDispatcher()->touches({touch}, TouchPhase::ended); }
    void click(const Point& at) {
        press(at);
        release();
    }

    Node* root = nullptr;
    Menu* menu = nullptr;
    MenuItemSprite* left = nullptr;
    MenuItemSprite* right = nullptr;
    Touch* touch = nullptr;
    Log log;
};

}  // namespace

TEST_F(MenuTest, PressSelectsAndReleaseOnTheItemActivatesIt) {
    press(Point(10, 10));
    EXPECT_TRUE(left->isSelected());
    EXPECT_TRUE(left->getSelectedImage()->isVisible());
    EXPECT_FALSE(left->getNormalImage()->isVisible());
    EXPECT_TRUE(log.empty());
    release();
    EXPECT_FALSE(left->isSelected());
    EXPECT_TRUE(left->getNormalImage()->isVisible());
    EXPECT_EQ(log, (Log{"left"}));
}

TEST_F(MenuTest, MovingChangesTheSelectionAndReleasingOffEveryItemActivatesNothing) {
    press(Point(10, 10));
    move(Point(210, 10));
    EXPECT_FALSE(left->isSelected());
    EXPECT_TRUE(right->isSelected());
    // x = 150 lies in the gap between the items, which spans 100 to 200.
    move(Point(150, 10));
    EXPECT_FALSE(right->isSelected());
    release();
    EXPECT_TRUE(log.empty());

    // The item under the release counts, not the one first pressed.
    press(Point(10, 10));
    move(Point(210, 10));
    release();
    EXPECT_EQ(log, (Log{"right"}));
}

TEST_F(MenuTest, HitsFollowTheItemTransformAndTheTopmostItemWins) {
    struct Case { Point at; const char* expected; };
    right->setScale(2);  // now covers (150, -25) to (350, 75)
    auto* top = addItem("top", Point(80, 25));
    top->setZOrder(5);
    // "top" covers (30, 0) to (130, 50) and so overlaps "left" from x = 30 to 100: (40, 5) lies in
    // both and goes to the higher z-order, (5, 5) only in "left". (160, 70) is inside "right" only
    // because of its scale, and x = 145 falls between 130 and 150.
    const Case cases[] = {{{5, 5}, "left"}, {{40, 5}, "top"}, {{160, 70}, "right"}, {{-1, 5}, nullptr}, {{145, 5}, nullptr}};
    for (const auto& c : cases) {
        MenuItem* hit = menu->itemForTouch(c.at);
        if (!c.expected) {
            EXPECT_EQ(hit, nullptr) << c.at.x << "," << c.at.y;
        } else {
            ASSERT_NE(hit, nullptr) << c.expected;
            click(c.at);
            EXPECT_EQ(log.back(), c.expected);
        }
    }
}

TEST_F(MenuTest, DisabledItemsAndHiddenMenusTakeNoTouch) {
    left->setEnabled(false);
    EXPECT_TRUE(left->getDisabledImage()->isVisible());
    EXPECT_FALSE(left->getNormalImage()->isVisible());
    click(Point(10, 10));
    // Goes past the dispatcher, so the item itself has to refuse while disabled.
    left->activate();
    // Hides the parent rather than the menu; "right" is still enabled, so only the hidden ancestor
    // can stop the next click.
    root->setVisible(false);
    click(Point(210, 10));
    EXPECT_TRUE(log.empty());
}

TEST_F(MenuTest, ASwallowingMenuGoesAheadOfDefaultDelegatesAndHidesTheTouchsItTakes) {
    auto* catcher = new Catcher(log);
    TouchDispatcher::sharedDispatcher()->addTargetedDelegate(catcher, 0, true);
    // Gives up the creator's reference; the dispatcher's own keeps the catcher alive until
    // TearDown removes it.
    catcher->release();
    click(Point(10, 10));
    EXPECT_EQ(log, (Log{"left"}));
    click(Point(150, 10));  // between the items: the menu lets it through
    EXPECT_EQ(log, (Log{"left", "catcher"}));
}

TEST_F(MenuTest, AMenuThatDoesNotSwallowSharesTheTouch) {
    Menu* open = Menu::create(false);
    root->addChild(open);
    addItem("open", Point(50, 125), open);
    auto* catcher = new Catcher(log);
    TouchDispatcher::sharedDispatcher()->addTargetedDelegate(catcher, 0, true);
    catcher->release();
    // The item covers (0, 100) to (100, 150), clear of the swallowing menu's items. The catcher
    // logs on began and the item on ended, hence the order expected below.
    click(Point(10, 110));
    EXPECT_EQ(log, (Log{"catcher", "open"}));
}

TEST_F(MenuTest, OnlyMenusOnTheRunningSceneTakeTouches) {
    // Without this reference the menu could die on leaving its parent; it is returned once the
    // root holds the menu again.
    menu->retain();
    menu->removeFromParentAndCleanup(false);
    click(Point(10, 10));
    EXPECT_TRUE(log.empty());
    root->addChild(menu);
    menu->release();
    click(Point(10, 10));
    EXPECT_EQ(log, (Log{"left"}));
}

TEST_F(MenuTest, ACallbackMayRemoveItsItemAndMenu) {
    left->setTarget(nullptr, [this](Ref* sender) {
        menu->removeFromParent();
        // Reads the sender after its menu has left the tree, so the item must survive until its
        // callback returns.
        log.push_back(static_cast<MenuItem*>(sender)->isEnabled() ? "removed" : "?");
    });
    click(Point(10, 10));
    AutoreleasePool::sharedPool().drain();
    click(Point(210, 10));
    EXPECT_EQ(log, (Log{"removed"}));
}

TEST_F(MenuTest, TargetAndCallbackCanBeReadAndReplaced) {
    Screen screen(log);
    left->setTarget(&screen, &Screen::buttonPressed);
    EXPECT_EQ(left->getTarget(), &screen);
    ASSERT_TRUE(static_cast<bool>(left->getCallback()));
    left->activate();
    // The cast selects the member-function overload; a null method has to give an empty callback,
    // not one that calls through null.
    left->setTarget(&screen, static_cast<void (Screen::*)(Ref*)>(nullptr));
    EXPECT_FALSE(static_cast<bool>(left->getCallback()));
    left->activate();
    EXPECT_EQ(log, (Log{"pressed"}));
}

TEST_F(MenuTest, ImagesCanBeReplacedAndMissingOnesFallBackToTheNormalImage) {
    auto* bare = MenuItemSprite::create(image(30, 20), nullptr, nullptr);
    menu->addChild(bare);
    EXPECT_EQ(bare->getContentSize(), Size(30, 20));
    bare->selected();
    EXPECT_TRUE(bare->getNormalImage()->isVisible());
    bare->setEnabled(false);
    EXPECT_TRUE(bare->getNormalImage()->isVisible());
    Node* bigger = image(60, 40);
    bare->setNormalImage(bigger);
    EXPECT_EQ(bare->getContentSize(), Size(60, 40));
    // A count of one shows that the old image was taken out when the new one went in.
    EXPECT_EQ(bare->getChildrenCount(), 1u);
    EXPECT_EQ(bigger->getParent(), bare);
}

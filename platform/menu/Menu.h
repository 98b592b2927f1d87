#pragma once
// A menu holds menu items and turns touches into item presses: a touch that
// begins on an enabled, visible item selects it; moving onto another item
// moves the selection; ending the touch unselects the item and activates it.
// The menu takes touches as a targeted delegate while it is on the running
// scene, ahead of delegates of the default priority 0, and swallows the
// touches it takes unless made otherwise.
#include "platform/input/TouchDispatcher.h"
#include "platform/graphics/Node.h"

namespace engine {

class MenuItem;

class Menu : public Node, public TouchDelegate {
public:
    static constexpr int defaultTouchPriority = -128;

    static Menu* create(bool swallowsTouches = true);
    ~Menu() override;

    void onEnter() override;
    void onExit() override;

    bool ccTouchBegan(Touch* touch) override;
    void ccTouchMoved(Touch* touch) override;
    void ccTouchEnded(Touch* touch) override;
    void ccTouchCancelled(Touch* touch) override;

    bool isSwallowingTouches() const { return swallows; }
    // The item under a point in world coordinates: the topmost enabled,
    // visible item whose area holds it, or null.
    MenuItem* itemForTouch(const Point& worldPoint) const;

protected:
    explicit Menu(bool swallowsTouches) : swallows(swallowsTouches) {}

private:
    bool isShownOnScreen() const;
    void setSelectedItem(MenuItem* item);

    bool swallows;
    bool tracking = false;
    MenuItem* selectedItem = nullptr;  // retained while a touch is on it
};

}  // namespace engine

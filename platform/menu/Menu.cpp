/*
 * Follows one touch at a time from press to activation. The tracking flag says that a touch is
 * being followed, while selectedItem says which item it is on; tracking with no selected item
 * means the touch has slid off the items and may still come back. An item that has left the menu
 * in the meantime is released without being told that it is unselected.
 */
#include "platform/menu/Menu.h"

#include "platform/menu/MenuItem.h"

namespace engine {

Menu* Menu::create(bool swallowsTouches) {
    auto* menu = new Menu(swallowsTouches);
    menu->init();
    return autoreleased(menu);
}

Menu::~Menu() { safeRelease(selectedItem); }

void Menu::onEnter() {
    Node::onEnter();
    TouchDispatcher::sharedDispatcher()->addTargetedDelegate(this, defaultTouchPriority, swallows);
}

void Menu::onExit() {
    // A touch in progress ends without activating anything.
    if (tracking) {
        if (selectedItem && selectedItem->getParent() == this) selectedItem->unselected();
        setSelectedItem(nullptr);
        tracking = false;
    }
    TouchDispatcher::sharedDispatcher()->removeDelegate(this);
    Node::onExit();
}

bool Menu::isShownOnScreen() const {
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

// Walks the children backwards, so where two items overlap the later child wins. The point is
// tested in each item's own space, and the edges count as inside: a width of 100 accepts x from 0
// to 100.
MenuItem* Menu::itemForTouch(const Point& worldPoint) const {
    const auto& items = getChildren();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        const Point local = item->convertToNodeSpace(worldPoint);
        const Size size = item->getContentSize();
        if (local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height) return item;
    }
    return nullptr;
}

void Menu::setSelectedItem(MenuItem* item) { assignRetained(selectedItem, item); }

bool Menu::ccTouchBegan(Touch* touch) {
    // A second touch is refused while one is tracked, and so is any touch while the menu or an
    // ancestor is hidden. Returning false leaves the touch to the delegates after this one.
    if (tracking || !isRunning() || !isShownOnScreen()) return false;
    MenuItem* item = itemForTouch(touch->getLocation());
    if (!item) return false;
    setSelectedItem(item);
    tracking = true;
    item->selected();
    return true;
}

void Menu::ccTouchMoved(Touch* touch) {
    if (!tracking) return;
    MenuItem* item = itemForTouch(touch->getLocation());
    // Nothing to do while the touch stays on one item, or off all of them, when both are null.
    if (item == selectedItem) return;
    if (selectedItem && selectedItem->getParent() == this) selectedItem->unselected();
    setSelectedItem(item);
    if (item) item->selected();
}

void Menu::ccTouchEnded(Touch*) {
    if (!tracking) return;
    tracking = false;
    MenuItem* item = selectedItem;
    if (!item) return;
    // Keep the item (and this menu) alive through its callback, which may
    // remove either.
    item->retain();
    retain();
    setSelectedItem(nullptr);
    // An item taken out of the menu during the touch is not activated.
    if (item->getParent() == this) {
        item->unselected();
        item->activate();
    }
    release();
    item->release();
}

void Menu::ccTouchCancelled(Touch*) {
    if (!tracking) return;
    tracking = false;
    if (selectedItem && selectedItem->getParent() == this) selectedItem->unselected();
    setSelectedItem(nullptr);
}

}  // namespace engine

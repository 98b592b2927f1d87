/*
 * Gives menu items their state and callback, and builds on them an item that shows one of up to
 * three child nodes. In the sprite item, a change of selection, enabled state or image ends in
 * updateImagesVisibility, which picks the node to show from the state at that moment. The item
 * holds its own reference to each image besides having it as a child.
 */
#include "platform/menu/MenuItem.h"

namespace engine {

MenuItem* MenuItem::create() {
    auto* item = new MenuItem();
    item->init();
    return autoreleased(item);
}

void MenuItem::setTarget(Ref* newTarget, MenuCallback newCallback) {
    target = newTarget;
    callback = std::move(newCallback);
}

void MenuItem::activate() {
    // Without a callback, or while disabled, activating does nothing.
    if (!enabled || !callback) return;
    // The callback may remove this item, or replace its own callback.
    retain();
    MenuCallback call = callback;
    call(this);
    release();
}

void MenuItem::selected() { selectedFlag = true; }
void MenuItem::unselected() { selectedFlag = false; }
void MenuItem::setEnabled(bool value) { enabled = value; }

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled) {
    return create(normal, selected, disabled, nullptr, MenuCallback());
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Ref* target,
                                       MenuCallback callback) {
    auto* item = new MenuItemSprite();
    item->initWithImages(normal, selected, disabled);
    item->setTarget(target, std::move(callback));
    return autoreleased(item);
}

MenuItemSprite::~MenuItemSprite() {
    safeRelease(normalImage);
    safeRelease(selectedImage);
    safeRelease(disabledImage);
}

bool MenuItemSprite::initWithImages(Node* normal, Node* selected, Node* disabled) {
    if (!MenuItem::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

// Puts an image into one of the three members, passed by reference so that it can be updated here.
// The new image is retained before the old one is let go, and null just empties the slot.
void MenuItemSprite::replaceImage(Node*& slot, Node* image, int zOrder) {
    if (image == slot) return;
    if (image) {
        image->retain();
        if (image->getParent() != this) addChild(image, zOrder);
        // With anchor and position both at zero, the image's origin corner lies on the item's, so
        // images of equal size cover each other.
        image->setAnchorPoint(Point(0, 0));
        image->setPosition(Point(0, 0));
    }
    if (slot) {
        // The image may have been moved to another parent since, in which case only the item's
        // reference is given up.
        if (slot->getParent() == this) removeChild(slot, true);
        slot->release();
    }
    slot = image;
    // This has to follow the assignment, since it reads the members.
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(normalImage, image, 0);
    // The normal image alone sets the area that Menu::itemForTouch tests. Clearing it leaves the
    // former size in place.
    if (normalImage) setContentSize(normalImage->getContentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) { replaceImage(selectedImage, image, 0); }
void MenuItemSprite::setDisabledImage(Node* image) { replaceImage(disabledImage, image, 0); }

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool value) {
    if (value == isEnabled()) return;
    MenuItem::setEnabled(value);
    updateImagesVisibility();
}

// Disabled wins over selected, so an item that is both shows the disabled image. A state without
// an image of its own falls back to the normal one, and if that is null too, nothing is shown.
void MenuItemSprite::updateImagesVisibility() {
    Node* shown = normalImage;
    if (!isEnabled()) {
        if (disabledImage) shown = disabledImage;
    } else if (isSelected() && selectedImage) {
        shown = selectedImage;
    }
    // Comparing nodes rather than slots lets one node fill several slots, since it gets the same
    // answer each time.
    for (Node* image : {normalImage, selectedImage, disabledImage})
        if (image) image->setVisible(image == shown);
}

}  // namespace engine

#pragma once
// Menu items: nodes that a menu selects while a touch is on them and
// activates when the touch ends on them. An item calls its callback with
// itself as the sender; the target is kept for callers that ask for it and is
// not retained (it normally owns the item).
//
// A sprite item shows one of three images, all its children: the selected
// image while selected, the disabled image while disabled, the normal image
// otherwise (and whenever the one asked for is missing).
#include <functional>

#include "platform/graphics/Node.h"

namespace engine {

using MenuCallback = std::function<void(Ref* sender)>;

class MenuItem : public Node {
public:
    static MenuItem* create();

    virtual void activate();
    virtual void selected();
    virtual void unselected();
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled; }
    bool isSelected() const { return selectedFlag; }

    void setTarget(Ref* target, MenuCallback callback);
    template <class T>
    void setTarget(T* target, void (T::*method)(Ref*)) {
        if (!method) {
            setTarget(target, MenuCallback());
            return;
        }
        setTarget(target, [target, method](Ref* sender) { (target->*method)(sender); });
    }
    Ref* getTarget() const { return target; }
    const MenuCallback& getCallback() const { return callback; }

protected:
    MenuItem() = default;

private:
    Ref* target = nullptr;
    MenuCallback callback;
    bool enabled = true;
    bool selectedFlag = false;
};

class MenuItemSprite : public MenuItem {
public:
    // Any image may be null.
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Ref* target, MenuCallback callback);

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normalImage; }
    Node* getSelectedImage() const { return selectedImage; }
    Node* getDisabledImage() const { return disabledImage; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemSprite() = default;
    ~MenuItemSprite() override;
    bool initWithImages(Node* normal, Node* selected, Node* disabled);

private:
    void replaceImage(Node*& slot, Node* image, int zOrder);
    void updateImagesVisibility();

    // Children of the item, also retained so that an image taken off the item
    // elsewhere never leaves a dangling slot.
    Node* normalImage = nullptr;
    Node* selectedImage = nullptr;
    Node* disabledImage = nullptr;
};

}  // namespace engine

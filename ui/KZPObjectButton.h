#pragma once
// The runtime form of every button on a screen: a sprite menu item with a
// normal, a selected and a disabled image, pressed by touches and clicks
// through its menu, by its bound keyboard key and by the model's animated
// touch emulation. On top of the menu item it has press and release
// callbacks for on-screen game controls, click and release sounds, a
// transform and opacity animated from the model per screen state and an
// autohide fade-out.
//
// The kinds here: URL and Facebook buttons open their address, a switch
// button flips its state (kept in switchStateMap) and fires the press or
// release action.
#include "platform/menu/MenuItem.h"

class KZModelObjectButton;
class KZModelSound;
class KZPScreen;

class KZPObjectButton : public engine::MenuItemSprite {
public:
    static KZPObjectButton* create(engine::Node* normal, engine::Node* selected, engine::Node* disabled);
    // The button of the model's kind, or null when none is to be built.
    static KZPObjectButton* createWithModel(KZModelObjectButton* model, engine::Ref* target);
    ~KZPObjectButton() override;

    void update(float dt) override;
    // Binds the button to the model's keyboard key (unbinding an earlier one).
    void setUserObject(engine::Ref* object) override;
    void selected() override;
    void unselected() override;

    virtual void setModel(KZModelObjectButton* model) { this->model = model; }
    virtual void resetTimer() { timer = 0; }
    virtual void setLifetime(float seconds) { lifetime = seconds; }
    virtual void setAnimationState(int state) { animationState = state; }

    // The activation callback; the press and release callbacks are cleared.
    void setTarget(engine::Ref* listener, engine::MenuCallback callback);
    // Press and release callbacks; activation then calls nothing.
    void setPressReleaseTarget(engine::Ref* listener, engine::MenuCallback press, engine::MenuCallback release);
    // A bound key's release.
    void releaseAndActivate();

    KZModelObjectButton* getModel() const { return model; }
    // The nearest screen among the ancestors.
    KZPScreen* getScreen() const;
    float getTimer() const { return timer; }
    bool isFaded() const { return faded; }

protected:
    KZPObjectButton() = default;
    template <class T>
    static T* make(engine::Node* normal, engine::Node* selected, engine::Node* disabled) {
        auto* button = new T();
        button->initWithImages(normal, selected, disabled);
        return engine::autoreleased(button);
    }
    static void playSound(KZModelSound* sound);

private:
    engine::MenuCallback pressCallback, releaseCallback;
    float lifetime = 0;
    float timer = 0;
    bool faded = false;
    int animationState = 0;
    KZModelObjectButton* model = nullptr;  // registry-owned
    bool touchEmulationPressed = false;
    int boundKey = -1;
};

class KZPObjectButtonUrl : public KZPObjectButton {
public:
    static KZPObjectButtonUrl* create(engine::Node* normal, engine::Node* selected, engine::Node* disabled);
    // Opens the model's "URL"; the target is not called.
    void activate() override;
};

class KZPObjectButtonFacebook : public KZPObjectButton {
public:
    static KZPObjectButtonFacebook* create(engine::Node* normal, engine::Node* selected, engine::Node* disabled);
    // Opens the model's "URL" with its "Facebook ID"; the target is not called.
    void activate() override;
};

class KZPObjectButtonSwitch : public KZPObjectButton {
public:
    static KZPObjectButtonSwitch* create(engine::Node* normal, engine::Node* selected, engine::Node* disabled);
    // Takes the model's stored state, when it has one.
    void setModel(KZModelObjectButton* model) override;
    // Flips the state: off fires the release action, on the press action.
    void selected() override;
    void unselected() override;
    // A switch never calls its target.
    void activate() override {}
    bool isOn() const { return state; }
    static void storeSwitchState(const KZModelObjectButton* model, bool state);

private:
    bool state = true;
};

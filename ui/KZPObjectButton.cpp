/*
 * Builds buttons from their models, animates them on every update and turns presses into
 * callbacks, sounds, links or switch states. createWithModel() chooses the images and the button
 * kind, then hands over the model and the user object, which also binds the keyboard key. Menu
 * touches, bound keys and the model's touch emulation share one path: selected(), then
 * unselected() and, for a completed press, activate(). Handlers on that path may rebind or remove
 * the button, so the code copies callbacks before calling them and holds a reference while
 * activating.
 */
#include "ui/KZPObjectButton.h"

#include <algorithm>

#include "model/KZHelpers.h"
#include "model/classes/KZModelObjectButton.h"
#include "model/media/KZModelSound.h"
#include "model/media/KZModelSpriteContainer.h"
#include "platform/actions/Composite.h"
#include "platform/actions/Fade.h"
#include "platform/graphics/Sprite.h"
#include "progress/ProgressLinks.h"
#include "ui/KZPInputActions.h"
#include "ui/KZPObjectImage.h"
#include "ui/KZPPlatformServices.h"
#include "ui/KZPScreen.h"
#include "ui/KZPSwitchStates.h"

namespace {

// A null sprite passes through, so an image that yields no sprite leaves that button state empty.
engine::Sprite* tinted(engine::Sprite* sprite, const engine::Color3B& color) {
    if (sprite) sprite->setColor(color);
    return sprite;
}

}  // namespace

// Like the three below, gives an autoreleased button: add it to a parent or retain it, or it goes
// when the pool drains.
KZPObjectButton* KZPObjectButton::create(engine::Node* normal, engine::Node* selected, engine::Node* disabled) {
    return make<KZPObjectButton>(normal, selected, disabled);
}

KZPObjectButtonUrl* KZPObjectButtonUrl::create(engine::Node* normal, engine::Node* selected, engine::Node* disabled) {
    return make<KZPObjectButtonUrl>(normal, selected, disabled);
}

KZPObjectButtonFacebook* KZPObjectButtonFacebook::create(engine::Node* normal, engine::Node* selected,
                                                         engine::Node* disabled) {
    return make<KZPObjectButtonFacebook>(normal, selected, disabled);
}

KZPObjectButtonSwitch* KZPObjectButtonSwitch::create(engine::Node* normal, engine::Node* selected,
                                                     engine::Node* disabled) {
    return make<KZPObjectButtonSwitch>(normal, selected, disabled);
}

// The transform is sampled at time 0 in state 0, so the button stands in its place before its
// first update. The target is not used; the screen sets targets later.
KZPObjectButton* KZPObjectButton::createWithModel(KZModelObjectButton* model, engine::Ref* /*target*/) {
    if (!model) return nullptr;
    engine::Node *normal = nullptr, *selected = nullptr, *disabled = nullptr;
    if (KZModelSpriteContainer* image = model->getSpriteContainer()) {
        normal = createContainerSprite(image, 1, true);
        // Without a pressed image of its own the button reuses the normal one, tinted to about
        // half (128 of 255); the disabled image is tinted further, to 60.
        if (KZModelSpriteContainer* pressed = model->getImageSelected())
            selected = createContainerSprite(pressed, 0.2f, true);
        else
            selected = tinted(createContainerSprite(image, 1, true), engine::Color3B(128, 128, 128));
        disabled = tinted(createContainerSprite(image, 1, true), engine::Color3B(60, 60, 60));
    } else {
        // A model without an image still needs an area to press, so it gets a transparent 100 by
        // 100 picture. The model's scale applies to it: a scale of 2 by 1 makes the area 200 by
        // 100.
        const uint8_t clear[4] = {0, 0, 0, 0};
        normal = createSolidColorSprite(engine::Size(100, 100), clear);
    }

    KZPObjectButton* button = nullptr;
    // A class not named here, such as a powerup or purchase button, falls through to the plain
    // button.
    if (model->hasClassName("KZModelObjectButtonUrl"))
        button = KZPObjectButtonUrl::create(normal, selected, disabled);
    else if (model->hasClassName("KZModelObjectButtonFacebook"))
        button = KZPObjectButtonFacebook::create(normal, selected, disabled);
    else if (model->hasClassName("KZModelObjectButtonSwitch"))
        button = KZPObjectButtonSwitch::create(normal, selected, disabled);
    else
        button = KZPObjectButton::create(normal, selected, disabled);
    if (!button) return nullptr;

    // A virtual call: a switch reads its stored state here.
    button->setModel(model);
    button->setPosition(model->isStickToEdge() ? model->getScreenAnchoredPosition(0, 0) : model->getPosition(0, 0));
    button->setRotation(model->getRotation(0, 0));
    const engine::Point scale = model->getScale(0, 0);
    button->setScaleX(scale.x);
    button->setScaleY(scale.y);
    // Binds the key, and is where KZPScreen::buttonPressed() finds the model again.
    button->setUserObject(model);
    button->setLifetime(model->getAutohide());
    return button;
}

// The key table holds plain pointers, so the entry has to go before the button does.
KZPObjectButton::~KZPObjectButton() {
    if (boundKey != -1) unregisterKeyButton(boundKey, this);
}

// The old key is dropped first, or a second call would leave the button registered twice. A key of
// -1 means none, as does an object that is not a button model.
void KZPObjectButton::setUserObject(engine::Ref* object) {
    engine::MenuItemSprite::setUserObject(object);
    if (boundKey != -1) unregisterKeyButton(boundKey, this);
    boundKey = -1;
    if (auto* buttonModel = dynamic_cast<KZModelObjectButton*>(object)) {
        if (buttonModel->getKeyboardKey() != -1) {
            boundKey = buttonModel->getKeyboardKey();
            registerKeyButton(boundKey, this);
        }
    }
}

// Clearing both callbacks keeps the two modes apart; otherwise a former control button would go on
// firing its press handler beside the new activation.
void KZPObjectButton::setTarget(engine::Ref* listener, engine::MenuCallback callback) {
    engine::MenuItemSprite::setTarget(listener, std::move(callback));
    pressCallback = nullptr;
    releaseCallback = nullptr;
}

// The listener still goes to the base class because selected() and unselected() call nothing while
// getTarget() is null.
void KZPObjectButton::setPressReleaseTarget(engine::Ref* listener, engine::MenuCallback press,
                                            engine::MenuCallback release) {
    engine::MenuItemSprite::setTarget(listener, engine::MenuCallback());
    pressCallback = std::move(press);
    releaseCallback = std::move(release);
}

void KZPObjectButton::playSound(KZModelSound* sound) {
    if (sound) sound->playEffect(false);
}

// A disabled button still takes the base class's selected state, but neither calls back nor
// sounds. The callback runs from a copy: setTarget() inside it clears the member, which would
// destroy the closure while it executes.
void KZPObjectButton::selected() {
    engine::MenuItemSprite::selected();
    if (!isEnabled()) return;
    if (getTarget() && pressCallback) {
        const engine::MenuCallback press = pressCallback;  // may rebind the button
        press(this);
    }
    if (model) playSound(model->getClickSound());
}

// Also reached without an activation, as when KZPScreen::hilightButton() moves the highlight on,
// so a release callback must not assume that activate() follows.
void KZPObjectButton::unselected() {
    engine::MenuItemSprite::unselected();
    if (!isEnabled()) return;
    if (getTarget() && releaseCallback) {
        const engine::MenuCallback release = releaseCallback;
        release(this);
    }
    if (model) playSound(model->getReleaseSound());
}

// The release callback comes before the activation. The final release() may delete the button, so
// a caller must not touch it afterwards unless it holds its own reference; update() makes this its
// last step.
void KZPObjectButton::releaseAndActivate() {
    retain();  // activating may rebuild the screen that holds the button
    unselected();
    activate();
    release();
}

// A button sits in a menu inside the screen's container, hence the walk up instead of a look at
// the direct parent. Null while the button is detached.
KZPScreen* KZPObjectButton::getScreen() const {
    for (engine::Node* node = getParent(); node; node = node->getParent())
        if (auto* screen = dynamic_cast<KZPScreen*>(node)) return screen;
    return nullptr;
}

void KZPObjectButton::update(float dt) {
    if (!model) return;
    timer += dt;
    // The fade starts once, at the first update at or after the lifetime while the button is
    // visible, and takes 2 seconds. A lifetime of 0 or less never fades. resetTimer() does not
    // clear the faded flag.
    if (lifetime > 0 && isVisible() && !faded && timer >= lifetime) {
        for (engine::Node* child : getChildren()) child->runAction(engine::Repeat::create(engine::FadeOut::create(2), 1));
        faded = true;
    }
    setRotation(model->getRotation(timer, animationState));
    const engine::Point scale = model->getScale(timer, animationState);
    setScaleX(scale.x);
    setScaleY(scale.y);
    setPosition(model->isStickToEdge() ? model->getScreenAnchoredPosition(timer, animationState)
                                       : model->getPosition(timer, animationState));
    // Once faded, the model's opacity is left alone, or it would overwrite the running fade on
    // every update.
    if (!faded) {
        // Clamped so that the product fits a byte: 0.5 gives 127, while an unclamped 1.2 would
        // give 306.
        const float opacity = std::clamp(model->getOpacity(timer, animationState), 0.0f, 1.0f);
        const auto value = static_cast<uint8_t>(opacity * 255);
        for (engine::Node* child : getChildren())
            if (dynamic_cast<engine::Sprite*>(child)) child->setOpacity(value);
    }
    const bool pressed = model->isTouchEmulationPressed(timer, animationState);
    if (pressed == touchEmulationPressed) return;
    // Stored before acting, because a press can come back here: activation may put the screen into
    // its closing state, which calls update(0) on its buttons. With the old value still in place
    // the same change would fire again.
    touchEmulationPressed = pressed;
    if (pressed) {
        selected();
    } else {
        releaseAndActivate();
    }
}

// URL and Facebook buttons

void KZPObjectButtonUrl::activate() {
    // Goes straight to the platform services, past KZPScreen::buttonPressed(), so the screen plays
    // no closing animation and stays open.
    if (!isEnabled()) return;
    const std::string url = modelAttributeText(getModel(), "URL");
    if (url.empty()) {
        debugLog("Button URL is empty");
        return;
    }
    KZPPlatformServices::sharedPlatformServices()->openUrl(url);
}

void KZPObjectButtonFacebook::activate() {
    if (!isEnabled()) return;
    const std::string page = modelAttributeText(getModel(), "Facebook ID");
    const std::string url = modelAttributeText(getModel(), "URL");
    // Both attributes are required; with either one missing the press is only logged.
    if (page.empty() || url.empty()) {
        debugLog("Facebook button URL and ID is empty");
        return;
    }
    KZPPlatformServices::sharedPlatformServices()->openFacebookPage(url, page);
}

// Switch buttons

void KZPObjectButtonSwitch::storeSwitchState(const KZModelObjectButton* model, bool value) {
    // Keyed by the model and not the button, so the state outlives a rebuilt screen, and buttons
    // of one model share it.
    switchStateMap[model] = value;
}

void KZPObjectButtonSwitch::setModel(KZModelObjectButton* buttonModel) {
    KZPObjectButton::setModel(buttonModel);
    const auto stored = switchStateMap.find(buttonModel);
    // Without a stored entry the switch keeps its initial state, on.
    if (stored != switchStateMap.end()) state = stored->second;
}

// Skips KZPObjectButton::selected(), so press callbacks are not used. The stored state is read
// again first, as it may have changed since setModel(): stored off becomes on and fires the press
// action. During the dispatch isOn() already gives the new state, while the map gets it
// afterwards.
void KZPObjectButtonSwitch::selected() {
    engine::MenuItemSprite::selected();
    if (!isEnabled()) return;  // keys and touch emulation reach disabled switches too
    KZModelObjectButton* buttonModel = getModel();
    const auto stored = switchStateMap.find(buttonModel);
    if (stored != switchStateMap.end()) state = stored->second;
    if (buttonModel) playSound(buttonModel->getClickSound());
    state = !state;
    fireInputAction(this, state ? kInputActionButtonPress : kInputActionButtonRelease, 0);
    storeSwitchState(buttonModel, state);
}

void KZPObjectButtonSwitch::unselected() {
    engine::MenuItemSprite::unselected();
    if (isEnabled() && getModel()) playSound(getModel()->getReleaseSound());
}

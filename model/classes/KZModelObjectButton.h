#pragma once
// The button of a UI screen: a second image for the pressed look, its
// function (the Action key), a back-to destination with its world, click and
// release sounds, touch blocking, a bound keyboard key and an animated touch
// emulation. Plain buttons leave their screen through the screen-flow port
// named after them; back-to buttons jump to a screen that the screen-flow
// graph leads back to, as worked out here.
#include <map>
#include <optional>
#include <string>

#include "model/classes/KZModelObjectImage.h"

class KZModelSound;
class KZNode;
class KZPAttributeEnum;
class KZPAttributeKey;
class KZPAttributeSound;

class KZModelObjectButton : public KZModelObjectImage {
public:
    explicit KZModelObjectButton(const std::string& className = "KZModelObjectButton");

    KZModel* clone() override;
    // Takes the back-to destinations of another plain button.
    void copyFrom(const KZModel* other) override;
    // The Action shows Back To only for "kBackToButton"; both refresh the
    // world choice.
    void attributeChanged(KZPAttribute* attribute) override;
    // Whether the button leaves its screen through a port of its own.
    virtual bool hasActionPort() const;

    std::string getAction() const;
    // The Back To key when it names a UI screen the graph leads back to,
    // else empty.
    std::string getBackToScreen() const;
    // The world (a scene's key) to go back to: the Back To key itself when
    // it names no UI screen, the one world that leads to that screen, or
    // the chosen world when several do.
    std::string getBackToWorld() const;
    KZModelSpriteContainer* getImageSelected() const;
    KZModelSound* getClickSound() const;
    KZModelSound* getReleaseSound() const;
    bool isBlockTouch() const;
    // The authoring tool's key code; -1 unset.
    int getKeyboardKey() const;
    bool isTouchEmulationPressed(float time, int state) const;

    // Lists the UI screens from which the button's screen (the one of the
    // UI node given) is reached backwards, each with the worlds (scene
    // nodes) that lead to it. Nothing while the registry's caches are off.
    void refreshBackToOptions(KZNode* uiNode);
    void refreshBackToWorld();

    KZPAttributeEnum* getActionAttribute() const { return action; }
    KZPAttributeEnum* getBackToAttribute() const { return backTo; }
    KZPAttributeEnum* getBackToWorldAttribute() const { return backToWorld; }
    // UI screen key -> scene node id (none: reached without a scene), in the
    // order found.
    using BackToOptions = std::multimap<std::string, std::optional<unsigned>>;
    const BackToOptions& getBackToOptions() const { return backToOptions; }

private:
    class Walk;

    KZPAttributeSprite* imageSelected;
    KZPAttributeEnum* action;
    KZPAttributeEnum* backTo;
    KZPAttributeEnum* backToWorld;
    KZPAttributeSound* clickSound;
    KZPAttributeSound* releaseSound;
    KZPAttributeBoolean* blockTouch;
    KZPAttributeKey* keyboardKey;
    KZPAttributeFloat* touchEmulation;
    // Node ids, not pointers: a node removed later reads as none.
    BackToOptions backToOptions;
};

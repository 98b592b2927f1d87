#pragma once
// While a control is held, the owner slides: its collision shape gives way
// to the slide's own (none at all for the default empty one), the slide
// animation shows and the slide sound plays. A press while something else
// carries the owner is kept as held, and the slide starts once the owner is
// free again. Any control's press and release count, whatever its name.
#include "game/KZComponent.h"
#include "game/KZComponentSupport.h"

class KZModelComponentSlide;
class KZPAnimationObject;

class KZComponentSlide : public KZComponent {
public:
    KZComponentSlide();
    ~KZComponentSlide() override;

    void initWithModel(KZModelComponent* model) override;
    // The animation is made hidden on the owner's node.
    void setOwner(KZPObject* object) override;
    void update(float dt) override;
    void ownerStateChanged(int state) override;

    void startSlide();
    void endSlide();
    bool isHeld() const { return held; }
    KZPAnimationObject* getAnimation() const { return animation; }

private:
    KZModelComponentSlide* model = nullptr;  // retained
    KZPAnimationObject* animation = nullptr;  // retained
    KZPShapeSwap swap;
    bool held = false;
    KZPComponentSubscriptions subscriptions;
};

#pragma once
// Shows its owner's angle as a frame of an animation instead of a turned
// node: each step the body's angle picks the frame, and the owner's node
// stays upright when the owner reports its transform (only units do).
#include "game/KZComponent.h"

class KZModelComponentRotationMapper;
class KZPAnimationObject;

class KZComponentRotationMapper : public KZComponent {
public:
    // The frame of `frames` equal slices of a turn that shows the angle, in
    // degrees counter-clockwise; a negative angle counts back from frame
    // `frames` itself (so -360 degrees gives `frames`).
    static int frameForAngle(double degrees, int frames);

    KZComponentRotationMapper();
    ~KZComponentRotationMapper() override;

    void initWithModel(KZModelComponent* model) override;
    // The animation is made stopped and shown as the owner's jump-state
    // animation.
    void setOwner(KZPObject* object) override;
    void setEnabled(bool value) override;
    void update(float dt) override;
    void ownerStateChanged(int state) override;
    void ownerTransformChanged() override;

    KZPAnimationObject* getAnimation() const { return animation; }

private:
    KZModelComponentRotationMapper* model = nullptr;  // retained
    KZPAnimationObject* animation = nullptr;  // retained
};

#pragma once
// Opacity over time: fade in (0 to 255), fade out (255 to 0) and fade to a
// given opacity from the one the target has when the action starts.
#include "platform/actions/Action.h"

namespace engine {

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float seconds, unsigned char opacity);
    void startWithTarget(Node* target) override;

protected:
    FadeTo(double seconds, int from, int to) : ActionInterval(seconds), fromOpacity(from), toOpacity(to) {}
    void update(float progress) override;

    int fromOpacity;
    int toOpacity;
    bool fromCurrent = true;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float seconds);

private:
    explicit FadeIn(double seconds);
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float seconds);

private:
    explicit FadeOut(double seconds);
};

}  // namespace engine

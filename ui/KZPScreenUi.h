#pragma once
// The screen layer of a UI screen (menu, overlay, heads-up display, launch
// screen), built from the screen model of the navigator's current UI
// screen. It binds the model's buttons to their handlers by Action key:
// navigation along the screen flow, pause, restart, back, reset of the saved
// progress, exit, window mode and the on-screen game controls. In a UI-only
// scene it is the scene's only child (tag 0); over a game field the field
// keeps one as its UI layer. In launch mode it shows "Default.png" and runs
// one loading step per drawn frame from the tenth on.
#include <functional>
#include <string>

#include "ui/KZPScreen.h"

namespace engine {
class Scene;
}

class KZPScreenUi : public KZPScreen {
public:
    static KZPScreenUi* create();
    // A scene holding a new UI screen with tag 0; null when none is made.
    static engine::Scene* createScene(bool launchMode);
    // One step of loading the game, run from the launch screen's draw.
    // Returns the step it replaces.
    static std::function<void()> setLoadingStep(std::function<void()> step);

    bool init() override;
    void draw() override;
    void performButtonAction(KZModelObjectButton* button) override;
    void keyBackClicked() override;
    virtual void reappear();

    void setLaunchMode(bool launchMode);
    bool isLaunchMode() const { return launchMode; }
    int getLaunchFrameCount() const { return launchFrameCount; }
    void setButtonsEnabled(bool enabled);
    bool areButtonsEnabled() const { return buttonsEnabled; }
    void followPort(const std::string& portName, int sectionId, bool restart, int pauseMode, bool keepScores);
    void backToDestination(engine::Ref* sender);
    // Binds the input-action buttons to the input controller again, logging
    // each (init binds them quietly); the game field calls it.
    void bindInputActionButtons();

    void pauseButtonPressed(engine::Ref* sender);
    void restartButtonPressed(engine::Ref* sender);
    void restartCheckpointButtonPressed(engine::Ref* sender);
    void backButtonPressed(engine::Ref* sender);
    void backToButtonPressed(engine::Ref* sender);
    void resetButtonPressed(engine::Ref* sender);
    void resetConfirmed(bool confirmed);
    void shareButtonPressed(engine::Ref* sender);
    void exitButtonPressed(engine::Ref* sender);
    void fullscreenButtonPressed(engine::Ref* sender);
    void windowedButtonPressed(engine::Ref* sender);

protected:
    KZPScreenUi() = default;

private:
    void bindInputButtons();
    void hideAdsForGameScreen();

    bool launchMode = false;
    int launchFrameCount = 0;
    KZPObjectButton* windowedButton = nullptr;    // a child of the container
    KZPObjectButton* fullscreenButton = nullptr;  // a child of the container
    bool buttonsEnabled = true;
};

// Empties the lock states and tells every lock-state listener.
void clearLockStates();

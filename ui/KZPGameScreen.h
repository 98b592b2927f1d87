#pragma once
// What the UI side asks of a running game field. The game-field screen
// derives from this class; the UI screens, the buttons and the navigator
// reach it only through here, so that they need nothing of the game layer.
#include "ui/KZPScreen.h"

class KZPInputController;

class KZPGameScreen : public KZPScreen {
public:
    virtual bool isPaused() const = 0;
    virtual void setPaused(bool paused) = 0;
    // As the pause button: shows the pause screen.
    virtual void pause(engine::Ref* sender) = 0;
    // An overlay over the field closed.
    virtual void resume() = 0;
    virtual bool isGameOver() const = 0;
    virtual void setGameOver(bool over) = 0;
    virtual void restart(bool now) = 0;
    virtual void requestRestart() = 0;
    virtual void goBack(engine::Ref* sender) = 0;
    // Rebuilds the UI layer for the navigator's current UI screen.
    virtual void reloadUiLayer() = 0;
    virtual KZPScreen* getUiLayer() const = 0;
    virtual KZPInputController* getInputController() const = 0;
};

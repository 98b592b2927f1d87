#pragma once
// Base of every screen: a layer that builds its interface from a screen
// model, runs the model's opening, idle and closing phases (frame counts at
// 30 a second), keeps the runtime node built for each child model, shows ads
// at the model's frequencies, plays the model's music, binds buttons to
// handlers by their Action key, moves a keyboard highlight between buttons,
// and runs a button's action only after the closing phase.
//
// The subclass's init runs loadScreen, then KZPScreen::init.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/Layer.h"
#include "platform/menu/MenuItem.h"

class KZModel;
class KZModelObjectButton;
class KZModelScreen;
class KZPGameScreen;
class KZPObjectButton;

namespace engine {
class Scene;
}

class KZPScreen : public engine::Layer {
public:
    // Tag of the menus that hold the buttons.
    static constexpr int kMenuTag = 100;
    // Z order of the container of the runtime objects.
    static constexpr int kContainerZ = 2000;
    enum State { kOpening = 0, kIdle = 1, kClosing = 2 };

    ~KZPScreen() override;
    bool init() override;
    void update(float dt) override;
    void onEnter() override;
    // Hides the UI objects first.
    void removeFromParentAndCleanup(bool cleanup) override;

    virtual void stopBackgroundMusic();
    virtual void playBackgroundMusic();
    virtual void resetObjects();
    virtual void onAdsRemoved();
    virtual void pressHilightButton();
    // 12 up, 13 down, 14 left, 15 right.
    virtual void hilightButton(int direction);
    virtual void hilightDefaultButton();
    virtual void removeObjectForModel(KZModel* model);
    virtual void showAds();
    virtual bool willShowBanner();
    virtual KZPGameScreen* getParentGameScreen();
    virtual void stopMusicAndAds();
    virtual void closeScreen();
    virtual void buttonPressed(engine::Ref* sender);
    virtual void performButtonAction(KZModelObjectButton* button);
    virtual void showGameServices(engine::Ref* sender);
    // Nothing was bought on the desktop, so there is nothing to restore.
    void restorePurchasesPressed(engine::Ref* sender);
    virtual KZModelScreen* findScreenModel(const std::string& key);

    // Builds the interface from the screen model of the key; always true.
    bool loadScreen(const std::string& key);
    KZModelScreen* getModel() const { return model; }
    engine::Node* getUiContainer() const { return uiContainer; }
    int getScreenState() const { return screenState; }
    float getStateTime() const { return stateTime; }
    // The node built for a child model, or null.
    engine::Node* getObjectForModel(const KZModel* child) const;
    // The runtime nodes in the order of the screen model's children.
    const std::vector<std::pair<KZModel*, engine::Node*>>& getObjects() const { return objects; }

    void setScreenState(int state);
    // Runs the action at once without a closing phase, else after it.
    void runAfterClose(std::function<void()> action);
    void runPendingTransition(float dt);
    bool hasPendingTransition() const { return static_cast<bool>(pendingTransition); }

    void addChildScreen(KZPScreen* screen, int z = 0);
    void replaceScene(engine::Scene* scene);
    void hideAds();
    void hideUiObjects();
    void setUiVisible(bool visible);
    void skipNextInterstitial() { skipInterstitial = true; }

    // Buttons by their Action key, over the container's menus in order.
    KZPObjectButton* getButtonByKey(const std::string& key) const;
    std::vector<KZPObjectButton*> getButtonsByKey(const std::string& key) const;
    void setButtonTarget(const std::string& key, engine::Ref* target, engine::MenuCallback callback);
    void setButtonInputTarget(const std::string& key, engine::Ref* target, engine::MenuCallback press,
                              engine::MenuCallback release);
    template <class T>
    void setButtonTarget(const std::string& key, T* target, void (T::*method)(engine::Ref*)) {
        setButtonTarget(key, target, [target, method](engine::Ref* sender) { (target->*method)(sender); });
    }

protected:
    KZPScreen();
    // Every button of the container's menus, in order.
    std::vector<KZPObjectButton*> allButtons() const;

private:
    void buildObject(KZModel* child);
    void placeObject(KZModel* child, engine::Node* node, int z);
    // The menu items among the objects, in the objects' order.
    std::vector<std::pair<KZModel*, engine::MenuItem*>> menuItems() const;

    KZModelScreen* model = nullptr;  // retained
    // In the order of the model's children, so that updates, the highlight
    // and its tie-breaks do not depend on where models lie in memory.
    std::vector<std::pair<KZModel*, engine::Node*>> objects;
    engine::Node* uiContainer;
    float uiReshowTimer = 0;
    bool uiReshowPending = false;
    bool skipInterstitial = false;
    int screenState = kOpening;
    float stateTime = 0;
    std::function<void()> pendingTransition;
};

// The first child of the running scene when it is a screen.
KZPScreen* getRunningScreen();
// The innermost screen on the running scene: the first screen among the
// scene's children, then the first among that screen's, and so on.
KZPScreen* getTopScreen();

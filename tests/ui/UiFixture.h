#pragma once
// The real model classes in a fresh registry, the layers wired as the
// player wires them (with game fields that only record what they are asked),
// a screen flow built in code, the navigator back at the launch screen, and
// a headless view and director with the landscape design resolution.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "model/KZNode.h"
#include "model/attributes/KZPAttributeAction.h"
#include "model/attributes/KZPAttributeEnum.h"
#include "model/attributes/KZPAttributeKey.h"
#include "model/classes/KZModelObjectButton.h"
#include "model/classes/KZModelObjectImage.h"
#include "model/classes/KZModelScreen.h"
#include "model/media/KZModelSprite.h"
#include "model/media/KZModelSpriteContainer.h"
#include "platform/base/Numbers.h"
#include "platform/base/PropertyList.h"
#include "platform/base/Scheduler.h"
#include "platform/graphics/Director.h"
#include "platform/graphics/Scene.h"
#include "platform/graphics/SpriteFrameCache.h"
#include "platform/graphics/TextureCache.h"
#include "platform/window/GLView.h"
#include "progress/ScoreRecords.h"
#include "progress/SettingsController.h"
#include "shell/KZPLayerWiring.h"
#include "tests/model/ModelFixture.h"
#include "ui/KZPGameScreen.h"
#include "game/KZPInputController.h"
#include "ui/KZPObjectButton.h"
#include "ui/KZPScreenNavigator.h"
#include "ui/KZPScreenUi.h"

// A game field that only records what the UI side asks of it.
class TestGameScreen : public KZPGameScreen {
public:
    static TestGameScreen* create() {
        auto* screen = new TestGameScreen();
        screen->init();
        return engine::autoreleased(screen);
    }
    bool isPaused() const override { return paused; }
    void setPaused(bool value) override { paused = value; }
    void pause(engine::Ref*) override { calls.push_back("pause"); }
    void resume() override { calls.push_back("resume"); }
    bool isGameOver() const override { return over; }
    void setGameOver(bool value) override { over = value; }
    void restart(bool now) override { calls.push_back(now ? "restart now" : "restart"); }
    void requestRestart() override { calls.push_back("request restart"); }
    void goBack(engine::Ref*) override { calls.push_back("go back"); }
    void reloadUiLayer() override { calls.push_back("reload ui"); }
    KZPScreen* getUiLayer() const override { return nullptr; }
    KZPInputController* getInputController() const override { return nullptr; }

    bool paused = false;
    bool over = false;
    std::vector<std::string> calls;
};

class UiFixture : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        controller->registerModelClasses();
        wiring = connectLayers();
        // Game scenes are screen models under their own class name.
        if (!controller->hasFactory("KZModelScreenScene"))
            controller->registerFactory("KZModelScreenScene", [] { return new KZModelScreen("KZModelScreenScene"); });
        navigator()->reset();
        scoreRecords.clear();
        checkpointRecords.clear();
        KZPSettingsController::purgeSharedSettingsController();
        engine::GLView* view = engine::GLView::sharedOpenGLView();
        view->setFrameSize(1136, 640);
        view->setDesignResolutionSize(1136, 640, engine::ResolutionPolicy::showAll);
        engine::Director::sharedDirector()->setOpenGLView(view);
        // The wired builders, and game fields that only record; disconnecting
        // the wiring puts the earlier builders back.
        KZPScreenNavigator::SceneBuilders builders = KZPScreenNavigator::setSceneBuilders({});
        builders.game = [this] {
            engine::Scene* scene = engine::Scene::create();
            gameScreen = TestGameScreen::create();
            scene->addChild(gameScreen, 0, 0);
            return scene;
        };
        KZPScreenNavigator::setSceneBuilders(builders);
    }

    void TearDown() override {
        engine::Director::sharedDirector()->purgeScenes();
        navigator()->reset();
        KZPInputController::purgeSharedController();
        KZPSettingsController::purgeSharedSettingsController();
        scoreRecords.clear();
        checkpointRecords.clear();
        engine::SpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrames();
        engine::TextureCache::sharedTextureCache()->removeAllTextures();
        engine::AutoreleasePool::sharedPool().drain();
        wiring.disconnect();
        ModelFixture::TearDown();
    }

    static KZPScreenNavigator* navigator() { return KZPScreenNavigator::sharedScreenNavigator(); }

    KZModelScreen* screen(const std::string& key, const char* className = "KZModelScreen") {
        auto* made = create<KZModelScreen>(className);
        made->setKey(key);
        return made;
    }

    // Frame counts as a screen file gives them.
    static void frames(KZModelScreen* on, int open, int idle, int close, bool loopIdle = false) {
        std::string body = "<key>id</key><string>" + std::to_string(on->getId()) + "</string><key>key</key><string>" +
                           on->getKey() + "</string><key>openFrames</key><string>" + std::to_string(open) +
                           "</string><key>idleFrames</key><string>" + std::to_string(idle) +
                           "</string><key>closeFrames</key><string>" + std::to_string(close) + "</string>";
        if (loopIdle) body += "<key>loopIdleAnimation</key><string>1</string>";
        on->initWithDictionary(testsupport::viewOfText("<plist version=\"1.0\"><dict>" + body +
                                                                      "</dict></plist>"));
    }

    // Runs frames of the director (headless: visits and draws without GL).
    static void runFrames(int count, float dt = 1.0f / 60) {
        for (int i = 0; i < count; ++i) engine::Director::sharedDirector()->mainLoop(dt);
    }
    // The screen at tag 0 of the running scene.
    static KZPScreen* runningScreen() {
        engine::Scene* scene = engine::Director::sharedDirector()->getRunningScene();
        return scene ? dynamic_cast<KZPScreen*>(scene->getChildByTag(0)) : nullptr;
    }
    // The button built for a model on a screen, or null.
    static KZPObjectButton* buttonFor(const KZPScreen* on, const KZModel* model) {
        return on ? dynamic_cast<KZPObjectButton*>(on->getObjectForModel(model)) : nullptr;
    }
    // As a touch on the button through its menu: press, release, activate.
    static void tap(KZPObjectButton* pressed) {
        ASSERT_NE(pressed, nullptr);
        pressed->selected();
        pressed->unselected();
        pressed->activate();
    }
    // The key of the running screen's model; empty when none.
    static std::string shownKey() {
        KZPScreen* shown = runningScreen();
        return shown && shown->getModel() ? shown->getModel()->getKey() : std::string();
    }
    // Shows the navigator's current scene and runs its first frame.
    static KZPScreen* showCurrentScene() {
        engine::Director::sharedDirector()->runWithScene(navigator()->getCurrentScene());
        runFrames(1);
        return runningScreen();
    }

    KZModelObjectButton* button(KZModelScreen* on, const std::string& name, const std::string& action = "kNoAction",
                                int key = -1) {
        auto* made = create<KZModelObjectButton>("KZModelObjectButton");
        made->getNameAttribute()->setValue(name);
        made->getActionAttribute()->setValue(action);
        made->attributeChanged(made->getActionAttribute());
        if (key != -1) dynamic_cast<KZPAttributeKey*>(made->getAttributeByName("Keyboard Key"))->setValue(key);
        on->appendChild(made);
        return made;
    }

    // A container of sprites of the committed atlas 5 (tests/model/data):
    // sprite 11 is red 16 x 16, 12 green 8 x 16, 13 blue 16 x 8, 14 white
    // 4 x 4. The atlas's frames are added to the cache on first use, so a
    // windowed test opens its window first.
    KZModelSpriteContainer* atlasImage(const std::vector<unsigned>& sprites) {
        if (!atlasLoaded) {
            for (const char* file : {"atlas_ID5.plist", "atlas_ID5.png"})
                data.write(std::string("data/atlases/") + file,
                           testsupport::readFile(std::string(TEST_SOURCE_DIR) + "/model/data/" + file));
            EXPECT_TRUE(engine::SpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(
                "data/atlases/atlas_ID5.plist"));
            atlasLoaded = true;
        }
        auto* container = create<KZModelSpriteContainer>(KZModelSpriteContainer::kClassName);
        for (unsigned id : sprites) {
            auto* sprite = dynamic_cast<KZModelSprite*>(controller->getModelById(id));
            if (!sprite) {
                static const char* const sizes[] = {"{16,16}", "{8,16}", "{16,8}", "{4,4}"};
                sprite = create<KZModelSprite>(KZModelSprite::kClassName);
                sprite->initWithDictionary(testsupport::viewOfText(
                    "<plist version=\"1.0\"><dict><key>id</key><string>" + std::to_string(id) +
                    "</string><key>sourceSize</key><string>" + sizes[(id - 11) % 4] + "</string></dict></plist>"));
            }
            container->addSprite(sprite);
        }
        return container;
    }

    // Button kinds whose own model classes come later: plain button models
    // under those class names.
    void registerPlainButtonKinds(std::initializer_list<const char*> kinds) {
        for (const char* kind : kinds)
            controller->registerFactory(kind, [kind] { return new KZModelObjectButton(kind); });
    }

    KZModelObjectImage* image(KZModelScreen* on, const std::string& name) {
        auto* made = create<KZModelObjectImage>("KZModelObjectImage");
        made->getNameAttribute()->setValue(name);
        on->appendChild(made);
        return made;
    }

    // A node of the class for the screen, with a port for each of the
    // screen's buttons.
    template <class T>
    T* node(const char* className, KZModelScreen* linked) {
        T* made = create<T>(className);
        made->setLinkedScreen(linked);
        made->updateActionPorts();
        return made;
    }
    KZNodeUIStart* startNode() { return node<KZNodeUIStart>("KZNodeUIStart", screen(KZPScreenNavigator::kStartScreen)); }
    KZNodeUI* uiNode(KZModelScreen* linked) { return node<KZNodeUI>("KZNodeUI", linked); }
    KZNodeScene* sceneNode(KZModelScreen* linked) { return node<KZNodeScene>("KZNodeScene", linked); }

    // The port of that name on the node leads to the other node.
    static void link(KZNode* from, const std::string& port, KZNode* to) {
        auto* out = dynamic_cast<KZPAttributeAction*>(from->getAttributeByName(port));
        ASSERT_NE(out, nullptr) << "no port " << port;
        out->connect(to->getInputPort());
    }

    TestGameScreen* gameScreen = nullptr;
    bool atlasLoaded = false;

private:
    KZPLayerWiring wiring;
};

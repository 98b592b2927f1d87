/*
 * Checks that connectLayers joins the lower layers' hooks to the shared objects above them, and
 * that disconnect undoes it. A test sets up models or hooks, connects at a moment it picks, then
 * asks through a lower-layer call and compares the answer with what the upper object holds. Some
 * look before connecting or after disconnecting as well, to show that the answer comes from the
 * wiring. Navigator, settings, world settings and input controller are shared by the whole
 * process, so what a test changes there has to be undone before the next one.
 */
#include <gtest/gtest.h>

#include <list>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "game/KZPAnimationChild.h"
#include "game/KZPInputController.h"
#include "game/KZPObjectAsset.h"
#include "game/KZPObjectFactory.h"
#include "game/KZPScreenScene.h"
#include "game/KZPWorldSettings.h"
#include "model/classes/KZModelObjectAsset.h"
#include "model/KZModelGeneralSettings.h"
#include "model/KZNode.h"
#include "model/attributes/KZPAttributeEnum.h"
#include "model/classes/KZModelObjectButton.h"
#include "model/classes/KZModelScreen.h"
#include "model/classes/KZModelScreenScene.h"
#include "model/media/KZModelSound.h"
#include "platform/base/PropertyList.h"
#include "platform/graphics/Scene.h"
#include "progress/ProgressLinks.h"
#include "progress/SettingsController.h"
#include "shell/KZPLayerWiring.h"
#include "tests/model/ModelFixture.h"
#include "ui/KZPScreenNavigator.h"
#include "ui/KZPScreenUi.h"

namespace {

// The real model classes, the layers not connected until a test connects
// them.
class LayerWiringTest : public ModelFixture {
protected:
    // The model classes are registered before a test can create one. The navigator and settings
    // controller are shared, so they start afresh here whatever ran earlier.
    void SetUp() override {
        ModelFixture::SetUp();
        controller->registerModelClasses();
        navigator()->reset();
        KZPSettingsController::purgeSharedSettingsController();
    }
    // The hooks go first, while the shared objects they ask still stand. Some tests have
    // disconnected by then, so disconnect has to bear a second call.
    void TearDown() override {
        wiring.disconnect();
        KZPWorldSettings::purgeSharedWorldSettings();
        navigator()->reset();
        KZPSettingsController::purgeSharedSettingsController();
        ModelFixture::TearDown();
    }

    static KZPScreenNavigator* navigator() { return KZPScreenNavigator::sharedScreenNavigator(); }
    static KZPSettingsController* progress() { return KZPSettingsController::sharedSettingsController(); }

    // Holds the connection outside the test body, so that TearDown can undo it even when an ASSERT
    // leaves the test early.
    KZPLayerWiring wiring;
};

TEST_F(LayerWiringTest, TheLowerLayersQuestionsAreAnsweredOnceConnected) {
    wiring = connectLayers();

    // The models ask whichever settings controller is the shared one.
    auto* screen = create<KZModelScreen>("KZModelScreen");
    // The screen asks for a banner throughout, so the two answers below can differ only through
    // the settings controller.
    static_cast<KZPAttributeEnum*>(screen->getAttributeByName("Ad Banner"))->setValue("kAdMob");
    progress()->setAdsRemoved(true);
    EXPECT_FALSE(screen->willShowBanner());
    KZPSettingsController::purgeSharedSettingsController();  // the fresh one has not bought them
    EXPECT_TRUE(screen->willShowBanner());
    progress()->muteEffectsSound = true;
    EXPECT_EQ(create<KZModelSound>(KZModelSound::kClassName)->playEffect(false), -1);

    // The saved progress keeps its scores under the shared navigator's scene.
    navigator()->setCurrentScene("World 2");
    EXPECT_EQ(linkedCurrentSceneName(), "World 2");
    navigator()->reset();
    EXPECT_EQ(linkedCurrentSceneName(), "");

    // The registry reads the data version of the general settings.
    create<KZModelGeneralSettings>("KZModelGeneralSettings")
        ->initWithDictionary(testsupport::viewOfText(
            "<plist version=\"1.0\"><dict><key>_vzVersion</key><string>3.1.4</string></dict></plist>"));
    // None of the expected numbers is zero, so a call that left these untouched would fail:
    // "3.1.4" has to arrive as 3, 1 and 4.
    int major = 0, minor = 0, patch = 0;
    getDataVersion(major, minor, patch);
    EXPECT_EQ(std::make_tuple(major, minor, patch), std::make_tuple(3, 1, 4));

    // A node gives its screen's buttons their ports.
    auto* button = create<KZModelObjectButton>("KZModelObjectButton");
    // The port is looked up by the button's name, so the button is named and on the screen before
    // the ports are updated.
    button->getNameAttribute()->setValue("Play");
    screen->appendChild(button);
    auto* node = create<KZNodeUI>("KZNodeUI");
    node->setLinkedScreen(screen);
    node->updateActionPorts();
    EXPECT_NE(node->getAttributeByName("Play"), nullptr);
}

TEST_F(LayerWiringTest, EveryReadingOfTheGeneralSettingsRebuildsTheWorldSettings) {
    wiring = connectLayers();
    auto* general = create<KZModelGeneralSettings>("KZModelGeneralSettings");
    // Differs from the {0,-20} read below in both coordinates, so the check cannot pass on a
    // leftover value.
    KZPWorldSettings::sharedWorldSettings()->setGravity(engine::Point(1, 2));
    general->initWithDictionary(
        testsupport::viewOfText("<key>Gravity</key><dict><key>value</key><string>{0,-20}</string></dict>"));
    // Asks for the shared object again instead of keeping a pointer, so the check holds whether
    // the rebuild replaces the object or refills it.
    EXPECT_EQ(KZPWorldSettings::sharedWorldSettings()->getGravity(), engine::Point(0, -20));
}

TEST_F(LayerWiringTest, ANewSceneIsBuiltAfterAnOpenSaveIsRestoredAndKeepsItsOwnValues) {
    wiring = connectLayers();
    KZPWorldSettings* world = KZPWorldSettings::sharedWorldSettings();
    world->setFriction(1);
    world->save();  // a powerup active when its field is left
    // One save is now open, with 1 put by and 2 in force. The builder below should find 1 again
    // and a depth of 0.
    world->setFriction(2);

    // Values the builder cannot report, so a builder that never ran shows up as a failure.
    float seen = -1;
    int depthSeen = -1;
    KZPScreenNavigator::SceneBuilders builders;
    builders.game = [&] {
        seen = world->getFriction();
        depthSeen = world->getSaveDepth();
        world->setFriction(7);  // the scene's own value
        return engine::Scene::create();
    };
    // The builders are replaced after connecting, so the restore seen inside this one cannot be
    // the work of the wired game builder.
    const auto wired = KZPScreenNavigator::setSceneBuilders(builders);
    navigator()->setCurrentScene("World");
    EXPECT_NE(navigator()->getCurrentScene(), nullptr);
    EXPECT_EQ(seen, 1) << "the powerup left nothing behind";
    EXPECT_EQ(depthSeen, 0);
    // No save is open any more, so this restore must find nothing to bring back and leave the 7
    // alone.
    world->restore();  // the old powerup's end, should it still come
    EXPECT_EQ(world->getFriction(), 7) << "the new scene still wins";
    // The builder refers to locals of this test and must not outlast it. The checks above are
    // EXPECTs, so this line is reached even when one fails.
    KZPScreenNavigator::setSceneBuilders(wired);
}

TEST_F(LayerWiringTest, TheNavigatorBuildsGameFieldsOnceConnected) {
    auto* scene = create<KZModelScreenScene>("KZModelScreenScene");
    scene->setKey("Field");
    navigator()->setCurrentScene("Field");
    EXPECT_EQ(navigator()->getCurrentScene(), nullptr) << "no builder before the layers are connected";

    wiring = connectLayers();
    navigator()->setCurrentScene("Field");
    engine::Scene* built = navigator()->getCurrentScene();
    ASSERT_NE(built, nullptr);
    auto* field = dynamic_cast<KZPScreenScene*>(built->getChildByTag(0));
    ASSERT_NE(field, nullptr);
    // Compares pointers: the field must hold the very model registered under the key, not an equal
    // one.
    EXPECT_EQ(field->getSceneModel(), scene);
    EXPECT_EQ(navigator()->getGameScreen(), field);
}

TEST_F(LayerWiringTest, AnimationsGetTheirAssetChildrenFromTheObjectFactory) {
    controller->registerFactory("TestPlacedAsset", [] { return new KZModelObjectAsset("TestPlacedAsset"); });
    // Two tables share the class name: the controller's factory makes the model, this maker makes
    // the object shown for it. The maker replaced is kept and put back at the end.
    auto previous = KZPObjectFactory::setMaker(
        "TestPlacedAsset", [](KZModel* model) { return new KZPObjectAsset(static_cast<KZModelObjectAsset*>(model)); });
    auto* model = create<KZModelObjectAsset>("TestPlacedAsset");
    // The maker is already in place, so a null here shows that only the link from animations to
    // the object factory is lacking.
    EXPECT_EQ(makeAnimationChild(model, false), nullptr);
    wiring = connectLayers();
    engine::Node* child = makeAnimationChild(model, false);
    ASSERT_NE(dynamic_cast<KZPObjectAsset*>(child), nullptr);
    EXPECT_EQ(static_cast<KZPObjectAsset*>(child)->getModel(), model);
    wiring.disconnect();
    EXPECT_EQ(makeAnimationChild(model, false), nullptr);
    KZPObjectFactory::setMaker("TestPlacedAsset", std::move(previous));
    // Lets go of what the test left in the pool before TearDown starts on the shared state.
    engine::AutoreleasePool::sharedPool().drain();
}

TEST_F(LayerWiringTest, TheUisActionsReachTheSharedInputControllerOfTheMoment) {
    wiring = connectLayers();
    std::vector<std::string> heard;
    // The callbacks outlive this call, so each copies who and action. Only heard is shared by
    // reference, and it gathers the entries of both controllers in order.
    const auto listen = [&heard](KZPInputController* input, const std::string& who) {
        for (int action : {kInputActionButtonPress, kInputActionButtonRelease}) {
            KZPActionSubscription subscription;
            subscription.action = action;
            subscription.target = &heard;
            subscription.callback = [&heard, who, action](engine::Ref*) {
                heard.push_back(who + " " + std::to_string(action));
            };
            input->subscribeAction(subscription);
        }
    };
    listen(KZPInputController::sharedInputController(), "first");
    beginInputAction(kInputActionLeft, nullptr);
    // Left has no subscriber, so it shows only in the held list and adds nothing to heard.
    EXPECT_EQ(KZPInputController::sharedInputController()->getHeldActions(), std::list<int>{kInputActionLeft});
    endInputAction(kInputActionLeft, nullptr);
    beginInputAction(kInputActionButtonPress, nullptr);
    fireInputAction(nullptr, kInputActionButtonRelease, 0);

    // Creating a controller makes it the shared one. The release after it must therefore reach
    // "field" and no longer "first".
    KZPInputController* field = KZPInputController::create();  // a game field's own
    listen(field, "field");
    endInputAction(kInputActionButtonRelease, nullptr);
    // Press is 11 and release 12: the begun press and the fired release go to the first
    // controller, the ended release to the field's.
    EXPECT_EQ(heard, (std::vector<std::string>{"first 11", "first 12", "field 12"}));

    wiring.disconnect();
    heard.clear();
    beginInputAction(kInputActionButtonPress, nullptr);
    EXPECT_EQ(heard, std::vector<std::string>{}) << "unconnected, actions go nowhere";
    // The subscriptions refer to heard, a local, so the controllers are dropped before it goes.
    KZPInputController::purgeSharedController();
    engine::AutoreleasePool::sharedPool().drain();
}

TEST_F(LayerWiringTest, DisconnectingPutsBackTheHooksThatWereThere) {
    // Hooks a test had installed before connecting.
    struct Silence : KZSoundMuteFlags {
        bool areEffectsMuted() const override { return true; }
        bool isMusicMuted() const override { return true; }
    } silence;
    const KZSoundMuteFlags* flags = KZModelSound::setMuteFlags(&silence);
    auto adsQuery = KZModelScreen::setAdsRemovedQuery([] { return true; });
    // This hook is a plain member without a setter, so exchange does what the setters do: puts in
    // the new one and hands back the old.
    auto sceneName = std::exchange(progressLinks().currentSceneName, [] { return std::string("Before"); });
    int steps = 0;
    auto step = KZPScreenUi::setLoadingStep([&steps] { ++steps; });
    setDataVersionSource([] { return std::optional<std::string>("9.8.7"); });

    wiring = connectLayers();
    // Connected, the navigator answers, and it has no scene since SetUp. "Before" would mean the
    // test's hook was still in place.
    EXPECT_EQ(linkedCurrentSceneName(), "");
    wiring.disconnect();

    auto* screen = create<KZModelScreen>("KZModelScreen");
    static_cast<KZPAttributeEnum*>(screen->getAttributeByName("Ad Banner"))->setValue("kAdMob");
    EXPECT_FALSE(screen->willShowBanner());
    EXPECT_EQ(create<KZModelSound>(KZModelSound::kClassName)->playEffect(false), -1);
    EXPECT_EQ(linkedCurrentSceneName(), "Before");
    int major = 0, minor = 0, patch = 0;
    getDataVersion(major, minor, patch);
    EXPECT_EQ(std::make_tuple(major, minor, patch), std::make_tuple(9, 8, 7));
    // One call both puts the earlier step back and hands over the one disconnect left. Running
    // that must raise steps from 0 to 1, which only the test's own lambda does.
    const auto mine = KZPScreenUi::setLoadingStep(std::move(step));
    ASSERT_TRUE(mine);
    mine();
    EXPECT_EQ(steps, 1);

    // The flags point at silence, a local, so they are put back before the test returns.
    KZModelSound::setMuteFlags(flags);
    KZModelScreen::setAdsRemovedQuery(std::move(adsQuery));
    progressLinks().currentSceneName = std::move(sceneName);
}

}  // namespace

#include <gtest/gtest.h>

#include "model/attributes/KZPAttributeEnum.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "model/attributes/KZPAttributePoint.h"
#include "platform/menu/Menu.h"
#include "tests/ui/UiFixture.h"
#include "ui/KZPObjectButton.h"
#include "ui/KZPObjectImage.h"

namespace {

// The launch screen leads to "Menu"; the tests build Menu's children.
class ScreenTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        menu = screen("Menu");
    }
    // Links the flow and shows Menu.
    KZPScreen* show() {
        KZNodeUIStart* start = startNode();
        link(start, "Load", uiNode(menu));
        EXPECT_TRUE(navigator()->pushLinkedUi("Load"));
        return showCurrentScene();
    }
    static void setFloat(KZModel* model, const char* name, float value) {
        dynamic_cast<KZPAttributeFloat*>(model->getAttributeByName(name))->setValue(value);
    }
    static void place(KZModelObject* object, float x, float y) { object->setPosition(engine::Point(x, y)); }

    KZModelScreen* menu = nullptr;
};

}  // namespace

TEST_F(ScreenTest, BuildsAMenuPerButtonAndANodePerImageInChildrenOrder) {
    KZModelObjectImage* back = image(menu, "Backdrop");
    back->setZDepth(3);
    KZModelObjectButton* play = button(menu, "Play");
    play->setZDepth(5);
    KZModelObjectButton* quit = button(menu, "Quit", "kExitButton");
    KZPScreen* shown = show();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getModel(), menu);

    const auto& objects = shown->getObjects();
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0].first, back);
    EXPECT_EQ(objects[1].first, play);
    EXPECT_EQ(objects[2].first, quit);
    EXPECT_NE(dynamic_cast<KZPObjectImage*>(objects[0].second), nullptr);

    auto* playButton = dynamic_cast<KZPObjectButton*>(objects[1].second);
    ASSERT_NE(playButton, nullptr);
    engine::Node* playMenu = playButton->getParent();
    EXPECT_EQ(playMenu->getTag(), KZPScreen::kMenuTag);
    EXPECT_EQ(playMenu->getZOrder(), 5);
    EXPECT_EQ(playMenu->getParent(), shown->getUiContainer());
    EXPECT_EQ(objects[0].second->getZOrder(), 3);
    EXPECT_EQ(shown->getUiContainer()->getZOrder(), KZPScreen::kContainerZ);
    EXPECT_EQ(shown->getButtonByKey("kExitButton"), objects[2].second);
    EXPECT_EQ(shown->getButtonsByKey("kNoAction").size(), 1u);
    // No image: a 100 x 100 button.
    EXPECT_EQ(playButton->getContentSize(), engine::Size(100, 100));
}

TEST_F(ScreenTest, AScreenWithoutButtonsHasNoMenu) {
    image(menu, "Only");
    KZPScreen* shown = show();
    for (engine::Node* child : shown->getUiContainer()->getChildren())
        EXPECT_EQ(dynamic_cast<engine::Menu*>(child), nullptr);
}

TEST_F(ScreenTest, OpensThenIdlesAndALoopingIdleRestartsTheObjectTimers) {
    frames(menu, 40, 40, 0, true);
    button(menu, "Play");
    KZPScreen* shown = show();
    auto* playButton = dynamic_cast<KZPObjectButton*>(shown->getObjects()[0].second);
    EXPECT_EQ(shown->getScreenState(), KZPScreen::kOpening);
    runFrames(78, 1.0f / 60);  // 1.3 s in all
    EXPECT_EQ(shown->getScreenState(), KZPScreen::kOpening);
    runFrames(3);  // past 40 / 30 s
    EXPECT_EQ(shown->getScreenState(), KZPScreen::kIdle);
    EXPECT_LT(shown->getStateTime(), 0.1f);
    runFrames(60);
    const float before = playButton->getTimer();
    runFrames(25);  // the idle phase restarts once 40 frames at 30 a second have passed
    EXPECT_EQ(shown->getScreenState(), KZPScreen::kIdle);
    EXPECT_LT(playButton->getTimer(), before) << "the restart reset the button's timer";
}

TEST_F(ScreenTest, AButtonActionWaitsForTheClosingPhase) {
    for (int closeFrames : {0, 15}) {
        navigator()->reset();
        frames(menu, 0, 40, closeFrames);
        KZPScreen* shown = show();
        int runs = 0;
        shown->runAfterClose([&] { ++runs; });
        if (closeFrames == 0) {
            EXPECT_EQ(runs, 1);
            EXPECT_NE(shown->getScreenState(), KZPScreen::kClosing);
            continue;
        }
        EXPECT_EQ(runs, 0);
        EXPECT_EQ(shown->getScreenState(), KZPScreen::kClosing);
        runFrames(27);  // 0.45 s
        EXPECT_EQ(runs, 0);
        runFrames(6);
        EXPECT_EQ(runs, 1);
    }
}

TEST_F(ScreenTest, BannersAndInterstitialsFollowTheirFrequencies) {
    setFloat(menu, "Ad Banner Freq.", 3);
    setFloat(menu, "Ad Interstitials Freq.", 2);
    dynamic_cast<KZPAttributeEnum*>(menu->getAttributeByName("Ad Interstitial"))->setValue("kAdMob");
    KZPScreen* shown = show();  // first showing
    EXPECT_EQ(menu->bannerCounter, 1);
    EXPECT_EQ(menu->interstitialCounter, 1);
    EXPECT_TRUE(shown->getUiContainer()->isVisible());

    shown->showAds();  // second: the interstitial hides the interface for 0.5 s
    EXPECT_EQ(menu->interstitialCounter, 0);
    EXPECT_FALSE(shown->getUiContainer()->isVisible());
    runFrames(29);
    EXPECT_FALSE(shown->getUiContainer()->isVisible());
    runFrames(3);
    EXPECT_TRUE(shown->getUiContainer()->isVisible());

    shown->skipNextInterstitial();
    shown->showAds();  // third: the banner counts and resets, the interstitial does not count
    EXPECT_EQ(menu->bannerCounter, 0);
    EXPECT_EQ(menu->interstitialCounter, 0);

    KZPSettingsController::sharedSettingsController()->setAdsRemoved(true);
    shown->showAds();
    EXPECT_EQ(menu->bannerCounter, 0) << "with ads removed nothing is counted";
}

TEST_F(ScreenTest, TheHighlightMovesToTheNearestButtonInTheDirection) {
    KZModelObjectButton* middle = button(menu, "Middle");
    KZModelObjectButton* up = button(menu, "Up");
    KZModelObjectButton* farUp = button(menu, "Far up");
    KZModelObjectButton* aside = button(menu, "Aside");
    for (KZModelObjectButton* b : {middle, up, farUp, aside})
        b->setStickToEdge(false);
    place(middle, 500, 300);
    place(up, 500, 400);
    place(farUp, 500, 500);
    place(aside, 650, 350);  // 150 across: never a candidate up or down
    KZPScreen* shown = show();
    auto item = [&](KZModel* m) { return dynamic_cast<engine::MenuItem*>(shown->getObjectForModel(m)); };

    shown->hilightButton(12);  // nothing selected: the first item, then up from it
    EXPECT_FALSE(item(middle)->isSelected());
    EXPECT_TRUE(item(up)->isSelected());
    shown->hilightButton(12);
    EXPECT_TRUE(item(farUp)->isSelected());
    shown->hilightButton(12);  // nothing further up: it stays
    EXPECT_TRUE(item(farUp)->isSelected());
    shown->hilightButton(15);  // aside lies 150 below far up: not within reach
    EXPECT_TRUE(item(farUp)->isSelected());
    shown->hilightButton(13);
    shown->hilightButton(13);
    EXPECT_TRUE(item(middle)->isSelected());
    EXPECT_FALSE(item(aside)->isSelected());
    shown->hilightButton(15);
    EXPECT_TRUE(item(aside)->isSelected());
}

TEST_F(ScreenTest, TheTopScreenIsTheInnermostOne) {
    KZPScreen* shown = show();
    EXPECT_EQ(getRunningScreen(), shown);
    EXPECT_EQ(getTopScreen(), shown);
    KZPScreenUi* overlay = KZPScreenUi::create();
    shown->addChildScreen(overlay);
    EXPECT_FALSE(shown->getUiContainer()->isVisible());
    EXPECT_EQ(getRunningScreen(), shown);
    EXPECT_EQ(getTopScreen(), overlay);
    overlay->closeScreen();
    EXPECT_EQ(getTopScreen(), shown);
    EXPECT_TRUE(shown->getUiContainer()->isVisible());
}

// The committed sample game, read by the real class table the way the
// player reads it: stepwise, caches off while loading and rebuilt at the end.
#include <gtest/gtest.h>

#include <dirent.h>

#include <array>
#include <string>
#include <vector>

#include "model/KZModelGeneralSettings.h"
#include "model/KZNode.h"
#include "model/attributes/KZPAttributeAction.h"
#include "model/classes/KZModelObjectButton.h"
#include "model/classes/KZModelObjectImage.h"
#include "model/classes/KZModelScreen.h"
#include "model/media/KZModelAtlas.h"
#include "model/media/KZModelFont.h"
#include "model/media/KZModelSound.h"
#include "model/media/KZModelSprite.h"
#include "model/media/KZModelSpriteContainer.h"
#include "platform/base/Numbers.h"
#include "platform/base/PropertyList.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/LabelBMFont.h"
#include "platform/graphics/SpriteFrame.h"
#include "platform/graphics/SpriteFrameCache.h"
#include "tests/model/ModelFixture.h"
#include "tests/model/attributes/AttributeTestSupport.h"

using attributetests::describe;
using Colour = std::array<int, 3>;

namespace {

const std::string sampleRoot = std::string(TEST_SOURCE_DIR) + "/../sample";

std::vector<std::string> modelFileNames() {
    std::vector<std::string> names;
    if (DIR* folder = opendir((sampleRoot + "/data").c_str())) {
        while (dirent* entry = readdir(folder)) {
            const std::string name = entry->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0) names.push_back(name);
        }
        closedir(folder);
    }
    return names;
}

class SampleGameTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        useRealClasses();
        engine::FileUtils::sharedFileUtils().setResourceRoot(sampleRoot);
        controller->setCachesEnabled(false, false);
        for (int step = 0; step < 1000 && !loaded; ++step) loaded = controller->loadStep("data");
        controller->setCachesEnabled(true, true);
    }

    template <class T>
    T* model(unsigned id) {
        return dynamic_cast<T*>(controller->getModelById(id));
    }

    template <class T>
    T* child(const KZModelScreen* screen, const std::string& name) {
        for (KZModelObject* object : screen->getChildren())
            if (object->getName() == name) return dynamic_cast<T*>(object);
        return nullptr;
    }

    // The UI node that an outgoing port leads to.
    static KZNode* target(const KZModel* node, const std::string& portName) {
        auto* port = dynamic_cast<KZPAttributeAction*>(node->getAttributeByName(portName));
        if (!port || port->getKind() != KZPAttributeAction::kOutgoing || port->getPeers().empty()) return nullptr;
        return dynamic_cast<KZNode*>(port->getPeers().front()->getModel());
    }

    static std::string screenKey(const KZNode* node) {
        auto* screen = node ? dynamic_cast<KZModelScreen*>(node->getLinkedScreen()) : nullptr;
        return screen ? screen->getKey() : "<none>";
    }

    bool loaded = false;
};

TEST_F(SampleGameTest, EveryModelFileParsesAndTheLoaderFinishes) {
    const std::vector<std::string> names = modelFileNames();
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names)
        EXPECT_NE(engine::dictionaryWithContentsOfFile("data/" + name), nullptr) << name;
    EXPECT_TRUE(loaded);
    EXPECT_EQ(controller->getLastError(), "");
    EXPECT_EQ(controller->getLoadingProgress(), 100);
}

// The files are what the models themselves write: reading a record and
// writing the model again gives the record back, key for key.
TEST_F(SampleGameTest, EveryRecordIsWhatItsModelWrites) {
    for (const std::string& name : modelFileNames()) {
        const bool attributes = name.find(".attributes.") != std::string::npos;
        const engine::Dictionary* file = engine::dictionaryWithContentsOfFile("data/" + name);
        ASSERT_NE(file, nullptr) << name;
        const engine::Array* records = file->arrayForKey("ROOT");
        ASSERT_NE(records, nullptr) << name;
        for (const engine::Ref* item : *records) {
            const auto* stored = dynamic_cast<const engine::Dictionary*>(item);
            ASSERT_NE(stored, nullptr) << name;
            KZModel* loadedModel = controller->getModelById(engine::parseUnsigned(stored->valueForKey("id")));
            ASSERT_NE(loadedModel, nullptr) << name << " " << stored->valueForKey("id");
            const engine::Dictionary* written =
                attributes ? loadedModel->getDictionary() : loadedModel->getConnectionsDictionary();
            EXPECT_EQ(describe(written), describe(stored)) << name << " id " << loadedModel->getId();
        }
    }
}

TEST_F(SampleGameTest, GeneralSettingsNameALandscapeGame) {
    KZModelGeneralSettings* settings = KZModelGeneralSettings::sharedGeneralSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->getApplicationName(), "KZ Sample");
    EXPECT_EQ(settings->getOrientation(), 0);
    EXPECT_EQ(settings->getDesignSize(), engine::Size(1136, 640));
    EXPECT_EQ(settings->getScreenAdjustment(), 0);
    EXPECT_EQ(settings->getMoveUpKey(), 16777235);
    EXPECT_EQ(settings->getShootKey(), 32);
    EXPECT_EQ(settings->getJumpKey(), 74);
}

TEST_F(SampleGameTest, TheFlowLeadsFromTheStartToTheMenuAndOnToTheSettings) {
    std::vector<KZModel*> starts = controller->getModelsOfClass("KZNodeUIStart");
    ASSERT_EQ(starts.size(), 1u);
    auto* start = dynamic_cast<KZNodeUIStart*>(starts[0]);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(screenKey(start), "KZPScreenStart");

    KZNode* menu = target(start, "Load");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->hasClassName("KZNodeUI"));
    EXPECT_EQ(screenKey(menu), "Main Menu");

    KZNode* settings = target(menu, "Settings");
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->hasClassName("KZNodeUI"));
    EXPECT_EQ(screenKey(settings), "Settings");
    // Only the Settings button leaves the menu through a port.
    int outgoing = 0;
    for (int i = 0; i < menu->getAttributesCount(); ++i)
        if (auto* port = dynamic_cast<KZPAttributeAction*>(menu->getAttributeAtIndex(i)))
            outgoing += port->getKind() == KZPAttributeAction::kOutgoing;
    EXPECT_EQ(outgoing, 1);

    // The Back button of the settings screen goes back along the flow.
    auto* settingsScreen = dynamic_cast<KZModelScreen*>(settings->getLinkedScreen());
    ASSERT_NE(settingsScreen, nullptr);
    auto* back = child<KZModelObjectButton>(settingsScreen, "Back");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getAction(), "kBackButton");
    EXPECT_EQ(back->getKeyboardKey(), 66);
    EXPECT_FALSE(back->hasActionPort());
}

TEST_F(SampleGameTest, TheMenuHoldsItsImagesAndButtonsWithTheirKeysAndSounds) {
    KZModelScreen* menu = KZModelScreen::getOrCreateWithKey("Main Menu");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->getChildrenCount(), 6);
    EXPECT_EQ(controller->getModelsOfClass("KZModelScreen").size(), 3u) << "no screen was made up";

    auto* background = child<KZModelObjectImage>(menu, "Background");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getPosition(0, 0), engine::Point(568, 320));
    EXPECT_EQ(background->getScale(0, 0), engine::Point(2, 2));
    EXPECT_EQ(background->getSize(), engine::Size(568, 320));
    EXPECT_EQ(background->getZDepth(), 0);

    auto* settings = child<KZModelObjectButton>(menu, "Settings");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->getAction(), "kNoAction");
    EXPECT_TRUE(settings->hasActionPort());
    EXPECT_EQ(settings->getKeyboardKey(), 83);
    EXPECT_EQ(settings->getSize(), engine::Size(300, 100));
    ASSERT_NE(settings->getImageSelected(), nullptr);
    EXPECT_NE(settings->getImageSelected(), settings->getSpriteContainer());
    ASSERT_NE(settings->getClickSound(), nullptr);
    EXPECT_EQ(settings->getClickSound()->getFilePath(), "data/sounds/KZModelSound_ID90.wav");
    EXPECT_TRUE(engine::FileUtils::sharedFileUtils().isFileExist(settings->getClickSound()->getFilePath()));

    const struct {
        const char* name;
        const char* action;
    } switches[] = {{"Fullscreen", "kFullscreen"}, {"Windowed", "kWindowed"}, {"Exit", "kExitButton"}};
    for (const auto& s : switches) {
        auto* button = child<KZModelObjectButton>(menu, s.name);
        ASSERT_NE(button, nullptr) << s.name;
        EXPECT_EQ(button->getAction(), s.action);
        EXPECT_EQ(button->getKeyboardKey(), -1);
        EXPECT_NE(button->getSpriteContainer(), nullptr);
    }
}

TEST_F(SampleGameTest, TheAtlasHoldsEverySpriteWhereItsFramesAre) {
    std::vector<KZModel*> atlases = controller->getModelsOfClass("KZModelAtlas");
    ASSERT_EQ(atlases.size(), 1u);
    auto* atlas = dynamic_cast<KZModelAtlas*>(atlases[0]);
    ASSERT_NE(atlas, nullptr);
    const std::string sheet = engine::formatString("data/atlases/atlas_ID%u.plist", atlas->getId());
    ASSERT_TRUE(engine::SpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(sheet));

    std::vector<KZModel*> sprites = controller->getModelsOfClass("KZModelSprite");
    ASSERT_EQ(sprites.size(), 10u);
    std::vector<engine::Point> stored;
    for (KZModel* item : sprites) {
        auto* sprite = dynamic_cast<KZModelSprite*>(item);
        ASSERT_NE(sprite, nullptr);
        EXPECT_NE(sprite->getContainer(), nullptr) << sprite->getId();
        engine::SpriteFrame* frame = sprite->getSpriteFrame();
        ASSERT_NE(frame, nullptr) << sprite->getFrameName();
        EXPECT_EQ(frame->getRect(), engine::Rect(sprite->getPos().x, sprite->getPos().y, sprite->getSize().width,
                                                 sprite->getSize().height))
            << sprite->getFrameName();
        EXPECT_EQ(frame->getOriginalSize(), sprite->getSourceSize());
        stored.push_back(sprite->getPos());
    }
    // The positions are the atlas's own layout.
    atlas->packSprites();
    for (std::size_t i = 0; i < sprites.size(); ++i)
        EXPECT_EQ(static_cast<KZModelSprite*>(sprites[i])->getPos(), stored[i]) << sprites[i]->getId();
    engine::SpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrames();
}

TEST_F(SampleGameTest, PicturesHaveTheirFlatColours) {
    auto colourAt = [](const engine::Image& image, int x, int y) {
        const std::size_t at = (static_cast<std::size_t>(y) * image.getWidth() + x) * 4;
        return Colour{image.getData()[at], image.getData()[at + 1], image.getData()[at + 2]};
    };
    engine::Image atlas;
    ASSERT_TRUE(atlas.initWithFile("data/atlases/atlas_ID70.png"));
    const struct {
        const char* sprite;
        Colour colour;
    } frames[] = {
        {"menu_background", {0, 128, 128}},   {"title", {255, 200, 0}},          {"settings_button", {0, 200, 0}},
        {"fullscreen_button", {200, 0, 200}}, {"exit_button", {200, 0, 0}},       {"settings_background", {128, 64, 0}},
        {"back_button", {255, 128, 0}},       {"windowed_button", {120, 0, 160}},
    };
    for (const auto& f : frames) {
        KZModelSprite* sprite = nullptr;
        for (KZModel* item : controller->getModelsOfClass("KZModelSprite"))
            if (item->getName() == f.sprite) sprite = static_cast<KZModelSprite*>(item);
        ASSERT_NE(sprite, nullptr) << f.sprite;
        const engine::Point corner = sprite->getPos();
        const engine::Size size = sprite->getSize();
        for (const engine::Point& p : {corner, corner + engine::Point(size.width - 1, size.height - 1)})
            EXPECT_EQ(colourAt(atlas, static_cast<int>(p.x), static_cast<int>(p.y)), f.colour) << f.sprite;
    }

    engine::Image launch;
    ASSERT_TRUE(launch.initWithFile("Default.png"));
    EXPECT_EQ(launch.getWidth(), 1136);
    EXPECT_EQ(launch.getHeight(), 640);
    EXPECT_EQ(colourAt(launch, 10, 10), (Colour{24, 24, 96}));
    EXPECT_EQ(colourAt(launch, 568, 320), (Colour{230, 230, 230}));
    engine::Image icon;
    ASSERT_TRUE(icon.initWithFile("icon.ico"));
    EXPECT_EQ(icon.getWidth(), 32);
}

TEST_F(SampleGameTest, TheFontMakesLabels) {
    std::vector<KZModel*> fonts = controller->getModelsOfClass("KZModelFont");
    ASSERT_EQ(fonts.size(), 1u);
    auto* font = dynamic_cast<KZModelFont*>(fonts[0]);
    ASSERT_NE(font, nullptr);
    engine::LabelBMFont* label = font->createLabel();
    ASSERT_NE(label, nullptr);
    label->setString("SCORE 120");
    EXPECT_GT(label->getContentSize().width, 0);
    label->release();
}

}  // namespace

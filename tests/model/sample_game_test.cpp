// The committed sample game, read by the real class table the way the
// player reads it: stepwise, caches off while loading and rebuilt at the end.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "model/KZModelGeneralSettings.h"
#include "model/KZNode.h"
#include "model/attributes/KZPAttributeAction.h"
#include "model/classes/KZModelAssetCharacter.h"
#include "model/classes/KZModelAssetObstacle.h"
#include "model/classes/KZModelComponents.h"
#include "model/classes/KZModelComponentsInput.h"
#include "model/classes/KZModelLevelSection.h"
#include "model/classes/KZModelObjectAssetCharacter.h"
#include "model/classes/KZModelObjectAssetUnit.h"
#include "model/classes/KZModelObjectButton.h"
#include "model/classes/KZModelObjectImage.h"
#include "model/classes/KZModelScreen.h"
#include "model/classes/KZModelScreenScene.h"
#include "model/media/KZModelAnimation.h"
#include "model/media/KZModelAtlas.h"
#include "model/media/KZModelCircle.h"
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

// Starts from the source directory given at compile time; the sample lies next to it, not in it.
const std::string sampleRoot = std::string(TEST_SOURCE_DIR) + "/../sample";

// The names come in whatever order the file system gives, which is enough for callers that go
// through all of them. A folder that can't be opened gives an empty list, and the first test below
// rejects that.
std::vector<std::string> modelFileNames() {
    std::vector<std::string> names;
    if (DIR* folder = opendir((sampleRoot + "/data").c_str())) {
        while (dirent* entry = readdir(folder)) {
            const std::string name = entry->d_name;
            // The length is checked first because the size is unsigned: for "." or ".." the
            // subtraction would wrap around to a huge position. It also leaves out a file named
            // just ".xml".
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0) names.push_back(name);
        }
        closedir(folder);
    }
    return names;
}

// Loads the whole sample anew before each test. The helpers then go from ids and names to models
// and give null, or a stand-out value, when a link on the way is missing, so that a test fails
// with a message instead of crashing.
class SampleGameTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        // Has to come before loading, because the records must be made into models of the real
        // classes for the casts in the tests to work.
        useRealClasses();
        engine::FileUtils::sharedFileUtils().setResourceRoot(sampleRoot);
        controller->setCachesEnabled(false, false);
        // Stops at the step that reports the end. The limit of 1000 turns a loader that doesn't
        // finish into a failed check of loaded rather than a test that hangs.
        for (int step = 0; step < 1000 && !loaded; ++step) loaded = controller->loadStep("data");
        controller->setCachesEnabled(true, true);
    }

    // Gives null for an unknown id as well as for a model of another type, so callers need one
    // check for both.
    template <class T>
    T* model(unsigned id) {
        return dynamic_cast<T*>(controller->getModelById(id));
    }

    // The first child of the name decides: if it is of another type the result is null, even if a
    // later child of the same name would fit.
    template <class T>
    T* child(const KZModelScreen* screen, const std::string& name) {
        for (KZModelObject* object : screen->getChildren())
            if (object->getName() == name) return dynamic_cast<T*>(object);
        return nullptr;
    }

    // The UI node that an outgoing port leads to.
    static KZNode* target(const KZModel* node, const std::string& portName) {
        // The cast gives null both for a missing attribute and for one that is no port; an
        // incoming or unconnected port ends the same way.
        auto* port = dynamic_cast<KZPAttributeAction*>(node->getAttributeByName(portName));
        if (!port || port->getKind() != KZPAttributeAction::kOutgoing || port->getPeers().empty()) return nullptr;
        // Follows the first peer and ignores others, so it suits ports that lead to one place.
        return dynamic_cast<KZNode*>(port->getPeers().front()->getModel());
    }

    // A dictionary's entries, described one by one, in key order.
    static std::vector<std::string> sortedEntries(const engine::Dictionary* dictionary) {
        // Sorting makes two dictionaries comparable when they hold the same entries in a different
        // order; the contents of each entry still have to match in full.
        std::vector<std::string> entries;
        for (const auto& entry : dictionary->getEntries()) entries.push_back(entry.first + "=" + describe(entry.second));
        std::sort(entries.begin(), entries.end());
        return entries;
    }

    static std::string screenKey(const KZNode* node) {
        auto* screen = node ? dynamic_cast<KZModelScreen*>(node->getLinkedScreen()) : nullptr;
        return screen ? screen->getKey() : "<none>";
    }

    static Colour colourAt(const engine::Image& image, int x, int y) {
        // Four bytes per pixel, row after row: in an image 100 wide, the pixel at x 10, y 2 starts
        // at byte (2 * 100 + 10) * 4 = 840. The cast comes first so that the product is computed
        // as std::size_t. The fourth byte is not compared, and the coordinates must lie inside the
        // image.
        const std::size_t at = (static_cast<std::size_t>(y) * image.getWidth() + x) * 4;
        return Colour{image.getData()[at], image.getData()[at + 1], image.getData()[at + 2]};
    }

    // The colour of an animation's first frame, at the middle of its sprite
    // in the atlas; (-1, -1, -1) when it has no image.
    Colour colourOf(const KZModelAnimation* animation) {
        // The atlas is read at the first call and kept for the rest of the test; a width of 0
        // marks it as not loaded yet.
        if (atlasImage.getWidth() == 0) atlasImage.initWithFile("data/atlases/atlas_ID70.png");
        // Goes from frame to container to sprite, checking for null and for an empty list before
        // each step. A missing link ends in -1 values, which no pixel can have, so it can't pass
        // for a real colour.
        KZModelObject* frame = animation && animation->getFrameCount() > 0 ? animation->getFrame(0) : nullptr;
        KZModelSpriteContainer* container = frame ? frame->getSpriteContainer() : nullptr;
        KZModelSprite* sprite = container && container->getSpriteCount() > 0 ? container->getSprite(0) : nullptr;
        if (!sprite) return Colour{-1, -1, -1};
        // A sprite at x 10 with a width of 24 is read at x 10 + 12 = 22. The halves are cut to
        // whole pixels by the casts.
        return colourAt(atlasImage, static_cast<int>(sprite->getPos().x + sprite->getSize().width / 2),
                        static_cast<int>(sprite->getPos().y + sprite->getSize().height / 2));
    }

    // 23 is the id of the scene in the sample's files; the section tests ask for the sections of
    // the same id.
    KZModelScreenScene* gameScene() { return dynamic_cast<KZModelScreenScene*>(model<KZModel>(23)); }

    bool loaded = false;
    engine::Image atlasImage;
};

TEST_F(SampleGameTest, EveryModelFileParsesAndTheLoaderFinishes) {
    const std::vector<std::string> names = modelFileNames();
    // Without this check an empty or missing folder would let the loop below pass without looking
    // at anything.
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
        // The file name tells the pass: records of an attributes file are compared with
        // getDictionary, those of the other files with getConnectionsDictionary.
        const bool attributes = name.find(".attributes.") != std::string::npos;
        const engine::Dictionary* file = engine::dictionaryWithContentsOfFile("data/" + name);
        ASSERT_NE(file, nullptr) << name;
        const engine::Array* records = file->arrayForKey("ROOT");
        ASSERT_NE(records, nullptr) << name;
        for (const engine::Ref* item : *records) {
            const auto* stored = dynamic_cast<const engine::Dictionary*>(item);
            ASSERT_NE(stored, nullptr) << name;
            // The id in the stored record leads to the model that the loader made of it. Both
            // kinds of file carry the id, so one lookup serves both.
            KZModel* loadedModel = controller->getModelById(engine::parseUnsigned(stored->valueForKey("id")));
            ASSERT_NE(loadedModel, nullptr) << name << " " << stored->valueForKey("id");
            const engine::Dictionary* written =
                attributes ? loadedModel->getDictionary() : loadedModel->getConnectionsDictionary();
            // A node brings back its saved ports last entry first, so that
            // it writes them in the other order: their order is no content.
            if (!attributes && dynamic_cast<KZNode*>(loadedModel))
                EXPECT_EQ(sortedEntries(written), sortedEntries(stored)) << name << " id " << loadedModel->getId();
            else
                EXPECT_EQ(describe(written), describe(stored)) << name << " id " << loadedModel->getId();
        }
    }
}

TEST_F(SampleGameTest, GeneralSettingsNameALandscapeGame) {
    KZModelGeneralSettings* settings = KZModelGeneralSettings::sharedGeneralSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->getApplicationName(), "KZ Sample");
    EXPECT_EQ(settings->getOrientation(), 0);
    // Other tests build on this size: the kill line is worked out from the height of 640, and the
    // launch picture measures the same 1136 by 640.
    EXPECT_EQ(settings->getDesignSize(), engine::Size(1136, 640));
    EXPECT_EQ(settings->getScreenAdjustment(), 0);
}

// A key starts the first action, in the settings' order, that it is bound
// to: arrows move, Space jumps and X shoots, and nothing before Shoot and
// Jump takes X or Space.
TEST_F(SampleGameTest, KeysMoveWithTheArrowsJumpWithSpaceAndShootWithX) {
    KZModelGeneralSettings* settings = KZModelGeneralSettings::sharedGeneralSettings();
    ASSERT_NE(settings, nullptr);
    // The order of this array is what is being tested, since the search below takes the first
    // match. Sorting or regrouping it would change the meaning of the indices.
    const int inOrder[] = {settings->getMoveUpKey(),     settings->getMoveDownKey(),  settings->getMoveLeftKey(),
                           settings->getMoveRightKey(),  settings->getMotorCWKey(),   settings->getMotorCCWKey(),
                           settings->getRotateLeftKey(), settings->getRotateRightKey(), settings->getShootKey(),
                           settings->getJumpKey()};
    const int up = 16777235, down = 16777237, left = 16777234, right = 16777236, x = 88, space = 32;
    const struct {
        int key;
        int action;  // index in the settings' order
    } firstMatches[] = {{up, 0}, {down, 1}, {left, 2}, {right, 3}, {x, 8}, {space, 9}};
    for (const auto& m : firstMatches) {
        // If the clockwise motor key were 88 as well, X would be found at index 4 instead of 8 and
        // the check would fail. A key bound to nothing gives 10, the length of the array, which no
        // row expects.
        const int* found = std::find(std::begin(inOrder), std::end(inOrder), m.key);
        EXPECT_EQ(found - std::begin(inOrder), m.action) << m.key;
    }
}

TEST_F(SampleGameTest, TheFlowLeadsFromTheStartToTheMenuAndOnToTheSettings) {
    std::vector<KZModel*> starts = controller->getModelsOfClass("KZNodeUIStart");
    // Exactly one start is required, because the whole path below is followed from it.
    ASSERT_EQ(starts.size(), 1u);
    auto* start = dynamic_cast<KZNodeUIStart*>(starts[0]);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(screenKey(start), "KZPScreenStart");

    // From here on each step needs the node before it, so every target is asserted before the next
    // one is asked for.
    KZNode* menu = target(start, "Load");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->hasClassName("KZNodeUI"));
    EXPECT_EQ(screenKey(menu), "Main Menu");

    KZNode* settings = target(menu, "Settings");
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->hasClassName("KZNodeUI"));
    EXPECT_EQ(screenKey(settings), "Settings");
    // The Settings, Play and Continue buttons leave the menu through ports;
    // Play and Continue lead to the game scene.
    int outgoing = 0;
    for (int i = 0; i < menu->getAttributesCount(); ++i)
        if (auto* port = dynamic_cast<KZPAttributeAction*>(menu->getAttributeAtIndex(i)))
            outgoing += port->getKind() == KZPAttributeAction::kOutgoing;
    // Exactly three, so a further button with a port of its own can't slip into the menu without
    // this test being extended.
    EXPECT_EQ(outgoing, 3);
    // Two separate ports lead to the same kind of node, whose linked screen is the scene with the
    // key "Game".
    for (const char* port : {"Play", "Continue"}) {
        KZNode* game = target(menu, port);
        ASSERT_NE(game, nullptr) << port;
        EXPECT_TRUE(game->hasClassName("KZNodeScene")) << port;
        EXPECT_EQ(screenKey(game), "Game") << port;
    }

    // The Back button of the settings screen goes back along the flow.
    auto* settingsScreen = dynamic_cast<KZModelScreen*>(settings->getLinkedScreen());
    ASSERT_NE(settingsScreen, nullptr);
    auto* back = child<KZModelObjectButton>(settingsScreen, "Back");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getAction(), "kBackButton");
    EXPECT_EQ(back->getKeyboardKey(), 66);
    // Going back is an action of the button and not a connection, so there is no port here that
    // target could follow.
    EXPECT_FALSE(back->hasActionPort());
}

TEST_F(SampleGameTest, TheMenuHoldsItsImagesAndButtonsWithTheirKeysAndSounds) {
    // Makes a screen when the key is unknown, so a result that is not null proves little. The
    // number of children and the number of screens below show that it is the one from the files.
    KZModelScreen* menu = KZModelScreen::getOrCreateWithKey("Main Menu");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->getChildrenCount(), 8);
    EXPECT_EQ(controller->getModelsOfClass("KZModelScreen").size(), 5u) << "no screen was made up";

    auto* background = child<KZModelObjectImage>(menu, "Background");
    ASSERT_NE(background, nullptr);
    // 568 by 320 at a scale of 2 makes 1136 by 640, the design size, and the position is the
    // middle of that area.
    EXPECT_EQ(background->getPosition(0, 0), engine::Point(568, 320));
    EXPECT_EQ(background->getScale(0, 0), engine::Point(2, 2));
    EXPECT_EQ(background->getSize(), engine::Size(568, 320));
    EXPECT_EQ(background->getZDepth(), 0);

    auto* settings = child<KZModelObjectButton>(menu, "Settings");
    ASSERT_NE(settings, nullptr);
    // No action together with a port means that the button works through the flow alone, along the
    // connection followed in the flow test.
    EXPECT_EQ(settings->getAction(), "kNoAction");
    EXPECT_TRUE(settings->hasActionPort());
    EXPECT_EQ(settings->getKeyboardKey(), 83);
    EXPECT_EQ(settings->getSize(), engine::Size(300, 100));
    ASSERT_NE(settings->getImageSelected(), nullptr);
    // The pressed button needs a picture other than its normal one, or a press would not show.
    EXPECT_NE(settings->getImageSelected(), settings->getSpriteContainer());
    ASSERT_NE(settings->getClickSound(), nullptr);
    EXPECT_EQ(settings->getClickSound()->getFilePath(), "data/sounds/KZModelSound_ID90.wav");
    EXPECT_TRUE(engine::FileUtils::sharedFileUtils().isFileExist(settings->getClickSound()->getFilePath()));

    // Play has no action and leaves through its port. Continue has an action and a port as well,
    // the one that the flow test follows to the game.
    const struct {
        const char* name;
        const char* action;
        int key;
    } others[] = {{"Fullscreen", "kFullscreen", -1},
                  {"Windowed", "kWindowed", -1},
                  {"Exit", "kExitButton", -1},
                  {"Play", "kNoAction", 71},
                  {"Continue", "kStartCheckpointButton", -1}};
    for (const auto& o : others) {
        auto* button = child<KZModelObjectButton>(menu, o.name);
        ASSERT_NE(button, nullptr) << o.name;
        EXPECT_EQ(button->getAction(), o.action);
        EXPECT_EQ(button->getKeyboardKey(), o.key);
        EXPECT_NE(button->getSpriteContainer(), nullptr);
    }
}

TEST_F(SampleGameTest, TheAtlasHoldsEverySpriteWhereItsFramesAre) {
    std::vector<KZModel*> atlases = controller->getModelsOfClass("KZModelAtlas");
    ASSERT_EQ(atlases.size(), 1u);
    auto* atlas = dynamic_cast<KZModelAtlas*>(atlases[0]);
    ASSERT_NE(atlas, nullptr);
    // The sheet is named after the atlas's id. For id 70, the one that the colour checks use, this
    // gives "data/atlases/atlas_ID70.plist".
    const std::string sheet = engine::formatString("data/atlases/atlas_ID%u.plist", atlas->getId());
    // The frames have to be in the cache before the loop below asks each sprite for its own.
    ASSERT_TRUE(engine::SpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(sheet));

    std::vector<KZModel*> sprites = controller->getModelsOfClass("KZModelSprite");
    ASSERT_EQ(sprites.size(), 44u);
    std::vector<engine::Point> stored;
    for (KZModel* item : sprites) {
        auto* sprite = dynamic_cast<KZModelSprite*>(item);
        ASSERT_NE(sprite, nullptr);
        // A sprite that no container holds could not be reached through an animation or a button.
        EXPECT_NE(sprite->getContainer(), nullptr) << sprite->getId();
        engine::SpriteFrame* frame = sprite->getSpriteFrame();
        ASSERT_NE(frame, nullptr) << sprite->getFrameName();
        // Position and size as stored in the model must agree with the rectangle in the sheet, or
        // the game would cut out the wrong part of the atlas.
        EXPECT_EQ(frame->getRect(), engine::Rect(sprite->getPos().x, sprite->getPos().y, sprite->getSize().width,
                                                 sprite->getSize().height))
            << sprite->getFrameName();
        EXPECT_EQ(frame->getOriginalSize(), sprite->getSourceSize());
        // Kept because packSprites, called below, overwrites the positions in the models.
        stored.push_back(sprite->getPos());
    }
    // The positions are the atlas's own layout.
    atlas->packSprites();
    // Index i is the same sprite in both lists. Packing must come to the very same places, so a
    // change to the packing order or spacing fails here until the atlas files are made anew.
    for (std::size_t i = 0; i < sprites.size(); ++i)
        EXPECT_EQ(static_cast<KZModelSprite*>(sprites[i])->getPos(), stored[i]) << sprites[i]->getId();
    // The cache is shared by the whole process, so the sample's frames are taken out again before
    // other tests use it.
    engine::SpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrames();
}

TEST_F(SampleGameTest, PicturesHaveTheirFlatColours) {
    engine::Image atlas;
    ASSERT_TRUE(atlas.initWithFile("data/atlases/atlas_ID70.png"));
    // These colours are how pictures are told apart elsewhere too: the enemy test looks for the
    // same three values for its idle, hit and defeated pictures.
    const struct {
        const char* sprite;
        Colour colour;
    } frames[] = {
        {"menu_background", {0, 128, 128}},   {"title", {255, 200, 0}},          {"settings_button", {0, 200, 0}},
        {"fullscreen_button", {200, 0, 200}}, {"exit_button", {200, 0, 0}},       {"settings_background", {128, 64, 0}},
        {"back_button", {255, 128, 0}},       {"windowed_button", {120, 0, 160}},   {"play_button", {0, 90, 220}},
        {"continue_button", {220, 120, 180}}, {"ground", {150, 100, 50}},         {"box", {160, 160, 160}},
        {"obstacle", {100, 60, 160}},         {"pause_button", {90, 200, 255}},   {"restart_button", {255, 140, 200}},
        {"pause_panel", {60, 60, 60}},        {"resume_button", {0, 180, 90}},    {"enemy", {255, 80, 0}},
        {"enemy_hit", {255, 210, 210}},       {"enemy_defeated", {90, 40, 0}},    {"lift", {80, 200, 200}},
        {"block", {0, 120, 0}},               {"wall", {110, 110, 110}},
    };
    for (const auto& f : frames) {
        KZModelSprite* sprite = nullptr;
        // Searches by name among the models of the class, so the static cast is only reached for
        // sprites.
        for (KZModel* item : controller->getModelsOfClass("KZModelSprite"))
            if (item->getName() == f.sprite) sprite = static_cast<KZModelSprite*>(item);
        ASSERT_NE(sprite, nullptr) << f.sprite;
        const engine::Point corner = sprite->getPos();
        const engine::Size size = sprite->getSize();
        // Checks the first and the last pixel. A sprite of 24 by 24 at (10, 20) is read at (10,
        // 20) and (33, 43); without the -1 the second point would already lie outside it. Both
        // matching means that the picture is neither shifted nor cut short.
        for (const engine::Point& p : {corner, corner + engine::Point(size.width - 1, size.height - 1)})
            EXPECT_EQ(colourAt(atlas, static_cast<int>(p.x), static_cast<int>(p.y)), f.colour) << f.sprite;
    }

    engine::Image launch;
    ASSERT_TRUE(launch.initWithFile("Default.png"));
    EXPECT_EQ(launch.getWidth(), 1136);
    EXPECT_EQ(launch.getHeight(), 640);
    // One point near a corner and one in the exact middle, (1136 / 2, 640 / 2), show that the
    // picture has something in front of its background.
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
    // A width above 0 means that the font had glyphs for the text; a label made without them would
    // have nothing to measure.
    EXPECT_GT(label->getContentSize().width, 0);
    // The label belongs to the caller of createLabel, so the test has to release it.
    label->release();
}

// The game scene behind Play and Continue: its flow, frame and sections.
TEST_F(SampleGameTest, TheGameSceneShowsItsHudAndThePauseScreenBehindIt) {
    KZModelScreenScene* scene = gameScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getKey(), "Game");
    EXPECT_EQ(controller->getModelsOfClass("KZModelScreenScene").size(), 1u);

    std::vector<KZModel*> sceneNodes = controller->getModelsOfClass("KZNodeScene");
    ASSERT_EQ(sceneNodes.size(), 1u);
    // The path goes from the scene's node through its "UI" port to the HUD, and from the HUD
    // through "Pause" to the pause screen.
    KZNode* hud = target(sceneNodes[0], "UI");
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(screenKey(hud), "HUD");
    KZNode* pause = target(hud, "Pause");
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(screenKey(pause), "Pause");

    // Pause is the one button here whose name is also used as a port above; it has an action
    // besides, unlike Settings in the menu.
    const struct {
        KZNode* node;
        const char* button;
        const char* action;
        int key;
    } buttons[] = {{hud, "Pause", "kPauseButton", 80},
                   {hud, "Restart", "kRestartButton", 82},
                   {pause, "Back", "kBackButton", 66}};
    for (const auto& b : buttons) {
        auto* button = child<KZModelObjectButton>(dynamic_cast<KZModelScreen*>(b.node->getLinkedScreen()), b.button);
        ASSERT_NE(button, nullptr) << b.button;
        EXPECT_EQ(button->getAction(), b.action) << b.button;
        EXPECT_EQ(button->getKeyboardKey(), b.key) << b.button;
        EXPECT_NE(button->getSpriteContainer(), nullptr) << b.button;
    }
}

// The camera follows the character past the frame's right edge, pushes it
// back at the left one and kills it below the bottom one; the scene does not
// scroll by itself and keeps the default deletion margins.
TEST_F(SampleGameTest, TheGameSceneKillsBelowItsFrameAndFollowsToTheRight) {
    KZModelScreenScene* scene = gameScene();
    ASSERT_NE(scene, nullptr);
    // The edges are numbered clockwise from the top.
    const int top = 0, right = 1, bottom = 2, left = 3;
    // Read together with the description above, state 0 lets the character past the edge, 1 pushes
    // it back and 2 kills it.
    EXPECT_EQ(scene->getObjectFrameEdgeState(top), 0);
    EXPECT_EQ(scene->getObjectFrameEdgeState(right), 0);
    EXPECT_EQ(scene->getObjectFrameEdgeState(bottom), 2);
    EXPECT_EQ(scene->getObjectFrameEdgeState(left), 1);
    const engine::Rect frame = scene->getObjectFrameRect();
    // The frame's bottom, 40 points lower without a banner, lies under the
    // ground's top (y 120) and over the design's bottom.
    const float killLine = frame.origin.y * 640 - 40;
    // The frame is given in fractions of the screen, so both limits can be turned back into its
    // origin: the line lies between 0 and 60 when origin.y is between 40 / 640 = 0.0625 and 100 /
    // 640 = 0.15625.
    EXPECT_GT(killLine, 0);
    EXPECT_LT(killLine, 120 - 60);
    // The frame reaches exactly to the top of the screen. The sum of two fractions can be off by a
    // rounding step, hence the tolerant comparison.
    EXPECT_FLOAT_EQ(frame.origin.y + frame.size.height, 1);

    EXPECT_EQ(scene->getGameSpeedMin(), 0);
    EXPECT_EQ(scene->getGameSpeedMax(), 0);
    EXPECT_EQ(scene->getBackDeletionThreshold(), 300);
    EXPECT_EQ(scene->getSidesDeletionThreshold(), 550);
    EXPECT_EQ(scene->getGravity(), engine::Point(0, -50));
    EXPECT_TRUE(scene->getComponents().empty());
    EXPECT_TRUE(scene->getChildren().empty()) << "everything on the field comes from sections";
}

TEST_F(SampleGameTest, TheGameSceneHasItsSectionsWithAMarkerOfItsOwnEach) {
    KZModelScreenScene* scene = gameScene();
    ASSERT_NE(scene, nullptr);
    const std::vector<KZModelLevelSection*> sections = KZModelLevelSection::getSectionsOfScreen(23);
    // An end of -1 means that the section has no end. The marker is an asset of the section's own,
    // and its colour tells in a picture of the game which section is showing.
    const struct {
        const char* name;
        float start, end, width;
        int cooldown;
        bool initial;
        const char* marker;
        Colour colour;
        int grounds;
    } expected[] = {
        {"Start", 0, -1, 1120, 0, true, "Start Marker", {230, 40, 40}, 3},
        {"Cooldown", 0, -1, 800, 1, false, "Cooldown Marker", {200, 40, 200}, 2},
        {"Distance", 1900, 2700, 800, 0, false, "Distance Marker", {40, 200, 40}, 5},
        {"Checkpoint", 2700, -1, 800, 0, false, "Checkpoint Marker", {240, 240, 40}, 1},
    };
    // Has to hold before the loop, which pairs sections and expectations by index and so also
    // fixes the order of the sections.
    ASSERT_EQ(sections.size(), std::size(expected));
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const KZModelLevelSection* section = sections[i];
        const auto& e = expected[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(section->getName(), e.name);
        EXPECT_EQ(section->getStartDistance(), e.start);
        EXPECT_EQ(section->getEndDistance(), e.end);
        EXPECT_EQ(section->getWidth(), e.width);
        EXPECT_EQ(section->getPlayCooldown(), e.cooldown);
        EXPECT_EQ(section->isInitSection(), e.initial);
        EXPECT_FALSE(section->isMuted());
        EXPECT_FALSE(section->isSolo());
        EXPECT_TRUE(section->getChildLinkers().empty());

        int grounds = 0, markers = 0, characters = 0;
        for (KZModelObject* object : section->getChildren()) {
            // Counted before the cast below, since the loop goes on to the next child for anything
            // that is not a unit.
            if (object->hasClassName("KZModelObjectAssetCharacter")) ++characters;
            auto* unit = dynamic_cast<KZModelObjectAssetUnit*>(object);
            if (!unit) continue;
            // A unit without an asset gets a name that matches neither the ground nor a marker, so
            // it counts as nothing instead of crashing.
            const std::string asset = unit->getAsset() ? unit->getAsset()->getName() : "<none>";
            grounds += asset == "Ground";
            if (asset == e.marker) {
                ++markers;
                EXPECT_EQ(colourOf(unit->getIdleAnimation()), e.colour);
            }
        }
        EXPECT_EQ(grounds, e.grounds);
        // The colour is checked only inside the loop, so without this count a section lacking its
        // marker would pass unnoticed.
        EXPECT_EQ(markers, 1);
        EXPECT_EQ(characters, e.initial ? 1 : 0) << "only the start section places the character";
    }
}

// Sections are picked by the distance at which the next one goes; the run's
// picks (1120, 1920, 2720) find one section each that is not cooling down
// after its first pick.
TEST_F(SampleGameTest, EachPickOfARunToTheRightHasOneSectionAtItsDistance) {
    const std::vector<KZModelLevelSection*> sections = KZModelLevelSection::getSectionsOfScreen(23);
    // The range includes its start but not its end: at 2700 the distance section is out and the
    // checkpoint section is in. Initial sections are left out first, because the start section,
    // from 0 without an end, would otherwise match at every distance here.
    auto validAt = [&](float d) {
        std::vector<std::string> names;
        for (const KZModelLevelSection* s : sections)
            if (!s->isInitSection() && s->getStartDistance() <= d && (s->getEndDistance() < 0 || d < s->getEndDistance()))
                names.push_back(s->getName());
        return names;
    };
    using Names = std::vector<std::string>;
    // The distances are sums of widths: the start section is 1120 wide and the others 800 each, so
    // the picks come at 1120, 1920 and 2720. Changing a width means working these out anew.
    EXPECT_EQ(validAt(1120), (Names{"Cooldown"}));
    // The cooldown section fits here by distance as well. The helper looks at distances alone, so
    // leaving out sections that are cooling down is not covered by this list.
    EXPECT_EQ(validAt(1920), (Names{"Cooldown", "Distance"}));
    EXPECT_EQ(validAt(2720), (Names{"Cooldown", "Checkpoint"}));
}

TEST_F(SampleGameTest, EveryUnitHasAnIdleAnimationAndABodyOutline) {
    // The box, the block and the ball fall; the enemy kills at a touch;
    // everything else stays where it is placed. The ball is round. A
    // physics unit stores its movement type, since presets do not run on
    // loading.
    const struct {
        // Matched against the unit's own name, not its asset's. Units that are not in the table
        // must have the platform values used as the fallback below.
        const char* name;
        const char* objectType;
        const char* destroyType;
        int shapeType;
    } kinds[] = {
        {"Box", "kPhysicsObjectType", "kDestroyNo", 1},
        {"Block", "kPhysicsObjectType", "kDestroyNo", 1},
        {"Ball", "kPhysicsObjectType", "kDestroyNo", 2},
        {"Enemy", "kEnemyObjectType", "kDestroyCollision", 1},
    };
    for (KZModel* item : controller->getModelsOfClass("KZModelObjectAssetUnit")) {
        auto* unit = dynamic_cast<KZModelObjectAssetUnit*>(item);
        ASSERT_NE(unit, nullptr);
        SCOPED_TRACE(unit->getName() + " " + std::to_string(unit->getId()));
        ASSERT_NE(dynamic_cast<KZModelAssetObstacle*>(unit->getAsset()), nullptr);
        ASSERT_NE(unit->getIdleAnimation(), nullptr);
        EXPECT_EQ(unit->getIdleAnimation()->getFrameCount(), 1);
        EXPECT_TRUE(unit->hasValidCollisionShape());
        EXPECT_EQ(unit->getCollisionType(), "kCharacterCollision");
        EXPECT_EQ(unit->getWakeUp(), "kNoWakeup");
        const auto* kind = std::find_if(std::begin(kinds), std::end(kinds),
                                        [&](const auto& k) { return unit->getName() == k.name; });
        // For an unlisted unit the search gives the end of the table, which must not be read. This
        // flag guards each use of the entry, beginning with the next line, where it has to come
        // first.
        const bool listed = kind != std::end(kinds);
        const bool physics = listed && std::string(kind->objectType) == "kPhysicsObjectType";
        EXPECT_EQ(unit->getObjectType(), listed ? kind->objectType : "kPlatformObjectType");
        EXPECT_EQ(unit->getDestroyType(), listed ? kind->destroyType : "kDestroyNo");
        EXPECT_EQ(unit->getCollisionShapeType(), listed ? kind->shapeType : 1);
        // Depends on the object type alone, so the enemy, though listed, has the linear type like
        // the platforms.
        EXPECT_EQ(unit->getMovementType(), physics ? "kMovementPhysics" : "kMovementLinear");
        // Holds for the lift too: it is placed at rest and gets its speed from its move component.
        EXPECT_EQ(unit->getLinearVelocity(), engine::Point(0, 0));
    }
}

// The distance section's sights: each unit's asset and the components that
// make it act, by the unit's name.
class SampleSightsTest : public SampleGameTest {
protected:
    // Gives the first unit of the name. "Ground" is used for several units, so for that name it is
    // just one of them.
    KZModelObjectAssetUnit* unitNamed(const std::string& name) {
        for (KZModel* item : controller->getModelsOfClass("KZModelObjectAssetUnit"))
            if (item->getName() == name) return dynamic_cast<KZModelObjectAssetUnit*>(item);
        return nullptr;
    }
    // Components hang on the asset and not on the placed unit, so the way goes through the asset.
    // The result is null when the unit, the asset or the component is missing or the component has
    // another type.
    template <class T>
    T* componentOf(const std::string& unitName, const char* className) {
        KZModelObjectAssetUnit* unit = unitNamed(unitName);
        KZModelAsset* asset = unit ? unit->getAsset() : nullptr;
        return asset ? dynamic_cast<T*>(asset->getComponentOfClass(className)) : nullptr;
    }
    // Components name the asset they affect by its id as text, so ids are turned into text for the
    // comparison.
    static std::string idOf(const KZModel* model) { return std::to_string(model->getId()); }
};

TEST_F(SampleSightsTest, TheEnemyTakesTwoHitsShowsEachAndIsDefeatedAtOnce) {
    KZModelObjectAssetUnit* enemy = unitNamed("Enemy");
    ASSERT_NE(enemy, nullptr);
    // The idle, hit and defeated pictures have three different colours, so each state can be
    // recognised from a single pixel.
    EXPECT_EQ(colourOf(enemy->getIdleAnimation()), (Colour{255, 80, 0}));
    ASSERT_NE(enemy->getDefeatedAnimation(), nullptr);
    EXPECT_FALSE(enemy->getDefeatedAnimation()->isLooped());
    EXPECT_GT(enemy->getDefeatedAnimation()->getDuration(), 0.25f);
    EXPECT_EQ(colourOf(enemy->getDefeatedAnimation()), (Colour{90, 40, 0}));

    auto* health = componentOf<KZModelComponentHealth>("Enemy", "KZModelComponentHealth");
    ASSERT_NE(health, nullptr);
    // With 2 points the first hit leaves the enemy alive and shows the damage animation, and the
    // second defeats it; the delay of 0 means that nothing is waited for in between.
    EXPECT_EQ(health->getHealth(), 2);
    EXPECT_EQ(health->getDeathDelay(), 0);
    ASSERT_NE(health->getTakingDamageAnimation(), nullptr);
    EXPECT_FALSE(health->getTakingDamageAnimation()->isLooped());
    EXPECT_EQ(colourOf(health->getTakingDamageAnimation()), (Colour{255, 210, 210}));

    // The character's own health and damage stay: one hit point, and a
    // touch of its own harms nobody.
    auto* character = dynamic_cast<KZModelAsset*>(controller->getModelsOfClass("KZModelAssetCharacter").front());
    ASSERT_NE(character, nullptr);
    auto* own = dynamic_cast<KZModelComponentHealth*>(character->getComponentOfClass("KZModelComponentHealth"));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->getHealth(), 1);
    EXPECT_EQ(character->getComponentOfClass("KZModelComponentDamage"), nullptr);
}

TEST_F(SampleSightsTest, TheLiftRisesOnceACharacterTouchesItAndTheCharacterRides) {
    KZModelObjectAssetUnit* lift = unitNamed("Lift");
    ASSERT_NE(lift, nullptr);
    EXPECT_EQ(lift->getMovementType(), "kMovementLinear");
    EXPECT_EQ(lift->getCollisionShape()->getOneWayCollisionVector(), engine::Point(0, 1)) << "jumped through";
    auto* move = componentOf<KZModelComponentMove>("Lift", "KZModelComponentMove");
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->getEvent(), "kEventCollision");
    // The component names the asset it hangs on, so a touch moves the lift itself and not the
    // character.
    EXPECT_EQ(move->getAffectedAsset(), idOf(lift->getAsset()));
    EXPECT_EQ(move->getMathematicalOperation(), "kReplace");
    // Both axes are switched on, so replacing sets the velocity to exactly (0, 2): straight up,
    // with any sideways speed taken away.
    EXPECT_TRUE(move->hasLinearVelocityX());
    EXPECT_TRUE(move->hasLinearVelocityY());
    EXPECT_EQ(move->getLinearVelocity(), engine::Point(0, 2));
    EXPECT_FALSE(move->hasAngularVelocity());
    EXPECT_EQ(move->getTimeout(), 5);

    auto* asset = dynamic_cast<KZModelAsset*>(controller->getModelsOfClass("KZModelAssetCharacter").front());
    auto* settings = dynamic_cast<KZModelComponentCharacterGameplaySettings*>(
        asset->getComponentOfClass("KZModelComponentCharacterGameplaySettings"));
    ASSERT_NE(settings, nullptr);
    EXPECT_GT(settings->getPlatformFriction(), 0);
}

TEST_F(SampleSightsTest, TheBallRollsOnItsSlopeShowingItsTurnInEightFrames) {
    KZModelObjectAssetUnit* ball = unitNamed("Ball");
    ASSERT_NE(ball, nullptr);
    // This is the unit with shape type 2 in the table of kinds; the cast shows that the shape
    // behind that number really is a circle.
    auto* circle = dynamic_cast<KZModelCircle*>(ball->getCollisionShape());
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->getRadius(), 24);
    auto* mapper = componentOf<KZModelComponentRotationMapper>("Ball", "KZModelComponentRotationMapper");
    ASSERT_NE(mapper, nullptr);
    KZModelAnimation* arrow = mapper->getAnimation();
    ASSERT_NE(arrow, nullptr);
    ASSERT_EQ(arrow->getFrameCount(), 1) << "one image of the arrow's frames";
    KZModelSpriteContainer* frames = arrow->getFrame(0)->getSpriteContainer();
    ASSERT_NE(frames, nullptr);
    // The eight pictures of the turn are sprites in the container of one single frame. Spreading
    // them over eight animation frames would fail the frame count above.
    EXPECT_EQ(frames->getSpriteCount(), 8);
    // Counted at 30 frames a second, so the animation lasts 8 / 30, about 0.267 seconds. The cast
    // cuts off and does not round.
    EXPECT_EQ(static_cast<int>(arrow->getDuration() * 30), 8) << "eight frames long";

    // Units grip each other, or the ball would slide rather than roll.
    EXPECT_GT(gameScene()->getFriction(), 0);
    int slopes = 0;
    for (KZModel* item : controller->getModelsOfClass("KZModelObjectAssetUnit")) {
        auto* unit = static_cast<KZModelObjectAssetUnit*>(item);
        // Adds 1 for each ground unit that is turned. Exactly one may be, the slope that the ball
        // rolls on; the other grounds stay level.
        slopes += unit->getName() == "Ground" && unit->getRotation(0, 0) > 0;
    }
    EXPECT_EQ(slopes, 1);
}

TEST_F(SampleSightsTest, TheBlocksMotorSpeedsUpOnceItLandsOnGround) {
    auto* motor = componentOf<KZModelComponentMotor>("Block", "KZModelComponentMotor");
    ASSERT_NE(motor, nullptr);
    EXPECT_EQ(motor->getEvent(), "kEventCollision");
    KZModelObjectAssetUnit* ground = unitNamed("Ground");
    ASSERT_NE(ground, nullptr);
    // Unlike the lift's component, which names its own asset, the motor names the ground, so the
    // collision that counts is the one with the ground.
    EXPECT_EQ(motor->getAffectedAsset(), idOf(ground->getAsset()));
    EXPECT_EQ(motor->getLinearVelocity(), engine::Point(1, 0)) << "falls as it may";
    // On x the multiplier turns a speed of 1 into 4; the 1 on y changes nothing.
    EXPECT_EQ(motor->getLinearMultiplier(), engine::Point(4, 1));
    EXPECT_EQ(motor->getAngularVelocity(), 0) << "kept from turning";
}

TEST_F(SampleGameTest, TheCharacterShowsFiveColoursAndHasItsSoundsSettingsAndLives) {
    std::vector<KZModel*> placed = controller->getModelsOfClass("KZModelObjectAssetCharacter");
    ASSERT_EQ(placed.size(), 1u);
    auto* character = dynamic_cast<KZModelObjectAssetCharacter*>(placed[0]);
    ASSERT_NE(character, nullptr);
    auto* asset = dynamic_cast<KZModelAssetCharacter*>(character->getAsset());
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(controller->getModelsOfClass("KZModelAssetCharacter").size(), 1u);
    // Checked on the placed object, whose asset and animations are looked at below.
    EXPECT_TRUE(character->hasValidCollisionShape()) << "else the field makes no character";
    EXPECT_EQ(asset->getPurchaseMethod(), "kFree");

    // Five states of the character and its bullet, each with a colour of its own, so that a
    // picture of the game shows which animation is playing.
    const struct {
        const char* state;
        KZModelAnimation* animation;
        Colour colour;
    } animations[] = {
        {"idle", character->getDefaultAnimation(), {0, 100, 255}},
        {"move", character->getMoveAnimation(), {0, 230, 230}},
        {"jump", character->getJumpAnimation(), {255, 160, 0}},
        {"shoot", character->getShootingAnimation(), {255, 0, 160}},
        {"defeated", character->getDefeatedAnimation(), {120, 0, 0}},
        {"bullet", character->getBulletAnimation(), {255, 255, 140}},
    };
    for (const auto& a : animations) {
        ASSERT_NE(a.animation, nullptr) << a.state;
        EXPECT_EQ(a.animation->getFrameCount(), 1) << a.state;
        EXPECT_GT(a.animation->getAnimationSpeed(), 0) << a.state;
        // The jump is the one animation that plays through once; the other five repeat.
        EXPECT_EQ(a.animation->isLooped(), std::string(a.state) != "jump") << a.state;
        EXPECT_EQ(colourOf(a.animation), a.colour) << a.state;
    }

    for (KZModelSound* sound : {character->getJumpSound(), character->getShootSound()}) {
        // Has to stop the test before the next line, which asks the sound for its path.
        ASSERT_NE(sound, nullptr);
        EXPECT_TRUE(engine::FileUtils::sharedFileUtils().isFileExist(sound->getFilePath())) << sound->getFilePath();
    }
    // Two different sounds, so that a jump and a shot can be told apart when they are played.
    EXPECT_NE(character->getJumpSound(), character->getShootSound());
    EXPECT_GT(asset->getGameOverDelay(), 0);

    auto* settings = dynamic_cast<KZModelComponentCharacterGameplaySettings*>(
        asset->getComponentOfClass("KZModelComponentCharacterGameplaySettings"));
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->getMaxSpeed(), engine::Point(20, 0));
    EXPECT_EQ(settings->getJumpForce(), engine::Point(0, 14));
    EXPECT_EQ(settings->getBounceForce(), engine::Point(0, 0)) << "landing does not bounce";
    EXPECT_EQ(settings->getAirDrag(), engine::Point(1, 1));
    EXPECT_EQ(settings->getJumpCounter(), 1);
    EXPECT_TRUE(settings->getJumpFromGround());
    EXPECT_FALSE(settings->getForcedMovement());
    EXPECT_TRUE(settings->getFixedRotation());
    EXPECT_FALSE(settings->getDirectMovement());

    auto* health = dynamic_cast<KZModelComponentHealth*>(asset->getComponentOfClass("KZModelComponentHealth"));
    ASSERT_NE(health, nullptr);
    // Lives are counted apart from hit points, of which the enemy test finds one on this
    // component. Right after loading none is used up, so the lives left equal the lives given.
    EXPECT_EQ(health->getLives(), 2);
    EXPECT_EQ(health->getLivesLeft(), 2);
}

}  // namespace

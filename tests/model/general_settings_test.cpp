/*
 * Checks KZModelGeneralSettings: its defaults, the forms in which it is stored, and what it shares
 * with the rest of the program. A setting can be stored under its attribute's name or under an
 * older flat key, and a flat key that is not empty wins. The most recently made settings are the
 * shared ones until they are destroyed, so the order in which tests make and release them matters.
 * The registry gets its data version from a source function, which the fixture points at the
 * shared settings.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>

#include "model/KZModelGeneralSettings.h"
#include "model/attributes/KZPAttributeKey.h"
#include "model/attributes/KZPAttributeSprite.h"
#include "model/attributes/KZPAttributeString.h"
#include "model/media/KZModelSpriteContainer.h"
#include "platform/base/PropertyList.h"
#include "tests/model/ModelFixture.h"

using engine::Dictionary;

namespace {

// Relative to the resource root, so a test has to set that root before loading it.
const char* const settingsFile = "data/KZModelGeneralSettings.0.attributes.xml";

// Registers the settings class and holds helpers for records in both stored forms.
class GeneralSettingsTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        controller->registerFactory("KZModelGeneralSettings", [] { return new KZModelGeneralSettings(); });
        // The connection is made here because the settings do not install it themselves, as a
        // later test shows.
        setDataVersionSource(KZModelGeneralSettings::sharedDataVersion);
    }

    // Each call makes a further instance, and that one becomes the shared settings in place of the
    // one before.
    KZModelGeneralSettings* settings() { return create<KZModelGeneralSettings>("KZModelGeneralSettings"); }

    // A settings record with the given keys after id and class name.
    static testsupport::PlistView record(const std::string& body) {
        // The body lands inside the same dictionary as the id, so it has to consist of whole key
        // and value pairs.
        return testsupport::viewOfText("<key>id</key><string>1</string><key>className</key>"
                                       "<string>KZModelGeneralSettings</string>" +
                                       body);
    }

    // The flat form: the text stands directly under the key, as in jumpKey with 75.
    static std::string key(const std::string& name, const std::string& value) {
        return "<key>" + name + "</key><string>" + value + "</string>";
    }

    // The attribute's form: a dictionary under its display name, as in Jump Key, holding the text
    // under value.
    static std::string entry(const std::string& name, const std::string& value) {
        return "<key>" + name + "</key><dict>" + key("value", value) + "</dict>";
    }
};

TEST_F(GeneralSettingsTest, DefaultsOfAFreshModel) {
    KZModelGeneralSettings* made = settings();
    // Making the settings is enough to share them; no read is needed first.
    EXPECT_EQ(KZModelGeneralSettings::sharedGeneralSettings(), made);
    EXPECT_EQ(made->getClassName(), "KZModelGeneralSettings");
    EXPECT_EQ(made->getName(), "");
    EXPECT_EQ(made->getApplicationName(), "Untitled");
    EXPECT_EQ(made->getResetText(),
              "PLEASE NOTE:  You are about to reset all your game progress and start completely over.  "
              "Are you sure you want to do that?");
    // The name serves only the failure message. The getters already run while the table is being
    // built.
    const struct {
        const char* name;
        float value;
        float actual;
    } floats[] = {
        {"Game Speed Min", 3, made->getGameSpeedMin()},
        {"Game Speed Max", 10, made->getGameSpeedMax()},
        {"Game Speed Increase", 0.1f, made->getGameSpeedIncrease()},
        {"Game Speed Current", 3, made->getGameSpeedCurrent()},
        {"Jump Timeout", 0.25f, made->getJumpTimeout()},
        {"Jump Ground Threshold", 0.01f, made->getJumpGroundThreshold()},
        {"Simulation Time Scale", 1, made->getSimulationTimeScale()},
        {"Velocity Scale", 1, made->getVelocityScale()},
        {"Rotation Scale", 1, made->getRotationScale()},
        {"Score Multiplier", 1, made->getScoreMultiplier()},
        {"Back Deletion Threshold", 300, made->getBackDeletionThreshold()},
        {"Sides Deletion Threshold", 550, made->getSidesDeletionThreshold()},
        {"Friction", 0, made->getFriction()},
        {"Sound Fade Distance", 300, made->getSoundFadeDistance()},
    };
    for (const auto& f : floats) EXPECT_FLOAT_EQ(f.actual, f.value) << f.name;
    EXPECT_TRUE(made->getForcedMovement());
    EXPECT_FALSE(made->getFixedPosition());
    EXPECT_EQ(made->getJump(), engine::Point(0, 5));
    EXPECT_EQ(made->getGravity(), engine::Point(0, -50));
    EXPECT_EQ(made->getCharacterFriction(), engine::Point(0.8f, 1));
    EXPECT_EQ(made->getBounceForce(), engine::Point(0, 0));
    // Lined up by position with the expected numbers below, so the ninth is the shoot key with 32
    // and the tenth the jump key with 74.
    const int keys[] = {made->getMoveUpKey(),    made->getMoveDownKey(),    made->getMoveLeftKey(),
                        made->getMoveRightKey(), made->getMotorCWKey(),     made->getMotorCCWKey(),
                        made->getRotateLeftKey(), made->getRotateRightKey(), made->getShootKey(),
                        made->getJumpKey()};
    EXPECT_EQ(std::vector<int>(std::begin(keys), std::end(keys)),
              (std::vector<int>{16777235, 16777237, 16777234, 16777236, 88, 90, 44, 46, 32, 74}));
    // Orientation 1 is portrait, and the design size goes with it: narrower than it is high.
    EXPECT_EQ(made->getOrientation(), 1);
    EXPECT_EQ(made->getDesignSize(), engine::Size(640, 1136));
    EXPECT_EQ(made->scoreType, "Distance");
    EXPECT_EQ(made->shareScreen, "Game Field Screen");
    EXPECT_FALSE(made->getAttributeByName("Build Date")->isVisible());
}

TEST_F(GeneralSettingsTest, AnAuthoredFileReadsWithItsLegacyKeys) {
    // The path starts from a directory fixed at build time, so the test does not depend on where
    // it is run.
    engine::FileUtils::sharedFileUtils().setResourceRoot(std::string(TEST_SOURCE_DIR) + "/model/data/general");
    ASSERT_EQ(controller->loadData(settingsFile, 0), 0);
    auto* read = KZModelGeneralSettings::sharedGeneralSettings();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(controller->getFirstModelOfClass("KZModelGeneralSettings"), read);
    EXPECT_EQ(read->getId(), 1u);

    // Flat keys win over the attributes' own entries; empty ones count for
    // nothing.
    EXPECT_EQ(read->getApplicationName(), "Cliff Runner Deluxe");
    EXPECT_FLOAT_EQ(read->getGameSpeedMin(), 4);
    EXPECT_FLOAT_EQ(read->getGameSpeedMax(), 16);
    EXPECT_FLOAT_EQ(read->getGameSpeedIncrease(), 0.1f);
    EXPECT_FLOAT_EQ(read->getGameAngleDirection(), 15);
    EXPECT_EQ(read->getJumpKey(), 75);
    EXPECT_EQ(read->getMoveDownKey(), 83);
    EXPECT_EQ(read->getMoveUpKey(), 87);
    EXPECT_EQ(read->getShootKey(), 70);
    // The same value as in a fresh model, unlike the up and down keys above.
    EXPECT_EQ(read->getMoveLeftKey(), 16777234);

    EXPECT_FALSE(read->getForcedMovement());
    EXPECT_EQ(read->getGravity(), engine::Point(0, -32.5f));
    EXPECT_EQ(read->getJump(), engine::Point(1.25f, 7));
    EXPECT_FLOAT_EQ(read->getBackDeletionThreshold(), 420);
    // Landscape is 0, and it swaps the two sides of the design size.
    EXPECT_EQ(read->getOrientation(), 0);
    EXPECT_EQ(read->getDesignSize(), engine::Size(1136, 640));
    EXPECT_EQ(read->getScreenAdjustment(), 2);
    EXPECT_EQ(read->scoreType, "Coins Collected");
    EXPECT_EQ(read->shareScreen, "Game Over Screen");
    EXPECT_EQ(read->getLastIdNumber(), 5120u);
    EXPECT_EQ(read->getObjectFrameRect(), engine::Rect(-12.5f, 40, 1136, 640));
    EXPECT_EQ(read->getObjectFrameEdgeState(0), 1);
    EXPECT_EQ(read->getObjectFrameEdgeState(2), 2);
    EXPECT_EQ(read->getPlatformSpecificValues()->valueForKey("leaderboardId"), "cliff.runner.distance");
    EXPECT_EQ(read->getDataVersionString(), "1.4.2");
    int major = 0, minor = 0, patch = 0;
    getDataVersion(major, minor, patch);
    // The text "1.4.2" is split at the dots into three numbers. The registry's source reaches them
    // through the shared settings, so the model just loaded is the one it reads.
    EXPECT_EQ(std::make_tuple(major, minor, patch), std::make_tuple(1, 4, 2));

    // The loader's attributes pass finds the id taken and reads it no more.
    ASSERT_EQ(controller->loadData(settingsFile, 0), 0);
    EXPECT_EQ(controller->getModelsOfClass("KZModelGeneralSettings").size(), 1u);
}

TEST_F(GeneralSettingsTest, OrientationPicksTheDesignSize) {
    const struct {
        std::string body;
        int orientation;
        engine::Size design;
    } cases[] = {
        {"", 1, {640, 1136}},
        {key("orientation", "KZPScreenOrientationLandscape"), 0, {1136, 640}},
        {key("orientation", "KZPScreenOrientationPortrait"), 1, {640, 1136}},
        {key("orientation", "landscape"), 1, {640, 1136}},
    };
    for (const auto& c : cases) {
        KZModelGeneralSettings* read = settings();
        // Every row starts from landscape. The row with an empty body thus proves that a missing
        // orientation is read as portrait and does not keep the old value. The same goes for a
        // text that is not known, such as "landscape".
        read->initWithDictionary(record(key("orientation", "KZPScreenOrientationLandscape")));
        read->initWithDictionary(record(c.body));
        EXPECT_EQ(read->getOrientation(), c.orientation) << c.body;
        EXPECT_EQ(read->getDesignSize(), c.design) << c.body;
    }
}

TEST_F(GeneralSettingsTest, FlatKeysApplyOnlyWhenPresentAndNotEmpty) {
    // The first two rows differ only in the flat key: empty, it leaves the attribute's 76
    // standing; with "75", it wins. The fourth row has no jump key at all and keeps the default of
    // 74.
    const struct {
        std::string body;
        int jumpKey;
        float speedMin;
        std::string name;
    } cases[] = {
        {entry("Jump Key", "76") + key("jumpKey", ""), 76, 3, "Untitled"},
        {entry("Jump Key", "76") + key("jumpKey", "75"), 75, 3, "Untitled"},
        {key("jumpKey", "75"), 75, 3, "Untitled"},
        {entry("Game Speed Min", "4.000000") + key("gameSpeedMin", "5") + key("applicationName", "Old"), 74, 5, "Old"},
        {entry("Application Name", "New") + key("applicationName", ""), 74, 3, "New"},
    };
    for (const auto& c : cases) {
        KZModelGeneralSettings* read = settings();
        read->initWithDictionary(record(c.body));
        EXPECT_EQ(read->getJumpKey(), c.jumpKey) << c.body;
        EXPECT_FLOAT_EQ(read->getGameSpeedMin(), c.speedMin) << c.body;
        EXPECT_EQ(read->getApplicationName(), c.name) << c.body;
    }
    // Without the plain keys the texts read empty and the dictionary is new.
    KZModelGeneralSettings* bare = settings();
    bare->initWithDictionary(record(""));
    // These two do not keep their defaults as the keys above do: a read without them replaces
    // "Distance" and "Game Field Screen" with empty text.
    EXPECT_EQ(bare->scoreType, "");
    EXPECT_EQ(bare->shareScreen, "");
    EXPECT_EQ(bare->getObjectFrameRect(), engine::Rect());
    // The dictionary exists even when the record has none, so callers can look into it without a
    // null check.
    ASSERT_NE(bare->getPlatformSpecificValues(), nullptr);
    EXPECT_EQ(bare->getPlatformSpecificValues()->count(), 0u);
    // A platform entry of the wrong type reads as absent.
    bare->initWithDictionary(record("<key>platformSpecificValues</key><array/>"));
    EXPECT_EQ(bare->getPlatformSpecificValues()->count(), 0u);
}

TEST_F(GeneralSettingsTest, WritingThenReadingKeepsThePlainKeys) {
    engine::FileUtils::sharedFileUtils().setResourceRoot(std::string(TEST_SOURCE_DIR) + "/model/data/general");
    ASSERT_EQ(controller->loadData(settingsFile, 0), 0);
    // Fetched before the copy is made, since from then on the shared settings are the copy.
    KZModelGeneralSettings* source = KZModelGeneralSettings::sharedGeneralSettings();
    const Dictionary* written = source->getDictionary();
    // Written with four decimals as origin and then size, so -12.5 becomes -12.5000.
    EXPECT_EQ(written->valueForKey("objectFrameRect"), "{{-12.5000,40.0000},{1136.0000,640.0000}}");
    EXPECT_EQ(written->valueForKey("orientation"), "KZPScreenOrientationLandscape");
    EXPECT_EQ(written->valueForKey("lastIdNumber"), "5120");
    // Each edge has a key of its own, with its index at the end.
    EXPECT_EQ(written->valueForKey("objectFrameEdgeState_2"), "2");
    EXPECT_EQ(written->valueForKey("_vzVersion"), "1.4.2");

    // Goes through text and back, so the formatting and parsing of every value are tested and not
    // just a copy in memory.
    Dictionary* text = engine::dictionaryWithContentsOfString(engine::propertyListText(written));
    // The source is still registered under id 1, so the copy must read another id.
    text->setString("2", "id");
    KZModelGeneralSettings* copy = settings();
    copy->initWithDictionary(testsupport::viewOf(text));
    EXPECT_EQ(copy->getLastIdNumber(), source->getLastIdNumber());
    for (int edge = 0; edge < 4; ++edge)
        EXPECT_EQ(copy->getObjectFrameEdgeState(edge), source->getObjectFrameEdgeState(edge));
    EXPECT_EQ(copy->getObjectFrameRect(), source->getObjectFrameRect());
    EXPECT_EQ(copy->getOrientation(), source->getOrientation());
    EXPECT_EQ(copy->getScreenAdjustment(), source->getScreenAdjustment());
    EXPECT_EQ(copy->scoreType, source->scoreType);
    EXPECT_EQ(copy->shareScreen, source->shareScreen);
    // Compared as text, since comparing the pointers would only tell whether they are the same
    // object.
    EXPECT_EQ(engine::propertyListText(copy->getPlatformSpecificValues()),
              engine::propertyListText(source->getPlatformSpecificValues()));
    EXPECT_EQ(copy->getApplicationName(), source->getApplicationName());
    // Checked against a number as well: 75 is not the default of 74, so the two models do not
    // agree merely by both being unread.
    EXPECT_EQ(copy->getJumpKey(), 75);

    // A portrait model writes the portrait text.
    EXPECT_EQ(settings()->getDictionary()->valueForKey("orientation"), "KZPScreenOrientationPortrait");
}

TEST_F(GeneralSettingsTest, TheIconLinksItsImageAsAStandAloneTexture) {
    auto* container = new KZModelSpriteContainer();
    controller->addModel(container);
    auto* icon = dynamic_cast<KZPAttributeSprite*>(settings()->getAttributeByName("Icon"));
    ASSERT_NE(icon, nullptr);
    // Setting the value is enough to mark the container; no loading pass is involved.
    icon->setValue(container);
    EXPECT_TRUE(container->isEffect());
}

TEST_F(GeneralSettingsTest, DestroyedSettingsAreNoLongerShared) {
    KZModelGeneralSettings* older = settings();
    older->initWithDictionary(record(key("_vzVersion", "3.1.4")));
    int major = 0, minor = 0, patch = 0;
    getDataVersion(major, minor, patch);
    // The version comes from the settings just read, as they are the newest at this point.
    EXPECT_EQ(std::make_tuple(major, minor, patch), std::make_tuple(3, 1, 4));

    // The newest is the shared one; dropping an older one keeps it.
    auto* loose = new KZModelGeneralSettings();
    EXPECT_EQ(KZModelGeneralSettings::sharedGeneralSettings(), loose);
    loose->initWithDictionary(record(key("_vzVersion", "1.5")));
    getDataVersion(major, minor, patch);
    // A part that is missing from the text counts as 0, so "1.5" is 1, 5, 0.
    EXPECT_EQ(std::make_tuple(major, minor, patch), std::make_tuple(1, 5, 0));
    // Made before the loose one is released, so the release concerns settings that are no longer
    // shared. It must leave the shared pointer alone and clear it only when the shared instance
    // itself goes.
    KZModelGeneralSettings* newest = settings();
    loose->release();
    EXPECT_EQ(KZModelGeneralSettings::sharedGeneralSettings(), newest);

    controller->clean();
    // No older instance takes over: the clean-up destroys the registered ones too, and the pointer
    // ends up null.
    EXPECT_EQ(KZModelGeneralSettings::sharedGeneralSettings(), nullptr);
    getDataVersion(major, minor, patch);
    // With no shared settings to ask, the registry falls back to version 2.0.0.
    EXPECT_EQ(std::make_tuple(major, minor, patch), std::make_tuple(2, 0, 0));
}

TEST_F(GeneralSettingsTest, MakingSettingsLeavesTheRegistrysDataVersionSourceAlone) {
    // Replaces the source set by the fixture. If making or reading settings installed their own,
    // the result below would be 3, 1, 4.
    setDataVersionSource([] { return std::optional<std::string>("7.7.7"); });
    settings()->initWithDictionary(record(key("_vzVersion", "3.1.4")));
    int major = 0, minor = 0, patch = 0;
    getDataVersion(major, minor, patch);
    EXPECT_EQ(std::make_tuple(major, minor, patch), std::make_tuple(7, 7, 7));
}

TEST_F(GeneralSettingsTest, EveryReadDropsTheSharedWorldSettings) {
    int purges = 0;
    // Installed before the settings are made, so the count of 2 also shows that making them does
    // not purge. The setter returns the former callback for putting back later.
    const auto saved = KZModelGeneralSettings::setWorldSettingsPurge([&purges] { ++purges; });
    KZModelGeneralSettings* read = settings();
    // Even a record without any settings counts as a read.
    read->initWithDictionary(record(""));
    read->initWithDictionary(record(key("jumpKey", "75")));
    EXPECT_EQ(purges, 2);
    // The callback refers to a local variable, so it must not stay installed after the test ends.
    KZModelGeneralSettings::setWorldSettingsPurge(saved);
}

}  // namespace

/*
 * Tests the character asset, the placed object that refers to one, and the general settings'
 * look-up of a game over delay. Characters are created fresh or filled from plist text and then
 * compared through their getters. A new purchase method has to be reported through
 * attributeChanged before the visible fields follow it. Links to other models are read in a
 * separate step from the attributes, and there a character turns older icon links into a component
 * it owns. For animations, sounds and effects the placed object asks its linked asset if that is a
 * character, and otherwise gives fixed answers.
 */
#include <gtest/gtest.h>

#include "model/KZModelGeneralSettings.h"
#include "model/classes/KZModelAssetCharacter.h"
#include "model/classes/KZModelAssetObstacle.h"
#include "model/classes/KZModelComponents.h"
#include "model/classes/KZModelObjectAssetCharacter.h"
#include "tests/model/classes/AssetFixture.h"

namespace {

class CharacterTest : public AssetFixture {
protected:
    KZModelAssetCharacter* character() { return create<KZModelAssetCharacter>("KZModelAssetCharacter"); }
    KZModelObjectAssetCharacter* placed(KZModelAsset* linked = nullptr) {
        auto* made = create<KZModelObjectAssetCharacter>("KZModelObjectAssetCharacter");
        made->setAsset(linked);
        return made;
    }
    KZModelAnimation* animation() { return create<KZModelAnimation>(KZModelAnimation::kClassName); }

    // The flags come in the order Price, Store Identifier, Ad Network, Web Link, which differs
    // from the order the character declares them in: there Web Link precedes Ad Network. The names
    // must exist, as the result of the lookup is used without a check.
    static std::vector<bool> monetizationVisibility(const KZModelAssetCharacter* made) {
        std::vector<bool> shown;
        for (const char* name : {"Price", "Store Identifier", "Ad Network", "Web Link"})
            shown.push_back(made->getAttributeByName(name)->isVisible());
        return shown;
    }
};

TEST_F(CharacterTest, AFreshCharacterIsFreeWithItsFieldsHidden) {
    KZModelAssetCharacter* made = character();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getClassName(), "KZModelAssetCharacter");
    EXPECT_EQ(made->getName(), "Untitled");
    EXPECT_EQ(attributeNames(made), (AttributeNames{"Name",
                                                    "Collision Shape",
                                                    "Default Animation",
                                                    "Animation",
                                                    "Shooting Animation",
                                                    "Bullet Animation",
                                                    "Jump Animation",
                                                    "Move Animation",
                                                    "Defeated Animation",
                                                    "Sound",
                                                    "Jump Sound",
                                                    "Shoot Sound",
                                                    "Defeated Sound",
                                                    "Ground Collision",
                                                    "Gameplay Effects",
                                                    "Cast Shadow",
                                                    "Auto Tilt",
                                                    "Game Over Effects",
                                                    "Game Over Delay",
                                                    "Camera Shake",
                                                    "Camera Flash",
                                                    "Fall Attribute",
                                                    "Monetization",
                                                    "Purchase Method",
                                                    "Price",
                                                    "Store Identifier",
                                                    "Web Link",
                                                    "Ad Network"}));
    EXPECT_EQ(made->getPurchaseMethod(), "kFree");
    EXPECT_EQ(made->getPrice(), 0);
    EXPECT_TRUE(made->isCastShadow());
    EXPECT_FALSE(made->isAutoTilt());
    EXPECT_EQ(made->getAdNetwork(), "kHeyzap");
    EXPECT_EQ(monetizationVisibility(made), (std::vector<bool>{false, false, false, false}));
    // Only the jump plays once.
    for (const char* name : {"Default Animation", "Shooting Animation", "Bullet Animation", "Jump Animation",
                             "Move Animation", "Defeated Animation"}) {
        auto* attribute = dynamic_cast<KZPAttributeAnimation*>(made->getAttributeByName(name));
        ASSERT_NE(attribute, nullptr) << name;
        EXPECT_EQ(attribute->isLooped(), std::string(name) != "Jump Animation") << name;
    }
    EXPECT_EQ(made->getSpriteContainer(), nullptr);
    EXPECT_TRUE(made->getComponents().empty());
}

TEST_F(CharacterTest, ThePurchaseMethodShowsTheOneFieldItNeeds) {
    const struct {
        const char* method;
        std::vector<bool> shown;  // Price, Store Identifier, Ad Network, Web Link
    } cases[] = {
        {"kInGameCurrency", {true, false, false, false}}, {"kInAppPurchase", {false, true, false, false}},
        {"kRewardedVideos", {false, false, true, false}}, {"kWebLink", {false, false, false, true}},
        {"kFree", {false, false, false, false}},
    };
    KZModelAssetCharacter* made = character();
    for (const auto& c : cases) {
        // From every method to every other.
        for (const auto& before : cases) {
            // The first two calls put the character into the earlier state, the next two make the
            // step under test. With five methods that is 25 steps, including from a method to
            // itself, so a field left showing by the earlier method would be noticed.
            made->getPurchaseMethodAttribute()->setValue(before.method);
            made->attributeChanged(made->getPurchaseMethodAttribute());
            made->getPurchaseMethodAttribute()->setValue(c.method);
            made->attributeChanged(made->getPurchaseMethodAttribute());
            EXPECT_EQ(monetizationVisibility(made), c.shown) << before.method << " -> " << c.method;
        }
    }
    // An unknown method and changes of other attributes leave them alone.
    made->getPurchaseMethodAttribute()->setValue("kInGameCurrency");
    // Price is showing after this. kBarter matches none of the known methods and must leave it
    // showing, not hide everything.
    made->attributeChanged(made->getPurchaseMethodAttribute());
    made->getPurchaseMethodAttribute()->setValue("kBarter");
    made->attributeChanged(made->getPurchaseMethodAttribute());
    // The method is set, but a change of Price is what gets reported, so the fields must not
    // follow: Price still shows and Web Link stays hidden. The reaction depends on which attribute
    // is passed in.
    made->getPurchaseMethodAttribute()->setValue("kWebLink");
    made->attributeChanged(made->getAttributeByName("Price"));
    EXPECT_EQ(monetizationVisibility(made), (std::vector<bool>{true, false, false, false}));
}

TEST_F(CharacterTest, EveryKeyReadsBackAsWritten) {
    // Two separate characters are passed, one for each side of the trip. Some keys are then looked
    // up in the written dictionary, because a key dropped by both writing and reading could
    // otherwise go unnoticed.
    engine::Dictionary* written = expectRoundTrip(character(), character());
    for (const char* name : {"Cast Shadow", "Game Over Delay", "Purchase Method", "Price", "Web Link", "Ad Network"})
        EXPECT_NE(written->dictionaryForKey(name), nullptr) << name;
    // The first object is linked to a character and the second is not, so the link itself has to
    // come through the data.
    expectRoundTrip(placed(character()), placed());
}

TEST_F(CharacterTest, OlderIconLinksBecomeAnIconComponent) {
    KZModelAnimation* regular = animation();
    KZModelAnimation* locked = animation();
    KZModel* sound = create<KZModelSound>(KZModelSound::kClassName);
    // An older link makes the component even if its id resolves to nothing (4000000) or to a
    // sound; the icon is then null. The sound alone is logged as a mismatch, since a missing id
    // has no class to be wrong. Unlocked Animation fills the regular icon and Locked Animation the
    // locked one.
    const struct {
        std::string links;
        bool component;
        KZModelAnimation* regular;
        KZModelAnimation* locked;
        bool mismatch;
    } cases[] = {
        {link("Unlocked Animation", regular->getId()), true, regular, nullptr, false},
        {link("Locked Animation", locked->getId()), true, nullptr, locked, false},
        {link("Unlocked Animation", regular->getId()) + link("Locked Animation", locked->getId()), true, regular,
         locked, false},
        {"", false, nullptr, nullptr, false},
        {link("Unlocked Animation", 4000000), true, nullptr, nullptr, false},
        // Only animations link.
        {link("Unlocked Animation", sound->getId()), true, nullptr, nullptr, true},
    };
    for (const auto& c : cases) {
        KZModelAssetCharacter* made = character();
        // The capture opens before the links are read and closes with the loop pass, so a message
        // is counted for its own case alone.
        engine::ScopedLogCapture log;
        made->initConnectionsWithDictionary(parse(c.links));
        const std::vector<KZModelComponent*> components = made->getComponents();
        ASSERT_EQ(components.size(), c.component ? 1u : 0u) << c.links;
        EXPECT_EQ(log.contains("[KZModelAssetCharacter] - object type id mismatch"), c.mismatch) << c.links;
        if (!c.component) continue;
        auto* icon = dynamic_cast<KZModelComponentCharacterIcon*>(components[0]);
        ASSERT_NE(icon, nullptr);
        // The component made on the way is a full model: the controller finds it by its id, and
        // the character that read the links owns it.
        EXPECT_EQ(controller->getModelById(icon->getId()), icon);
        EXPECT_EQ(icon->getOwner(), made);
        EXPECT_EQ(icon->getRegularIcon(), c.regular) << c.links;
        EXPECT_EQ(icon->getLockedIcon(), c.locked) << c.links;
        // Written back as the component, never as the older links.
        engine::Dictionary* connections = made->getConnectionsDictionary();
        EXPECT_EQ(connections->dictionaryForKey("Unlocked Animation"), nullptr);
        EXPECT_EQ(connections->dictionaryForKey("Locked Animation"), nullptr);
        ASSERT_NE(connections->arrayForKey("components"), nullptr);
        EXPECT_EQ(connections->arrayForKey("components")->count(), 1u);
    }
}

TEST_F(CharacterTest, ACloneOwnsClonesOfTheComponents) {
    KZModelAssetCharacter* made = character();
    made->getNameAttribute()->setValue("Hero");
    made->getPurchaseMethodAttribute()->setValue("kInGameCurrency");
    made->initConnectionsWithDictionary(parse(link("Unlocked Animation", animation()->getId())));
    ASSERT_EQ(made->getComponents().size(), 1u);

    auto* copy = dynamic_cast<KZModelAssetCharacter*>(made->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(controller->getModelById(copy->getId()), copy);
    EXPECT_EQ(copy->getName(), "Hero");
    EXPECT_EQ(copy->getPurchaseMethod(), "kInGameCurrency");
    ASSERT_EQ(copy->getComponents().size(), 1u);
    KZModelComponent* copied = copy->getComponents()[0];
    // The clone gets a component of its own. A component has a single owner, so a shared one could
    // not be right for both characters; the owners are checked on each side.
    EXPECT_NE(copied, made->getComponents()[0]);
    EXPECT_EQ(copied->getOwner(), copy);
    EXPECT_EQ(made->getComponents()[0]->getOwner(), made);
    // The controller lists exactly two characters, the original first, so cloning registers the
    // copy once and leaves no extra one behind.
    EXPECT_EQ(controller->getModelsOfClass("KZModelAssetCharacter"), (std::vector<KZModel*>{made, copy}));
}

TEST_F(CharacterTest, ThePlacedCharacterForwardsToItsCharacterOnly) {
    KZModelAssetCharacter* made = character();
    // Cast Shadow is on in a fresh character and is turned off here, Auto Tilt is off and is
    // turned on, so the answers below come from this text and not from starting values. The id is
    // the character's own.
    made->initWithDictionary(parse(key("id", std::to_string(made->getId())) + entry("Cast Shadow", key("value", "0")) +
                                   entry("Auto Tilt", key("value", "1")) + entry("Camera Shake", key("value", "0.5")) +
                                   entry("Camera Flash", key("value", "0.25")) +
                                   entry("Fall Attribute", key("value", "3"))));
    KZModelAnimation* jump = animation();
    dynamic_cast<KZPAttributeAnimation*>(made->getAttributeByName("Jump Animation"))->setValue(jump);
    auto* shoot = create<KZModelSound>(KZModelSound::kClassName);
    dynamic_cast<KZPAttributeSound*>(made->getAttributeByName("Shoot Sound"))->setValue(shoot);

    KZModelObjectAssetCharacter* linking = placed(made);
    EXPECT_FALSE(linking->isCastShadow());
    EXPECT_TRUE(linking->isAutoTilt());
    EXPECT_EQ(linking->getCameraShake(), 0.5f);
    EXPECT_EQ(linking->getCameraFlash(), 0.25f);
    EXPECT_EQ(linking->getFallAttribute(), 3);
    EXPECT_EQ(linking->getJumpAnimation(), jump);
    EXPECT_EQ(linking->getShootSound(), shoot);
    EXPECT_EQ(linking->getDefaultAnimation(), made->getDefaultAnimation());
    EXPECT_EQ(linking->getIdleSound(), nullptr);
    EXPECT_EQ(linking->getSize(), engine::Size(100, 100));

    // No character, or an asset of another kind: the unlinked answers.
    for (KZModelAsset* other : {static_cast<KZModelAsset*>(nullptr),
                                static_cast<KZModelAsset*>(create<KZModelAssetObstacle>("KZModelAssetObstacle"))}) {
        // The link is replaced while the object is in use: first by null, then by an obstacle,
        // which is an asset and can be linked but is no character. The answers must change at
        // once, with nothing kept from the earlier character.
        linking->setAsset(other);
        EXPECT_EQ(linking->getJumpAnimation(), nullptr);
        EXPECT_EQ(linking->getDefaultAnimation(), nullptr);
        EXPECT_EQ(linking->getShootSound(), nullptr);
        EXPECT_FALSE(linking->isCastShadow());
        EXPECT_FALSE(linking->isAutoTilt());
        EXPECT_EQ(linking->getCameraFlash(), 0);
        EXPECT_EQ(linking->getFallAttribute(), 0);
    }
}

TEST_F(CharacterTest, TheGameOverDelayIsTheSelectedCharactersLongerEffect) {
    auto* settings = create<KZModelGeneralSettings>("KZModelGeneralSettings");
    EXPECT_EQ(settings->getSelectedCharacterGameOverDelay(0), 1.0f);
    // The result is the larger of the two values: 0.5 and 2 give 2, 3 and 2 give 3, and 0 and 0
    // give 0. The last is a real answer and is not replaced by the fallback of 1.
    const struct {
        const char* flash;
        const char* delay;
    } characters[] = {{"0.5", "2"}, {"3", "2"}, {"0", "0"}};
    for (const auto& c : characters) {
        // Characters are selected by position, so the order of creation matters: the first one
        // made answers to index 0. The settings have already answered once without characters, so
        // that first answer must not be kept.
        KZModelAssetCharacter* made = character();
        read(made, entry("Camera Flash", key("value", c.flash)) + entry("Game Over Delay", key("value", c.delay)));
    }
    // Index 3 is one past the last of the three characters and -1 lies before the first; both fall
    // back to 1, the same answer as with no characters.
    const struct {
        int selected;
        float delay;
    } cases[] = {{0, 2}, {1, 3}, {2, 0}, {3, 1}, {-1, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(settings->getSelectedCharacterGameOverDelay(c.selected), c.delay) << c.selected;
}

}  // namespace

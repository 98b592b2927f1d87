/*
 * Declares a character's settings as grouped attributes, keeps the purchase fields in step with
 * the chosen method and turns older icon links into a component. The constructor creates each
 * attribute once and stores its pointer; the change hook and the getters work through those
 * pointers. Links between models are resolved in a step of their own, by asking the shared
 * controller for ids. Cloning uses the same controller to register the copy before anything is
 * copied into it.
 */
#include "model/classes/KZModelAssetCharacter.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>

#include "model/KZModelController.h"
#include "model/KZModelLinks.h"
#include "model/attributes/KZPAttributeAnimation.h"
#include "model/attributes/KZPAttributeBoolean.h"
#include "model/attributes/KZPAttributeEnum.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "model/attributes/KZPAttributeGroup.h"
#include "model/attributes/KZPAttributeSound.h"
#include "model/attributes/KZPAttributeString.h"
#include "model/classes/KZModelComponents.h"
#include "model/media/KZModelAnimation.h"

KZModelAssetCharacter::KZModelAssetCharacter(const std::string& name) : KZModelAsset(kClassName, name) {
    defaultAnimation = addAttribute<KZPAttributeAnimation>("Default Animation");
    // The group pointers stay local because they are needed only as the last argument of the
    // declarations that follow them.
    auto* animation = addAttribute<KZPAttributeGroup>("Animation");
    shootingAnimation = addAttribute<KZPAttributeAnimation>("Shooting Animation", 0, animation);
    bulletAnimation = addAttribute<KZPAttributeAnimation>("Bullet Animation", 0, animation);
    jumpAnimation = addAttribute<KZPAttributeAnimation>("Jump Animation", 0, animation);
    moveAnimation = addAttribute<KZPAttributeAnimation>("Move Animation", 0, animation);
    defeatedAnimation = addAttribute<KZPAttributeAnimation>("Defeated Animation", 0, animation);

    auto* sound = addAttribute<KZPAttributeGroup>("Sound");
    jumpSound = addAttribute<KZPAttributeSound>("Jump Sound", 0, sound);
    shootSound = addAttribute<KZPAttributeSound>("Shoot Sound", 0, sound);
    defeatedSound = addAttribute<KZPAttributeSound>("Defeated Sound", 0, sound);
    groundCollision = addAttribute<KZPAttributeSound>("Ground Collision", 0, sound);

    auto* gameplay = addAttribute<KZPAttributeGroup>("Gameplay Effects");
    castShadow = addAttribute<KZPAttributeBoolean>("Cast Shadow", 0, gameplay);
    castShadow->setDefaultValue(true);
    autoTilt = addAttribute<KZPAttributeBoolean>("Auto Tilt", 0, gameplay);
    autoTilt->setDefaultValue(false);

    auto* gameOver = addAttribute<KZPAttributeGroup>("Game Over Effects");
    gameOverDelay = addAttribute<KZPAttributeFloat>("Game Over Delay", 0, gameOver);
    cameraShake = addAttribute<KZPAttributeFloat>("Camera Shake", 0, gameOver);
    cameraFlash = addAttribute<KZPAttributeFloat>("Camera Flash", 0, gameOver);
    fallAttribute = addAttribute<KZPAttributeFloat>("Fall Attribute", 0, gameOver);

    auto* monetization = addAttribute<KZPAttributeGroup>("Monetization");
    purchaseMethod = addAttribute<KZPAttributeEnum>("Purchase Method", 0, monetization);
    // The label comes first, the key second. attributeChanged compares keys, so a key added or
    // renamed here must be changed in its kMethods list too, or choosing it leaves the visible
    // fields as they were.
    purchaseMethod->addItem("Free", "kFree");
    purchaseMethod->addItem("In Game Currency", "kInGameCurrency");
    purchaseMethod->addItem("In App Purchase", "kInAppPurchase");
    purchaseMethod->addItem("Rewarded Videos", "kRewardedVideos");
    purchaseMethod->addItem("Web Link", "kWebLink");
    // Hidden as "kFree" wants them.
    price = addAttribute<KZPAttributeFloat>("Price", 0, monetization);
    price->hide();
    storeIdentifier = addAttribute<KZPAttributeString>("Store Identifier", 0, monetization);
    storeIdentifier->hide();
    webLink = addAttribute<KZPAttributeString>("Web Link", 0, monetization);
    webLink->hide();
    adNetwork = addAttribute<KZPAttributeEnum>("Ad Network", 0, monetization);
    adNetwork->addItem("HeyZap", "kHeyzap");
    adNetwork->hide();

    // Only the jump is told not to loop; the five other animations keep the attribute's own
    // setting.
    jumpAnimation->setLooped(false);
}

void KZModelAssetCharacter::attributeChanged(KZPAttribute* attribute) {
    KZModelAsset::attributeChanged(attribute);
    // The base class has already seen the change; what follows concerns the purchase method alone,
    // and the four fields it switches do not lead back into it.
    if (attribute != purchaseMethod) return;
    const std::string method = purchaseMethod->getValue();
    static const char* const kMethods[] = {"kFree", "kInGameCurrency", "kInAppPurchase", "kRewardedVideos", "kWebLink"};
    // An unknown key leaves the fields as they are. Without this test it would fail all four
    // comparisons below and hide everything, just as "kFree" does.
    if (std::find(std::begin(kMethods), std::end(kMethods), method) == std::end(kMethods)) return;
    // Each field is set on every known change, so the one shown for the former method disappears.
    // "kInAppPurchase" shows the store identifier and hides price, ad network and web link;
    // "kFree" matches none of the four and hides them all.
    price->setVisible(method == "kInGameCurrency");
    storeIdentifier->setVisible(method == "kInAppPurchase");
    adNetwork->setVisible(method == "kRewardedVideos");
    webLink->setVisible(method == "kWebLink");
}

namespace {

// The animation id of an older icon link; none when the entry is missing or
// holds -1.
std::optional<unsigned> legacyIconId(const engine::PlistDictionary& dictionary, std::string_view key) {
    std::optional<unsigned> id = linkedModelId(dictionary.dictionaryForKey(key), "value");
    // Ids are unsigned, so the stored -1 arrives as the largest unsigned value and is compared in
    // that form. Clearing it here lets the caller treat "no icon" and "no entry" alike, instead of
    // looking the marker up as an id.
    if (id && *id == static_cast<unsigned>(-1)) id.reset();
    return id;
}

}  // namespace

void KZModelAssetCharacter::initConnectionsWithDictionary(const engine::PlistDictionary& dictionary) {
    KZModelAsset::initConnectionsWithDictionary(dictionary);
    const std::optional<unsigned> regular = legacyIconId(dictionary, "Unlocked Animation");
    const std::optional<unsigned> locked = legacyIconId(dictionary, "Locked Animation");
    // With neither link there is nothing to convert, and leaving here keeps an empty icon
    // component from being added to the character.
    if (!regular && !locked) return;
    KZModelController* controller = KZModelController::sharedModelController();
    // The controller creates models by class name, so the cast checks that the result really is an
    // icon component; if not, the old links are dropped and the character stays unchanged.
    auto* icon = dynamic_cast<KZModelComponentCharacterIcon*>(controller->createModel("KZModelComponentCharacterIcon"));
    if (!icon) return;
    // The two links are independent: with only a locked id, the regular icon stays as constructed.
    // "Selected Icon" stays so in either case, as the older links have no counterpart for it.
    if (regular) icon->setRegularIcon(controller->getModelById<KZModelAnimation>(*regular, kClassName));
    if (locked) icon->setLockedIcon(controller->getModelById<KZModelAnimation>(*locked, kClassName));
    addComponent(icon);
}

KZModel* KZModelAssetCharacter::clone() {
    auto* fresh = new KZModelAssetCharacter();
    // The obstacle and the component kinds leave this to finishClone; here the steps are spelled
    // out. The copy is appended because a character's position in the registry is its index in
    // saved progress, and the characters before it must keep theirs.
    KZModelController::sharedModelController()->addModel(fresh, KZModelController::kAppend);
    fresh->copyComponentsFrom(this);
    fresh->copyFrom(this);
    return fresh;
}

KZModelSpriteContainer* KZModelAssetCharacter::getSpriteContainer() const {
    return defaultAnimation->getSpriteContainer();
}

// These getters read the attribute at each call and cache nothing, so a later edit is seen by the
// next call.
KZModelAnimation* KZModelAssetCharacter::getDefaultAnimation() const { return defaultAnimation->getValue(); }
KZModelAnimation* KZModelAssetCharacter::getShootingAnimation() const { return shootingAnimation->getValue(); }
KZModelAnimation* KZModelAssetCharacter::getBulletAnimation() const { return bulletAnimation->getValue(); }
KZModelAnimation* KZModelAssetCharacter::getJumpAnimation() const { return jumpAnimation->getValue(); }
KZModelAnimation* KZModelAssetCharacter::getMoveAnimation() const { return moveAnimation->getValue(); }
KZModelAnimation* KZModelAssetCharacter::getDefeatedAnimation() const { return defeatedAnimation->getValue(); }
KZModelSound* KZModelAssetCharacter::getJumpSound() const { return jumpSound->getValue(); }
KZModelSound* KZModelAssetCharacter::getShootSound() const { return shootSound->getValue(); }
KZModelSound* KZModelAssetCharacter::getDefeatedSound() const { return defeatedSound->getValue(); }
KZModelSound* KZModelAssetCharacter::getGroundCollision() const { return groundCollision->getValue(); }
bool KZModelAssetCharacter::isCastShadow() const { return castShadow->getValue(); }
bool KZModelAssetCharacter::isAutoTilt() const { return autoTilt->getValue(); }
float KZModelAssetCharacter::getGameOverDelay() const { return gameOverDelay->getValue(); }
float KZModelAssetCharacter::getCameraShake() const { return cameraShake->getValue(); }
float KZModelAssetCharacter::getCameraFlash() const { return cameraFlash->getValue(); }
float KZModelAssetCharacter::getFallAttribute() const { return fallAttribute->getValue(); }
// Returns the key, such as "kInAppPurchase", and not the label "In App Purchase".
std::string KZModelAssetCharacter::getPurchaseMethod() const { return purchaseMethod->getValue(); }
// Neither this getter nor the three after it looks at the purchase method or at visibility; a
// caller checks getPurchaseMethod first to know which of them applies.
float KZModelAssetCharacter::getPrice() const { return price->getValue(); }
std::string KZModelAssetCharacter::getStoreIdentifier() const { return storeIdentifier->getValue(); }
std::string KZModelAssetCharacter::getWebLink() const { return webLink->getValue(); }
std::string KZModelAssetCharacter::getAdNetwork() const { return adNetwork->getValue(); }

#pragma once
// The thing the player steers, described once: its animations and sounds,
// gameplay and game-over effects, and how the player obtains it (free, for
// coins, by purchase, by rewarded videos or by a web link). The characters
// are the registry's models of this class in order; a character's position
// there is the index that saved progress uses.
#include <string>

#include "model/classes/KZModelAsset.h"

class KZModelAnimation;
class KZModelSound;
class KZPAttributeAnimation;
class KZPAttributeBoolean;
class KZPAttributeEnum;
class KZPAttributeFloat;
class KZPAttributeSound;
class KZPAttributeString;

class KZModelAssetCharacter : public KZModelAsset {
public:
    static constexpr const char* kClassName = "KZModelAssetCharacter";

    explicit KZModelAssetCharacter(const std::string& name = "Untitled");

    // A change of "Purchase Method" shows the one field that method needs.
    void attributeChanged(KZPAttribute* attribute) override;
    // Older files keep the icons as links of the character itself ("Unlocked
    // Animation", "Locked Animation", animations only); they become an icon
    // component. Nothing writes them.
    void initConnectionsWithDictionary(const engine::PlistDictionary& dictionary) override;
    // With clones of the components.
    KZModel* clone() override;
    // The container "Default Animation" was last built from in this run; null
    // for an animation read from the files.
    KZModelSpriteContainer* getSpriteContainer() const override;

    KZModelAnimation* getDefaultAnimation() const;
    KZModelAnimation* getShootingAnimation() const;
    KZModelAnimation* getBulletAnimation() const;
    KZModelAnimation* getJumpAnimation() const;
    KZModelAnimation* getMoveAnimation() const;
    KZModelAnimation* getDefeatedAnimation() const;
    KZModelSound* getJumpSound() const;
    KZModelSound* getShootSound() const;
    KZModelSound* getDefeatedSound() const;
    KZModelSound* getGroundCollision() const;
    bool isCastShadow() const;
    bool isAutoTilt() const;
    float getGameOverDelay() const;
    float getCameraShake() const;
    float getCameraFlash() const;
    float getFallAttribute() const;
    std::string getPurchaseMethod() const;
    float getPrice() const;
    std::string getStoreIdentifier() const;
    std::string getWebLink() const;
    std::string getAdNetwork() const;

    KZPAttributeEnum* getPurchaseMethodAttribute() const { return purchaseMethod; }

private:
    KZPAttributeAnimation* defaultAnimation;
    KZPAttributeAnimation* shootingAnimation;
    KZPAttributeAnimation* bulletAnimation;
    KZPAttributeAnimation* jumpAnimation;
    KZPAttributeAnimation* moveAnimation;
    KZPAttributeAnimation* defeatedAnimation;
    KZPAttributeSound* jumpSound;
    KZPAttributeSound* shootSound;
    KZPAttributeSound* defeatedSound;
    KZPAttributeSound* groundCollision;
    KZPAttributeBoolean* castShadow;
    KZPAttributeBoolean* autoTilt;
    KZPAttributeFloat* gameOverDelay;
    KZPAttributeFloat* cameraShake;
    KZPAttributeFloat* cameraFlash;
    KZPAttributeFloat* fallAttribute;
    KZPAttributeEnum* purchaseMethod;
    KZPAttributeFloat* price;
    KZPAttributeString* storeIdentifier;
    KZPAttributeString* webLink;
    KZPAttributeEnum* adNetwork;
};

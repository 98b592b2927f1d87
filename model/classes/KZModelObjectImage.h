#pragma once
// A placed picture on a screen: a linked image (sprite container), a time
// after which it fades out and whether it keeps its place relative to the
// visible screen edges.
#include <string>

#include "model/classes/KZModelObject.h"

class KZPAttributeBoolean;
class KZPAttributeFloat;
class KZPAttributeSprite;

class KZModelObjectImage : public KZModelObject {
public:
    explicit KZModelObjectImage(const std::string& className = "KZModelObjectImage");

    // Hands the model's animation time to the image.
    void update(float dt) override;
    KZModel* clone() override;
    // A new name lets the image refresh what it derives from it.
    void attributeChanged(KZPAttribute* attribute) override;
    KZModelSpriteContainer* getSpriteContainer() const override;

    KZPAttributeSprite* getImageAttribute() const { return image; }
    // Seconds; 0 never fades.
    float getAutohide() const;
    bool isStickToEdge() const;
    // Runs no value-changed hook.
    void setStickToEdge(bool value);

private:
    KZPAttributeSprite* image;
    KZPAttributeFloat* autohide;
    KZPAttributeBoolean* stickToEdge;
};

/*
 * Links a placed object to a sprite container and passes two things on to it: the object's
 * animation time in update and a change of name in attributeChanged. The link is optional, and
 * both methods do nothing without it.
 */
#include "model/classes/KZModelObjectImage.h"

#include "model/attributes/KZPAttributeBoolean.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "model/attributes/KZPAttributeSprite.h"
#include "model/attributes/KZPAttributeString.h"
#include "model/media/KZModelSpriteContainer.h"

KZModelObjectImage::KZModelObjectImage(const std::string& className) : KZModelObject(className, "Untitled") {
    image = addAttribute<KZPAttributeSprite>("Image");
    autohide = addAttribute<KZPAttributeFloat>("Autohide");
    autohide->setDefaultValue(0);
    stickToEdge = addAttribute<KZPAttributeBoolean>("Stick To Edge");
    stickToEdge->setDefaultValue(true);
}

void KZModelObjectImage::update(float /*dt*/) {
    // The container receives the model's current animation time, not a step, so a skipped or
    // repeated call adds no drift.
    if (KZModelSpriteContainer* container = image->getValue()) container->setTime(getAnimationTime());
}

KZModel* KZModelObjectImage::clone() { return finishClone(new KZModelObjectImage("KZModelObjectImage")); }

void KZModelObjectImage::attributeChanged(KZPAttribute* attribute) {
    KZModelSpriteContainer* container = image->getValue();
    // The container is told about its own Name attribute, not the object's; changes of other
    // attributes are not passed on.
    if (container && attribute == getNameAttribute())
        container->attributeChanged(container->getAttributeByName("Name"));
}

KZModelSpriteContainer* KZModelObjectImage::getSpriteContainer() const { return image->getValue(); }

float KZModelObjectImage::getAutohide() const { return autohide->getValue(); }

bool KZModelObjectImage::isStickToEdge() const { return stickToEdge->getValue(); }

void KZModelObjectImage::setStickToEdge(bool value) { stickToEdge->setValue(value, true); }

/*
 * Builds an object's placement as attributes under one "Transform" group and answers position,
 * scale, rotation and opacity queries from them. The full getters add the stored value and the
 * curve offset for a time and state, while the animated getters return the offset alone. The
 * drawing depth is a plain integer outside the attributes, so reading, writing and copying handle
 * it separately once the base class has done its part. Size comes from the virtual image hook, and
 * screen anchoring takes the full position and shifts it by the director's visible area.
 */
#include "model/classes/KZModelObject.h"

#include "model/KZModelGeneralSettings.h"
#include "model/attributes/KZPAttributeBoolean.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "model/attributes/KZPAttributeGroup.h"
#include "model/attributes/KZPAttributePoint.h"
#include "model/media/KZModelSpriteContainer.h"
#include "platform/base/Numbers.h"
#include "platform/graphics/Director.h"

KZModelObject::KZModelObject(const std::string& className, const std::string& name)
    : KZModelCompound(className, name) {
    // The group has to exist first, because the six attributes below take it as their parent.
    auto* transform = addAttribute<KZPAttributeGroup>("Transform");
    position = addAttribute<KZPAttributePoint>("Position", 0, transform);
    rotation = addAttribute<KZPAttributeFloat>("Rotation", 0, transform);
    scale = addAttribute<KZPAttributePoint>("Scale", 0, transform);
    hidden = addAttribute<KZPAttributeBoolean>("Hidden", 0, transform);
    hidden->hide();
    hidden->setDefaultValue(false);
    locked = addAttribute<KZPAttributeBoolean>("Locked", 0, transform);
    locked->hide();
    locked->setDefaultValue(false);
    // Scale and opacity rest at 1 because the getters add the curve to the stored value: a stored
    // 1 with a curve value of 0.5 reads 1.5, and with 0 it stays 1.
    scale->setDefaultValue({1, 1});
    opacity = addAttribute<KZPAttributeFloat>("Opacity", 0, transform);
    opacity->setDefaultValue(1);
}

void KZModelObject::initWithDictionary(const engine::PlistDictionary& dictionary) {
    KZModelCompound::initWithDictionary(dictionary);
    // A dictionary that tests false leaves the depth as it was; one that tests true overwrites it
    // even when the key is absent.
    if (dictionary) zDepth = engine::parseInt(dictionary.valueForKey("zDepth"));
}

engine::Dictionary* KZModelObject::getDictionary() {
    engine::Dictionary* dictionary = KZModelCompound::getDictionary();
    // Written as decimal text, for example "-3", under the key that initWithDictionary parses, so
    // both must change together.
    dictionary->setString(engine::formatString("%d", zDepth), "zDepth");
    return dictionary;
}

// The class is fixed here, so a derived kind that does not override this is cloned as a plain
// object.
KZModel* KZModelObject::clone() { return finishClone(new KZModelObject("KZModelObject", "Untitled")); }

void KZModelObject::copyFrom(const KZModel* other) {
    KZModelCompound::copyFrom(other);
    // The cast gives null for a model that is not a placed object, and the depth then keeps its
    // value.
    if (const auto* source = dynamic_cast<const KZModelObject*>(other)) zDepth = source->zDepth;
}

void KZModelObject::setPosition(const engine::Point& point) { position->setValue(point); }

void KZModelObject::addPositionAnimationKey(const engine::Point& point, float time, int state) {
    position->addAnimationKey(point, time, state);
}

engine::Point KZModelObject::getPosition(float time, int state) const {
    // A stored (100, 50) with a curve value of (10, -5) reads (110, 45).
    return position->getValue() + position->getAnimatedValue(time, state);
}

engine::Point KZModelObject::getAnimatedPosition(float time, int state) const {
    return position->getAnimatedValue(time, state);
}

void KZModelObject::setScale(const engine::Point& point) { scale->setValue(point); }

void KZModelObject::addScaleAnimationKey(const engine::Point& point, float time, int state) {
    scale->addAnimationKey(point, time, state);
}

engine::Point KZModelObject::getScale(float time, int state) const {
    return scale->getValue() + scale->getAnimatedValue(time, state);
}

engine::Point KZModelObject::getAnimatedScale(float time, int state) const {
    return scale->getAnimatedValue(time, state);
}

void KZModelObject::setRotation(float value) { rotation->setValue(value); }

void KZModelObject::addRotationAnimationKey(float value, float time, int state) {
    rotation->addAnimationKey(value, time, state);
}

float KZModelObject::getRotation(float time, int state) const {
    return rotation->getValue() + rotation->getAnimatedValue(time, state);
}

float KZModelObject::getAnimatedRotation(float time, int state) const {
    return rotation->getAnimatedValue(time, state);
}

float KZModelObject::getOpacity(float time, int state) const {
    return opacity->getValue() + opacity->getAnimatedValue(time, state);
}

// With state fixed at 0, this can differ from the offset inside getOpacity when that is asked for
// another state.
float KZModelObject::getAnimatedOpacity(float time) const { return opacity->getAnimatedValue(time, 0); }

engine::Size KZModelObject::getSize() const {
    // The getter is virtual, so a kind that supplies an image changes the size without overriding
    // this method.
    const KZModelSpriteContainer* container = getSpriteContainer();
    return container ? container->getCurrentFrameSourceSize() : engine::Size(100, 100);
}

namespace {

// Keeps the distance to the far edge above 70 % of the design length, moves
// with the visible origin below 30 %, stays in between.
double anchored(double coordinate, double design, double visible, double origin) {
    // With a design width of 640, a visible width of 768 and origin 0, x = 600 is past 448 and
    // gives 768 - 40 = 728. With origin 20, x = 100 is under 192 and gives 120, while x = 300
    // stays 300.
    if (coordinate > 0.7 * design) return visible + origin - (design - coordinate);
    if (coordinate < 0.3 * design) return coordinate + origin;
    return coordinate;
}

}  // namespace

engine::Point KZModelObject::getScreenAnchoredPosition(float time, int state) const {
    const engine::Point p = getPosition(time, state);
    const engine::Director* director = engine::Director::sharedDirector();
    const engine::Size visible = director->getVisibleSize();
    const engine::Point origin = director->getVisibleOrigin();
    // Without general settings the game is portrait, as their defaults say.
    const KZModelGeneralSettings* settings = KZModelGeneralSettings::sharedGeneralSettings();
    // Orientation 0 means landscape and swaps the design sides to 1136 by 640. The null test comes
    // first, so missing settings are not dereferenced.
    const bool landscape = settings && settings->getOrientation() == 0;
    const double designWidth = landscape ? 1136 : 640;
    const double designHeight = landscape ? 640 : 1136;
    // Each axis is anchored on its own, so an object may keep its distance to the far edge on x
    // while it follows the origin on y.
    return {static_cast<float>(anchored(p.x, designWidth, visible.width, origin.x)),
            static_cast<float>(anchored(p.y, designHeight, visible.height, origin.y))};
}

// The attribute's random value is returned alone; no curve offset is added.
engine::Point KZModelObject::getRandomPosition() const { return position->getRandomValue(); }

float KZModelObject::getRandomRotation() const { return rotation->getRandomValue(); }

void KZModelObject::setOpacity(float value) { opacity->setValue(value); }

bool KZModelObject::isHidden() const { return hidden->getValue(); }

bool KZModelObject::isLocked() const { return locked->getValue(); }

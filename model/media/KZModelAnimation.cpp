/*
 * Keeps a depth-sorted list of object models and passes updates, cloning and removal on to them.
 * Loading takes two passes: the plain values are read first, and the children are looked up by id
 * in the shared controller later, when the connections are read. Each path that adds children
 * sorts afterwards, so an index given to getFrame follows drawing depth and not the order of
 * insertion.
 */
#include "model/media/KZModelAnimation.h"

#include "model/KZHelpers.h"
#include "model/KZModelController.h"
#include "model/KZModelLinks.h"
#include "model/attributes/KZPAttributeValues.h"
#include "platform/base/Numbers.h"

KZModelAnimation::KZModelAnimation() : KZModel(kClassName, std::string()) {}

void KZModelAnimation::update(float dt) {
    // Runs over a snapshot, so a child that changes the list during its update cannot invalidate
    // the loop.
    for (KZModelObject* child : children.snapshot()) child->update(dt);
}

void KZModelAnimation::initWithDictionary(const engine::PlistDictionary& dictionary) {
    KZModel::initWithDictionary(dictionary);
    if (!dictionary) return;
    duration = engine::parseFloat(dictionary.valueForKey("duration"));
    animationSpeed = engine::parseFloat(dictionary.valueForKey("animationSpeed"));
    // Reset before the read, so that an earlier false does not survive when the reader leaves the
    // value alone.
    looped = true;
    kzattributes::readBool(dictionary, "looped", looped);
}

engine::Dictionary* KZModelAnimation::getDictionary() {
    engine::Dictionary* dictionary = KZModel::getDictionary();
    dictionary->setString(engine::formatString("%f", duration), "duration");
    dictionary->setString(engine::formatString("%f", animationSpeed), "animationSpeed");
    dictionary->setString(engine::formatString("%d", looped ? 1 : 0), "looped");
    return dictionary;
}

engine::Dictionary* KZModelAnimation::getConnectionsDictionary() {
    engine::Dictionary* dictionary = KZModel::getConnectionsDictionary();
    dictionary->setObject(modelIdArray(children, KZIdForm::signedText), "children");
    return dictionary;
}

void KZModelAnimation::initConnectionsWithDictionary(const engine::PlistDictionary& dictionary) {
    KZModel::initConnectionsWithDictionary(dictionary);
    if (!dictionary || !dictionary.arrayForKey("children")) return;
    KZModelController* controller = KZModelController::sharedModelController();
    for (unsigned id : linkedModelIds(dictionary, "children"))
        children.append(controller->getModelById<KZModelObject>(id, "KZModelAnimation"));
    sortChildren();
}

KZModel* KZModelAnimation::clone() {
    auto* copy = static_cast<KZModelAnimation*>(finishClone(new KZModelAnimation()));
    copy->looped = looped;
    copy->animationSpeed = animationSpeed;
    copy->duration = duration;
    // The children are cloned too, so moving or removing a frame of the copy leaves this
    // animation's frames as they are.
    for (KZModelObject* child : children) copy->children.append(static_cast<KZModelObject*>(child->clone()));
    copy->sortChildren();
    return copy;
}

void KZModelAnimation::remove() {
    // The children go first, while this model still lists them.
    for (KZModelObject* child : children.snapshot()) child->remove();
    KZModel::remove();
}

void KZModelAnimation::addFrame(KZModelObject* child) {
    children.append(child);
    sortChildren();
}

KZModelObject* KZModelAnimation::getFrame(int index) const {
    // The range test comes before the cast to size_t, which would turn a negative index into a
    // huge one.
    return index >= 0 && index < getFrameCount() ? children[static_cast<std::size_t>(index)] : nullptr;
}

void KZModelAnimation::removeAllFrames() {
    for (KZModelObject* child : children.snapshot()) child->remove();
    children.clear();
}

void KZModelAnimation::sortChildren() { children.stableSort(compareZDepth); }

/*
 * Declares a model with speed, torque and button attributes that also points at two other models.
 * Those two links are not attributes: they are saved as ids in the connections dictionary and
 * resolved through the shared registry on reading, so the linked models must be registered before
 * their connections are read.
 */
#include "model/KZModelLinker.h"

#include "model/KZModelLinks.h"

#include "model/KZModelController.h"
#include "model/attributes/KZPAttributeBoolean.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "platform/base/Numbers.h"

KZModelLinker::KZModelLinker() : KZModel("KZModelLinker", std::string()) {
    addAttribute<KZPAttributeFloat>("Speed")->setDefaultValue(0);
    addAttribute<KZPAttributeFloat>("Torque")->setDefaultValue(200);
    // Kept in a field because isButtonActivated reads it directly; the other two attributes are
    // reached only through the attribute list.
    buttonActivated = addAttribute<KZPAttributeBoolean>("Button Activated");
    buttonActivated->setDefaultValue(false);
}

bool KZModelLinker::isButtonActivated() const { return buttonActivated->getValue(); }

namespace {

// A missing or non-positive id leaves the link as it was.
void readObject(const engine::PlistDictionary& dictionary, KZLinkedModel<KZModel>& object, const char* key) {
    const int id = engine::parseInt(dictionary.valueForKey(key));
    if (id > 0) object.set(KZModelController::sharedModelController()->getModelById(static_cast<unsigned>(id)));
}

}  // namespace

engine::Dictionary* KZModelLinker::getConnectionsDictionary() {
    engine::Dictionary* dictionary = KZModel::getConnectionsDictionary();
    putLinkedModelId(dictionary, "objectA", getObjectA(), KZIdForm::signedText);
    putLinkedModelId(dictionary, "objectB", getObjectB(), KZIdForm::signedText);
    return dictionary;
}

void KZModelLinker::initConnectionsWithDictionary(const engine::PlistDictionary& dictionary) {
    if (!dictionary) return;
    readObject(dictionary, objectA, "objectA");
    readObject(dictionary, objectB, "objectB");
}

// The links are fields of this class, so they are assigned here by hand before finishClone
// completes the copy.
KZModel* KZModelLinker::clone() {
    auto* copy = new KZModelLinker();
    copy->objectA = objectA;
    copy->objectB = objectB;
    return finishClone(copy);
}

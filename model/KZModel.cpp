#include "model/KZModel.h"

#include <algorithm>
#include <cassert>

#include "model/KZModelController.h"
#include "model/attributes/KZPAttributeGroup.h"
#include "model/attributes/KZPAttributeString.h"
#include "platform/base/Numbers.h"

KZModel::KZModel(const std::string& className_, const std::string& name)
    : className(className_),
      attributes(engine::Array::create()),
      id(KZModelController::sharedModelController()->nextModelId()) {
    attributes->retain();
    nameAttribute = static_cast<KZPAttributeString*>(KZPAttribute::createWithType(this, KZPAttributeString::kType, 0));
    nameAttribute->setName("Name");
    attributes->addObject(nameAttribute);
    nameAttribute->setValue(name);
}

KZModel::~KZModel() {
    // The registry keeps plain pointers to its models: one it still lists
    // must not go (remove it first, or let clean release it).
    assert(!KZModelController::isHeldByRegistry(this));
    attributes->release();
}

void KZModel::update(float dt) {
    for (engine::Ref* attribute : *attributes) static_cast<KZPAttribute*>(attribute)->update(dt);
}

void KZModel::initWithDictionary(const engine::PlistDictionary& dictionary) {
    if (!dictionary) return;
    const unsigned stored = dictionary.stringObjectForKey("id").uintValue();
    KZModelController* controller = KZModelController::sharedModelController();
    // A model made later must not take an id that a file already uses.
    controller->reserveModelId(stored);
    if (stored != id) {
        const unsigned oldId = id;
        id = stored;
        controller->changeModelId(this, oldId);
    }
    for (unsigned i = attributes->count(); i-- > 0;) {
        auto* attribute = static_cast<KZPAttribute*>(attributes->objectAtIndex(i));
        if (const engine::PlistDictionary entry = dictionary.dictionaryForKey(attribute->getName()))
            attribute->initWithDictionary(entry);
    }
}

void KZModel::initConnectionsWithDictionary(const engine::PlistDictionary& dictionary) {
    if (!dictionary) return;
    for (unsigned i = attributes->count(); i-- > 0;) {
        auto* attribute = static_cast<KZPAttribute*>(attributes->objectAtIndex(i));
        if (const engine::PlistDictionary entry = dictionary.dictionaryForKey(attribute->getName()))
            attribute->initConnectionsWithDictionary(entry);
    }
}

namespace {

// Puts each attribute's sub-dictionary under its name when it holds a key; a
// later attribute of the same name replaces an earlier one's entry.
template <class Writer>
void writeAttributeEntries(engine::Dictionary* target, const engine::Array* attributes, Writer writer) {
    for (engine::Ref* item : *attributes) {
        auto* attribute = static_cast<KZPAttribute*>(item);
        engine::Dictionary* entry = writer(attribute);
        if (entry && entry->count() > 0) target->setObject(entry, attribute->getName());
    }
}

}  // namespace

engine::Dictionary* KZModel::getDictionary() {
    engine::Dictionary* dictionary = engine::Dictionary::create();
    dictionary->setString(engine::formatString("%u", id), "id");
    dictionary->setString(className, "className");
    writeAttributeEntries(dictionary, attributes, [](KZPAttribute* attribute) { return attribute->getDictionary(); });
    return dictionary;
}

engine::Dictionary* KZModel::getConnectionsDictionary() {
    engine::Dictionary* dictionary = engine::Dictionary::create();
    dictionary->setString(engine::formatString("%u", id), "id");
    writeAttributeEntries(dictionary, attributes,
                          [](KZPAttribute* attribute) { return attribute->getConnectionsDictionary(); });
    return dictionary;
}

void KZModel::remove() {
    KZModelController::sharedModelController()->removeModel(this);
    for (engine::Ref* attribute : *attributes) static_cast<KZPAttribute*>(attribute)->detach();
}

KZModel* KZModel::clone() { return finishClone(new KZModel(className, std::string())); }

KZModel* KZModel::finishClone(KZModel* fresh) {
    KZModelController::sharedModelController()->addModel(fresh, KZModelController::kAppend);
    fresh->copyFrom(this);
    return fresh;
}

void KZModel::copyFrom(const KZModel* other) {
    if (!other) return;
    // Models of one class have corresponding lists; never read past the
    // shorter one.
    const unsigned count = std::min(attributes->count(), other->attributes->count());
    for (unsigned i = 0; i < count; ++i)
        static_cast<KZPAttribute*>(attributes->objectAtIndex(i))
            ->copyFrom(static_cast<const KZPAttribute*>(other->attributes->objectAtIndex(i)));
}

KZPAttribute* KZModel::addAttribute(const std::string& name, int type, int flags, KZPAttributeGroup* group, int kind) {
    KZPAttribute* attribute = KZPAttribute::createWithType(this, type, flags);
    if (!attribute) return nullptr;
    attribute->setName(name);
    attribute->setKind(kind);
    attributes->addObject(attribute);
    if (group) group->addChild(attribute);
    return attribute;
}

KZPAttribute* KZModel::getAttributeAtIndex(int index) const {
    if (index < 0 || index >= getAttributesCount()) return nullptr;
    return static_cast<KZPAttribute*>(attributes->objectAtIndex(static_cast<unsigned>(index)));
}

KZPAttribute* KZModel::getAttributeByName(std::string_view name) const {
    for (engine::Ref* item : *attributes) {
        auto* attribute = static_cast<KZPAttribute*>(item);
        if (attribute->getName() == name) return attribute;
    }
    return nullptr;
}

void KZModel::moveAttribute(KZPAttribute* attribute, int index) {
    if (!attribute || !attributes->containsObject(attribute)) return;
    attribute->retain();  // the list may hold the only reference
    attributes->removeObject(attribute);
    attributes->insertObject(attribute, index < 0 ? engine::Array::npos : static_cast<unsigned>(index));
    attribute->release();
}

std::string KZModel::getName() const { return nameAttribute->getValue(); }

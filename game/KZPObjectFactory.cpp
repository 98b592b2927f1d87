#include "game/KZPObjectFactory.h"

#include "game/KZPObjectAsset.h"
#include "model/classes/KZModelObject.h"

KZPObjectFactory::Table& KZPObjectFactory::table() {
    static Table entries = [] {
        Table filled;
        registerObjectClasses(filled);
        return filled;
    }();
    return entries;
}

KZPObject* KZPObjectFactory::createObject(KZModel* model) {
    if (!model) return nullptr;
    const Table& entries = table();
    const auto entry = entries.find(model->getClassName());
    if (entry == entries.end()) return nullptr;
    return engine::autoreleased(entry->second(model));
}

KZPObjectFactory::Maker KZPObjectFactory::setMaker(const std::string& className, Maker maker) {
    Table& entries = table();
    Maker previous;
    const auto entry = entries.find(className);
    if (entry != entries.end()) {
        previous = std::move(entry->second);
        entries.erase(entry);
    }
    if (maker) entries.emplace(className, std::move(maker));
    return previous;
}

engine::Node* KZPObjectFactory::createAnimationChild(KZModelObject* model, bool propagateSpawners) {
    KZPObject* object = createObject(model);
    if (!object) return nullptr;
    if (propagateSpawners) object->setSpawner(model->hasSpawner());
    if (auto* asset = dynamic_cast<KZPObjectAsset*>(object); asset && asset->hasType(kObjectTypePowerup))
        asset->setFollowParent(true);
    return object;
}

// The runtime object of each kind of placed model, by its exact class name
// (a subclass of a model class has an entry of its own or none). A kind adds
// its line here with its runtime class; a placed model of a class without a
// line makes no object.
#include "game/KZPObjectAssetCharacter.h"
#include "game/KZPObjectAssetUnit.h"
#include "game/KZPObjectFactory.h"

void KZPObjectFactory::registerObjectClasses(Table& table) {
    table.emplace("KZModelObjectAssetCharacter", &KZPObjectAssetCharacter::createForPlacement);
    table.emplace("KZModelObjectAssetUnit", &KZPObjectAssetUnit::make);
}

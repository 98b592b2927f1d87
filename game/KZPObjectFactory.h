#pragma once
// Runtime objects by the exact class name of their placed model: one table,
// filled by registerObjectClasses (KZPObjectClasses.cpp) on first use, so
// that each kind of object is one entry there.
#include <functional>
#include <string>
#include <unordered_map>

class KZModel;
class KZModelObject;
class KZModelObjectAsset;
class KZPObject;
namespace engine {
class Node;
}

class KZPObjectFactory {
public:
    // Returns a new object with its one reference, or null when the model
    // gives none (a kind's own rules may refuse).
    using Maker = std::function<KZPObject*(KZModel* model)>;

    // Autoreleased; null for a null model or a class without an entry.
    static KZPObject* createObject(KZModel* model);
    // Replaces the entry of the class (an empty maker removes it) and
    // returns the one it replaced, so that tests can put it back.
    static Maker setMaker(const std::string& className, Maker maker);

    // An asset model's object inside an animation (the animation objects'
    // child maker, which the layers' wiring installs): the factory's object,
    // taking its model's spawner setting when asked; powerups follow their
    // parent. While the navigator's game screen is a game field, the object
    // takes its game layer and a body in its world.
    static engine::Node* createAnimationChild(KZModelObject* model, bool propagateSpawners);

    // The model a placed character is built from. With a selected character
    // among the character assets: a new object model of that asset at the
    // placement, unregistered and autoreleased, so that the object made
    // from it owns it; beyond them, the placed model itself. Null when the
    // outline it would take gives no body.
    static KZModelObjectAsset* characterModelFor(KZModelObjectAsset* placed);

private:
    using Table = std::unordered_map<std::string, Maker>;
    static Table& table();
    static void registerObjectClasses(Table& table);
};

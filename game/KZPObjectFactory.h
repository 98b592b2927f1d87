#pragma once
// Runtime objects by the exact class name of their placed model: one table,
// filled by registerObjectClasses (KZPObjectClasses.cpp) on first use, so
// that each kind of object is one entry there.
#include <functional>
#include <string>
#include <unordered_map>

class KZModel;
class KZPObject;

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

private:
    using Table = std::unordered_map<std::string, Maker>;
    static Table& table();
    static void registerObjectClasses(Table& table);
};

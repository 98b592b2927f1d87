#pragma once
// Base of every authored thing: an id, a class name, a name and an ordered
// list of typed attributes, read from and written to two property-list
// dictionaries (attributes and connections). The registry
// (KZModelController) owns every registered model.
#include <string>
#include <string_view>
#include <vector>

#include "model/attributes/KZPAttribute.h"
#include "platform/base/Containers.h"

class KZPAttributeGroup;
class KZPAttributeString;

class KZModel : public engine::Ref {
public:
    // Takes the next id of the registry's counter and declares "Name".
    KZModel(const std::string& className, const std::string& name);
    ~KZModel() override;

    void update(float dt) override;
    // Takes "id", then gives each attribute its sub-dictionary, last first.
    virtual void initWithDictionary(const engine::PlistDictionary& dictionary);
    // Autoreleased.
    virtual engine::Dictionary* getDictionary();
    virtual engine::Dictionary* getConnectionsDictionary();
    virtual void initConnectionsWithDictionary(const engine::PlistDictionary& dictionary);
    virtual void setDisabled(bool value) { disabled = value; }
    // Unregisters the model and detaches its attributes; does not release.
    virtual void remove();
    // A registered copy with a new id. Concrete classes override it to make
    // their own class (see finishClone).
    virtual KZModel* clone();
    // Attribute i copies from other's attribute i.
    virtual void copyFrom(const KZModel* other);
    virtual void attributeChanged(KZPAttribute* /*attribute*/) {}
    virtual void attributeNotifyA(KZPAttribute* /*attribute*/) {}
    virtual void attributeNotifyB(KZPAttribute* /*attribute*/) {}

    // Null (nothing appended) when the type code makes no attribute.
    KZPAttribute* addAttribute(std::string_view name, int type, int flags = 0, KZPAttributeGroup* group = nullptr,
                               int kind = 0);
    // The same for a typed attribute class with a kType code.
    template <class T>
    T* addAttribute(std::string_view name, int flags = 0, KZPAttributeGroup* group = nullptr, int kind = 0) {
        // The factory makes exactly the class of a type code.
        return static_cast<T*>(addAttribute(name, T::kType, flags, group, kind));
    }

    KZPAttribute* getAttributeAtIndex(int index) const;
    int getAttributesCount() const { return static_cast<int>(attributes.size()); }
    // engine::Array::npos when the model does not hold it.
    unsigned indexOfAttribute(const KZPAttribute* attribute) const;
    // Exact, case-sensitive name; the first in list order.
    KZPAttribute* getAttributeByName(std::string_view name) const;
    void moveAttribute(KZPAttribute* attribute, int index);

    unsigned getId() const { return id; }
    const std::string& getClassName() const { return *className; }
    bool hasClassName(std::string_view name) const { return *className == name; }
    std::string getName() const;
    KZPAttributeString* getNameAttribute() const { return nameAttribute; }
    bool isDisabled() const { return disabled; }
    float getAnimationTime() const { return animationTime; }
    void setAnimationTime(float seconds) { animationTime = seconds; }

    // The class's table of attribute names that the list matched last
    // (KZModel.cpp); forgotten whenever the list or a name in it changes.
    struct NameTableMatch {
        const void* table = nullptr;
        unsigned builds = 0;
    };
    void attributeRenamed() { nameTableMatch.table = nullptr; }

protected:
    // Registers a freshly made model of this class and copies this model
    // into it: the body of every clone override.
    KZModel* finishClone(KZModel* fresh);

private:
    // What the models of one class share (KZModel.cpp).
    struct ClassShared;

    KZPAttributeString* nameAttribute;
    const std::string* className;  // sharedText
    ClassShared* classShared;
    std::vector<KZPAttribute*> attributes;  // retained
    unsigned id;
    NameTableMatch nameTableMatch;
    float animationTime = 0;
    bool disabled = false;
};

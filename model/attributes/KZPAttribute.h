#pragma once
// Base of the typed, named values that every model declares. An attribute
// reads and writes one sub-dictionary of its model's attributes dictionary
// and, for link types, one of its connections dictionary. The factory
// (createWithType) maps the file type codes to the typed classes.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/KZAnimationCurve.h"
#include "platform/base/Containers.h"
#include "platform/base/PropertyListView.h"

class KZModel;

// Per-state curves of an animated value; the attribute owns them. An entry
// may hold no curve (a lookup left it); writers skip such entries.
using KZAnimationCurveMap = std::map<int, std::unique_ptr<KZAnimationCurve>>;

class KZPAttribute : public engine::Ref {
public:
    // Type codes of the model files.
    enum Type {
        kTypeFloat = 0,
        kTypePoint = 1,
        kTypeSprite = 2,
        kTypeAction = 5,
        kTypeString = 6,
        kTypeEnum = 7,
        kTypeShape = 8,
        kTypeAnimation = 9,
        kTypePath = 10,
        kTypeAsset = 11,
        kTypeGroup = 12,
        kTypeColor = 13,
        kTypeBoolean = 14,
        kTypeSound = 15,
        kTypeKey = 16,
        kTypeGradient = 17,
        kTypeParticlesEmitters = 18,
    };

    // A new autoreleased attribute of the class of the type code; null for a
    // code that has no class. Defined in KZPAttributeFactory.cpp.
    static KZPAttribute* createWithType(KZModel* owner, int type, int flags);
    // The same, holding the caller's reference instead of autoreleased: a
    // model makes its attributes by the hundred thousand while loading.
    static KZPAttribute* newWithType(KZModel* owner, int type, int flags);

    void update(float dt) override;
    // Reads "visible"; typed readers call this first.
    virtual void initWithDictionary(const engine::PlistDictionary& dictionary);
    virtual void initConnectionsWithDictionary(const engine::PlistDictionary& dictionary);
    // Autoreleased; holds "visible" when the attribute is enabled and hidden.
    virtual engine::Dictionary* getDictionary();
    // Autoreleased empty dictionary when enabled, null when disabled.
    virtual engine::Dictionary* getConnectionsDictionary();
    // The owner model is being removed.
    virtual void detach();
    virtual void valueChanged();
    virtual void notifyOwnerA();
    virtual void notifyOwnerB();
    // Flags, visible, enabled and type code; name, owner and kind stay.
    virtual void copyFrom(const KZPAttribute* other);
    virtual void show();
    virtual void hide();
    virtual void logValue();
    virtual std::vector<int> getAnimationKeyFrames(int state);
    // The state's curves, still owned by the attribute.
    virtual std::vector<KZAnimationCurve*> getAnimationCurves(int state);
    // Takes ownership of the curves; the base discards them.
    virtual void setAnimationCurves(std::vector<std::unique_ptr<KZAnimationCurve>> curves, int state);

    KZModel* getModel() const { return owner; }
    const std::string& getName() const { return *name; }
    void setName(std::string_view value);
    void setLabel(const std::string& /*editorLabel*/) {}
    int getType() const { return type; }
    int getKind() const { return kind; }
    void setKind(int value) { kind = value; }
    int getFlags() const { return flags; }
    void setFlags(int value) { flags = value; }
    bool isVisible() const { return visible; }
    void setVisible(bool value) { visible = value; }
    bool isEnabled() const { return enabled; }
    void setEnabled(bool value) { enabled = value; }

protected:
    KZPAttribute(KZModel* owner, int type, int flags);

private:
    friend class KZModel;  // names its attributes from the names of the class
    // A text that sharedText gave.
    void setSharedName(const std::string& shared);

    KZModel* owner;  // not owned; the owner's attribute list keeps this alive
    const std::string* name;  // sharedText: every model of a class repeats the names
    bool visible = true;
    int kind = 0;
    int type;
    int flags;
    bool enabled = true;
};

// Reads an "animations" list (elements of "state" and "animation"); elements
// that are not dictionaries or hold no "animation" dictionary are skipped.
KZAnimationCurveMap readAnimationCurves(const engine::PlistArray& list);
// Autoreleased list in ascending state order.
engine::Array* writeAnimationCurves(const KZAnimationCurveMap& curves);
KZAnimationCurveMap cloneAnimationCurves(const KZAnimationCurveMap& curves);

// Copies every entry of source into target; returns target, or null when
// either is null.
engine::Dictionary* mergeDictionaries(engine::Dictionary* target, const engine::Dictionary* source);

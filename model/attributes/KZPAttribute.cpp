/*
 * Supplies the default behaviour of attributes and the helpers that read, write and clone their
 * per-state animation curves. Typed attributes override the virtual methods; many defaults here do
 * nothing or return an empty result. Names are pointers to shared texts, and renames and
 * notifications are passed on to the owner model when there is one. Dictionaries hold only what
 * differs from the default, so reading treats an absent entry as that default.
 */
#include "model/attributes/KZPAttribute.h"

#include <cstdint>

#include "model/KZHelpers.h"
#include "model/KZModel.h"
#include "platform/base/Numbers.h"

KZPAttribute::KZPAttribute(KZModel* owner_, int type_, int flags_)
    : owner(owner_), type(type_), flags(flags_) {
    // Looked up once for all attributes. It keeps name from ever being null, which getName relies
    // on, and setting the field directly avoids calling the owner from the constructor.
    static const std::string* const unnamed = &sharedText(std::string_view());
    name = unnamed;
}

void KZPAttribute::setName(std::string_view value) { setSharedName(sharedText(value)); }

// Stores the address, not a copy, so the text must outlive the attribute; a temporary string here
// would leave name dangling.
void KZPAttribute::setSharedName(const std::string& shared) {
    name = &shared;
    if (owner) owner->attributeRenamed();
}

void KZPAttribute::update(float /*dt*/) {}

void KZPAttribute::initWithDictionary(const engine::PlistDictionary& dictionary) {
    const engine::PlistValue text = dictionary.stringObjectForKey("visible");
    // A missing or empty text means visible, which matches getDictionary writing "visible" only
    // for hidden attributes.
    visible = text.length() > 0 ? text.boolValue() : true;
}

void KZPAttribute::initConnectionsWithDictionary(const engine::PlistDictionary& /*dictionary*/) {}

engine::Dictionary* KZPAttribute::getDictionary() {
    engine::Dictionary* dictionary = engine::Dictionary::create();
    if (enabled && !visible) dictionary->setString("0", "visible");
    return dictionary;
}

engine::Dictionary* KZPAttribute::getConnectionsDictionary() {
    return enabled ? engine::Dictionary::create() : nullptr;
}

void KZPAttribute::detach() {}
void KZPAttribute::valueChanged() {}

void KZPAttribute::notifyOwnerA() {
    if (owner) owner->attributeNotifyA(this);
}

void KZPAttribute::notifyOwnerB() {
    if (owner) owner->attributeNotifyB(this);
}

void KZPAttribute::copyFrom(const KZPAttribute* other) {
    if (!other) return;
    flags = other->flags;
    visible = other->visible;
    enabled = other->enabled;
    type = other->type;
}

void KZPAttribute::show() { visible = true; }
void KZPAttribute::hide() { visible = false; }
void KZPAttribute::logValue() {}
std::vector<int> KZPAttribute::getAnimationKeyFrames(int /*state*/) { return {}; }
std::vector<KZAnimationCurve*> KZPAttribute::getAnimationCurves(int /*state*/) { return {}; }
void KZPAttribute::setAnimationCurves(std::vector<std::unique_ptr<KZAnimationCurve>> /*curves*/, int /*state*/) {}

namespace {

// States are written "%u": read them back through 32 bits so that a negative
// state survives a round trip.
int readState(const engine::PlistDictionary& element) {
    // State -1 is written as "4294967295"; the 64-bit read holds that value, and the two casts
    // turn it back into -1.
    return static_cast<int32_t>(static_cast<uint32_t>(element.stringObjectForKey("state").int64Value()));
}

}  // namespace

KZAnimationCurveMap readAnimationCurves(const engine::PlistArray& list) {
    KZAnimationCurveMap curves;
    for (const engine::PlistEntry& item : list) {
        const engine::PlistDictionary element = item.value.dictionary();
        const engine::PlistDictionary animation = element.dictionaryForKey("animation");
        if (!animation) continue;
        auto curve = std::make_unique<KZAnimationCurve>();
        curve->initWithDictionary(animation);
        // When two elements carry the same state, the later curve replaces and frees the earlier
        // one.
        curves[readState(element)] = std::move(curve);
    }
    return curves;
}

engine::Array* writeAnimationCurves(const KZAnimationCurveMap& curves) {
    engine::Array* list = engine::Array::create();
    for (const auto& entry : curves) {
        // Entries without a curve are legal in the map and have nothing to write.
        if (!entry.second) continue;
        engine::Dictionary* element = engine::Dictionary::create();
        element->setString(engine::formatString("%u", static_cast<unsigned>(entry.first)), "state");
        element->setObject(entry.second->getDictionary(), "animation");
        list->addObject(element);
    }
    return list;
}

// Clones each curve, so the two maps own separate objects; states without a curve are left out of
// the copy.
KZAnimationCurveMap cloneAnimationCurves(const KZAnimationCurveMap& curves) {
    KZAnimationCurveMap copy;
    for (const auto& entry : curves)
        if (entry.second) copy[entry.first] = entry.second->clone();
    return copy;
}

engine::Dictionary* mergeDictionaries(engine::Dictionary* target, const engine::Dictionary* source) {
    // A disabled attribute's getConnectionsDictionary gives null, so callers can pass such a
    // result here but must expect null back.
    if (!target || !source) return nullptr;
    for (const auto& entry : source->getEntries()) target->setObject(entry.second, entry.first);
    return target;
}

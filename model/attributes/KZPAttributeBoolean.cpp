/*
 * Stores a flag beside its default and writes it only when the two differ. The curves are handed
 * to the shared helpers for reading, writing, copying and lookup.
 */
#include "model/attributes/KZPAttributeBoolean.h"

#include "model/attributes/KZPAttributeValues.h"

using namespace kzattributes;

// Overwrites the current value too, so it belongs before loading; called afterwards it would
// discard what the file held.
void KZPAttributeBoolean::setDefaultValue(bool flag) {
    value = flag;
    defaultValue = flag;
}

void KZPAttributeBoolean::setValue(bool flag, bool silent) {
    value = flag;
    if (!silent) valueChanged();
}

void KZPAttributeBoolean::initWithDictionary(const engine::PlistDictionary& dictionary) {
    KZPAttribute::initWithDictionary(dictionary);
    readBool(dictionary, "value", value);
    readCurves(dictionary, "animations", curves);
}

engine::Dictionary* KZPAttributeBoolean::getDictionary() {
    engine::Dictionary* dictionary = KZPAttribute::getDictionary();
    // A flag equal to its default leaves no trace in the file, so whoever loads it must have set
    // the same default.
    if (value != defaultValue) dictionary->setString(value ? "1" : "0", "value");
    writeCurves(dictionary, "animations", curves);
    return dictionary;
}

void KZPAttributeBoolean::copyFrom(const KZPAttribute* other) {
    KZPAttribute::copyFrom(other);
    const auto* source = dynamic_cast<const KZPAttributeBoolean*>(other);
    if (!source) return;
    // The default is not copied, so a later save compares the copied flag with this attribute's
    // own default.
    value = source->value;
    copyCurves(curves, source->curves);
}

std::vector<int> KZPAttributeBoolean::getAnimationKeyFrames(int state) { return curveKeyFrames(curves, state); }

std::vector<KZAnimationCurve*> KZPAttributeBoolean::getAnimationCurves(int state) {
    return curvesOfState(curves, state);
}

/*
 * Keeps a group of placed objects and their linkers together with the distances, flags and scene
 * id that govern its use, and saves, reloads and copies that group. Loading takes two steps:
 * initWithDictionary restores the flags and scene id, then initConnectionsWithDictionary turns
 * saved ids into models, which must be in the registry by then. Copying maps each original child
 * to its clone, so that copied linkers join the copies and not the originals.
 */
#include "model/classes/KZModelLevelSection.h"

#include <unordered_map>

#include "model/KZModelController.h"
#include "model/KZModelLinker.h"
#include "model/KZModelLinks.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "model/classes/KZAttributeDeclarations.h"
#include "model/classes/KZModelObject.h"
#include "platform/base/Numbers.h"

namespace {

KZModelController* registry() { return KZModelController::sharedModelController(); }

const char* const kClassName = "KZModelLevelSection";

}  // namespace

KZModelLevelSection::KZModelLevelSection(const std::string& name) : KZModel(kClassName, name) {
    startDistance = declareFloat(this, "Start Distance", 0);
    // A negative end means no limit, so a new section is usable from distance 0 onwards.
    endDistance = declareFloat(this, "End Distance", -1);
    width = addAttribute<KZPAttributeFloat>("Width");
    width->setValue(0);
    playCooldown = declareFloat(this, "Play Cooldown", 0);
}

void KZModelLevelSection::initWithDictionary(const engine::PlistDictionary& dictionary) {
    KZModel::initWithDictionary(dictionary);
    // With no dictionary the flags stay false and the scene id stays -1.
    if (!dictionary) return;
    muted = engine::parseBool(dictionary.valueForKey("muted"));
    solo = engine::parseBool(dictionary.valueForKey("solo"));
    initSection = engine::parseBool(dictionary.valueForKey("initSection"));
    // A section that names no scene reads 0, not the constructor's -1.
    parentScreenId = engine::parseInt(dictionary.valueForKey("parentScreenId"));
}

engine::Dictionary* KZModelLevelSection::getDictionary() {
    engine::Dictionary* dictionary = KZModel::getDictionary();
    // The bool is passed as an int, so the file holds "1" or "0", which parseBool reads back on
    // loading.
    dictionary->setString(engine::formatString("%d", muted), "muted");
    dictionary->setString(engine::formatString("%d", solo), "solo");
    dictionary->setString(engine::formatString("%d", initSection), "initSection");
    dictionary->setString(engine::formatString("%d", parentScreenId), "parentScreenId");
    return dictionary;
}

engine::Dictionary* KZModelLevelSection::getConnectionsDictionary() {
    engine::Dictionary* dictionary = KZModel::getConnectionsDictionary();
    dictionary->setObject(modelIdArray(children, KZIdForm::signedText), "children");
    dictionary->setObject(modelIdArray(childLinkers, KZIdForm::signedText), "childLinkers");
    return dictionary;
}

void KZModelLevelSection::initConnectionsWithDictionary(const engine::PlistDictionary& dictionary) {
    // The section's own attributes hold no links: only the two lists.
    for (unsigned id : linkedModelIds(dictionary, "children"))
        appendChild(registry()->getModelById<KZModelObject>(id, kClassName));
    for (unsigned id : linkedModelIds(dictionary, "childLinkers"))
        appendChildLinker(registry()->getModelById<KZModelLinker>(id, kClassName));
}

void KZModelLevelSection::setDisabled(bool value) {
    KZModel::setDisabled(value);
    // Walks a snapshot, so the loop does not depend on the live list staying unchanged while the
    // children react.
    for (KZModelObject* child : children.snapshot()) child->setDisabled(value);
}

KZModel* KZModelLevelSection::clone() { return duplicateSection(); }

KZModelLevelSection* KZModelLevelSection::duplicateSection() {
    // The muted, solo and init flags are not carried over, so the copy starts with all three
    // false.
    auto* copy = new KZModelLevelSection("Untitled");
    // Right after this section, so that the copy follows it in registry order.
    registry()->addModel(copy, static_cast<unsigned>(registry()->indexOfModel(this) + 1));
    copy->endDistance->setValue(getEndDistance());
    copy->startDistance->setValue(getStartDistance());
    copy->width->setValue(getWidth());
    // Reads the attribute directly because getPlayCooldown truncates: a cooldown of 2.5 would
    // reach the copy as 2.
    copy->playCooldown->setValue(playCooldown->getValue());
    copy->parentScreenId = parentScreenId;

    // Maps each original child to its clone. It has to be complete before the linkers are handled,
    // since either end may be any child.
    std::unordered_map<const KZModel*, KZModelObject*> clones;
    for (KZModelObject* child : children) {
        auto* childCopy = dynamic_cast<KZModelObject*>(child->clone());
        if (!childCopy) continue;
        copy->appendChild(childCopy);
        clones[child] = childCopy;
    }
    // A linker is copied only when both its ends were.
    for (KZModelLinker* linker : childLinkers) {
        auto a = clones.find(linker->getObjectA());
        auto b = clones.find(linker->getObjectB());
        // A linker with an end outside this section, or with no object at one end, finds no entry
        // here and is left out.
        if (a == clones.end() || b == clones.end()) continue;
        auto* linkerCopy = dynamic_cast<KZModelLinker*>(linker->clone());
        if (!linkerCopy) continue;
        // Both ends are set explicitly to the cloned objects, so the copied linker stays within
        // the new section.
        linkerCopy->setObjectA(a->second);
        linkerCopy->setObjectB(b->second);
        copy->appendChildLinker(linkerCopy);
    }
    return copy;
}

float KZModelLevelSection::getStartDistance() const { return startDistance->getValue(); }
float KZModelLevelSection::getEndDistance() const { return endDistance->getValue(); }
float KZModelLevelSection::getWidth() const { return width->getValue(); }
int KZModelLevelSection::getPlayCooldown() const { return playCooldown->getIntValue(); }
void KZModelLevelSection::setStartDistance(float value) { startDistance->setValue(value); }
void KZModelLevelSection::setEndDistance(float value) { endDistance->setValue(value); }
void KZModelLevelSection::setWidth(float value) { width->setValue(value); }
void KZModelLevelSection::setPlayCooldown(float value) { playCooldown->setValue(value); }

// Scans the whole class list on each call, so the result reflects the current scene ids and
// disabled flags. Muted sections are included; the caller has to filter them. Asking for scene 0
// also returns loaded sections whose file named no scene.
std::vector<KZModelLevelSection*> KZModelLevelSection::getSectionsOfScreen(int screenId) {
    std::vector<KZModelLevelSection*> sections;
    for (KZModel* model : registry()->getModelsOfClass(kClassName)) {
        auto* section = dynamic_cast<KZModelLevelSection*>(model);
        if (section && !section->isDisabled() && section->parentScreenId == screenId) sections.push_back(section);
    }
    return sections;
}

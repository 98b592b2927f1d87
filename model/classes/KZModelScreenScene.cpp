/*
 * Describes a game-field scene: a screen with world physics settings, object frame data and
 * objects that may sit in level sections as well as on the screen itself. The speed and deletion
 * values have two homes, the scene's own hidden attributes and a component.
 * initConnectionsWithDictionary moves old values into components, addComponent and removeComponent
 * keep the two component links current, and the getters prefer the linked component. Sections
 * refer to the scene by id and not through the child list, so copying and searching by class
 * handle them separately.
 */
#include "model/classes/KZModelScreenScene.h"

#include "model/KZModelController.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "model/attributes/KZPAttributeGroup.h"
#include "model/attributes/KZPAttributePoint.h"
#include "model/classes/KZAttributeDeclarations.h"
#include "model/classes/KZModelComponents.h"
#include "model/classes/KZModelLevelSection.h"
#include "platform/base/Numbers.h"

namespace {

const char* const kClassName = "KZModelScreenScene";
const char* const kDeletionThreshold = "KZModelComponentDeletionThreshold";
const char* const kForcedMovement = "KZModelComponentForcedMovement";

KZModelController* registry() { return KZModelController::sharedModelController(); }

// Reading and writing both build the entry name here, so they cannot drift apart; edge 2 gives
// "objectFrameEdgeState_2".
std::string edgeKey(int edge) { return engine::formatString("objectFrameEdgeState_%d", edge); }

}  // namespace

KZModelScreenScene::KZModelScreenScene(const std::string& name)
    : KZModelScreen(kClassName, name), objectFrameRect(0, 0, 1, 1) {
    // A game field shows no ads and plays no screen music.
    for (const char* unused :
         {"Ad Banner", "Ad Interstitial", "Ad Interstitials Freq.", "Ad Banner Freq.", "Music", "Loop Music"})
        if (KZPAttribute* attribute = getAttributeByName(unused)) attribute->setEnabled(false);

    auto* world = addAttribute<KZPAttributeGroup>("World");
    gravity = declarePoint(this, "Gravity", {0, -50}, world);
    timeWarp = declareFloat(this, "Time Warp", 1, world);
    gameSpeedMin = declareFloat(this, "Game Speed Min", 0, world);
    gameSpeedMax = declareFloat(this, "Game Speed Max", 0, world);
    speedIncrease = declareFloat(this, "Speed Increase", 0, world);
    friction = declareFloat(this, "Friction", 0, world);
    velocityDrag = declareFloat(this, "Velocity Drag", 1, world);
    bounce = declareFloat(this, "Bounce", 0, world);
    scoreMultiplier = declareFloat(this, "Score Multiplier", 1, world);
    gameDirection = declareFloat(this, "Game Direction", 0, world);
    cameraSmooth = declareFloat(this, "Camera Smooth", 0.2f, world);
    backDeletionThreshold = declareFloat(this, "Back Deletion Threshold", 300, world);
    sidesDeletionThreshold = declareFloat(this, "Sides Deletion Threshold", 550, world);
    // Legacy values, carried by the components today.
    for (KZPAttributeFloat* legacy :
         {gameSpeedMin, gameSpeedMax, speedIncrease, backDeletionThreshold, sidesDeletionThreshold})
        legacy->hide();
    // Runs last because it writes to the speed attributes declared above.
    applyLegacyDefaults();
}

// Gives the three speed attributes other defaults for data of major version 1. Values that read 3,
// 10 and 0.1 fail the all-zero test in initConnectionsWithDictionary, so such a scene receives a
// forced movement component, while one reading 0, 0 and 0 does not.
void KZModelScreenScene::applyLegacyDefaults() {
    int major = 0, minor = 0, patch = 0;
    getDataVersion(major, minor, patch);
    if (major != 1) return;
    gameSpeedMin->setDefaultValue(3);
    gameSpeedMax->setDefaultValue(10);
    speedIncrease->setDefaultValue(0.1f);
}

void KZModelScreenScene::initWithDictionary(const engine::PlistDictionary& dictionary) {
    KZModelScreen::initWithDictionary(dictionary);
    if (!dictionary) return;
    for (int edge = 0; edge < kEdgeCount; ++edge) {
        // An absent or empty entry keeps the edge's current state, so partial data changes only
        // the edges it names.
        const std::string_view text = dictionary.valueForKey(edgeKey(edge));
        if (!text.empty()) objectFrameEdgeState[edge] = engine::parseInt(text);
    }
    const engine::PlistValue rect = dictionary.stringObjectForKey("objectFrameRect");
    // Without a stored rectangle the current one stays, which for a new scene is origin (0, 0) and
    // size 1 by 1.
    if (rect.length() > 0) objectFrameRect = rect.rectValue();
}

engine::Dictionary* KZModelScreenScene::getDictionary() {
    engine::Dictionary* dictionary = KZModelScreen::getDictionary();
    for (int edge = 0; edge < kEdgeCount; ++edge)
        dictionary->setString(engine::formatString("%d", objectFrameEdgeState[edge]), edgeKey(edge));
    // Four decimals are written, so a coordinate of 0.33333 is saved as 0.3333 and comes back as
    // that.
    const engine::Rect& r = objectFrameRect;
    dictionary->setString(engine::formatString("{{%.4f,%.4f},{%.4f,%.4f}}", r.origin.x, r.origin.y, r.size.width,
                                               r.size.height),
                          "objectFrameRect");
    return dictionary;
}

void KZModelScreenScene::initConnectionsWithDictionary(const engine::PlistDictionary& dictionary) {
    KZModelScreen::initConnectionsWithDictionary(dictionary);
    // The links are set after the base class has restored its connections and before the tests
    // below, which create a component only where no link exists.
    deletionThreshold.set(dynamic_cast<KZModelComponentDeletionThreshold*>(getComponentOfClass(kDeletionThreshold)));
    forcedMovement.set(dynamic_cast<KZModelComponentForcedMovement*>(getComponentOfClass(kForcedMovement)));

    // Older scenes kept these values themselves: values that differ from the
    // defaults move into a new component (compared exactly).
    const float back = backDeletionThreshold->getValue();
    const float sides = sidesDeletionThreshold->getValue();
    // Both values move together when either differs: 300 and 400 make a component holding both,
    // while 300 and 550 make none. With a component already linked, the scene's own values are
    // ignored.
    if (!deletionThreshold.get() && !(back == 300 && sides == 550)) {
        if (auto* made = dynamic_cast<KZModelComponentDeletionThreshold*>(registry()->createModel(kDeletionThreshold))) {
            // The component is filled before addComponent links it, since the getters read from it
            // as soon as the link is set.
            made->setBackDeletionThreshold(back);
            made->setSidesDeletionThreshold(sides);
            addComponent(made);
        }
    }
    const float min = gameSpeedMin->getValue();
    const float max = gameSpeedMax->getValue();
    const float increase = speedIncrease->getValue();
    // One value other than zero is enough: 0, 10 and 0 still move all three into a component.
    if (!forcedMovement.get() && !(min == 0 && max == 0 && increase == 0)) {
        if (auto* made = dynamic_cast<KZModelComponentForcedMovement*>(registry()->createModel(kForcedMovement))) {
            made->setForceMin(min);
            made->setForceMax(max);
            made->setForceIncrease(increase);
            addComponent(made);
        }
    }
    for (KZPAttributeFloat* legacy :
         {gameSpeedMin, gameSpeedMax, speedIncrease, backDeletionThreshold, sidesDeletionThreshold})
        legacy->hide();
}

// The base class does the attaching; this override only keeps the links up to date. A later
// component of the same class takes over the link, and components of other classes leave both
// links alone.
void KZModelScreenScene::addComponent(KZModelComponent* component) {
    KZModelScreen::addComponent(component);
    if (!component) return;
    if (component->hasClassName(kDeletionThreshold))
        deletionThreshold.set(dynamic_cast<KZModelComponentDeletionThreshold*>(component));
    else if (component->hasClassName(kForcedMovement))
        forcedMovement.set(dynamic_cast<KZModelComponentForcedMovement*>(component));
}

void KZModelScreenScene::removeComponent(KZModelComponent* component) {
    KZModelScreen::removeComponent(component);
    if (!component) return;
    // After the base call the pointer is only compared, not followed. Once a link is cleared, the
    // matching getters fall back to the scene's own attributes.
    if (deletionThreshold.get() == component) deletionThreshold.clear();
    if (forcedMovement.get() == component) forcedMovement.clear();
}

// The order matters: the copy is registered and given its components before copyFrom runs, because
// copyFrom uses the copy's id to attach the duplicated sections.
KZModel* KZModelScreenScene::clone() {
    auto* copy = new KZModelScreenScene("Untitled");
    registry()->addModel(copy, KZModelController::kAppend);
    copy->copyComponentsFrom(this);
    copy->copyFrom(this);
    return copy;
}

void KZModelScreenScene::copyFrom(const KZModel* other) {
    KZModelScreen::copyFrom(other);
    const auto* source = dynamic_cast<const KZModelScreenScene*>(other);
    // The base class may have copied from a plain screen; only another scene has the frame data
    // and sections taken over below.
    if (!source || source == this) return;
    objectFrameRect = source->objectFrameRect;
    for (int edge = 0; edge < kEdgeCount; ++edge) objectFrameEdgeState[edge] = source->objectFrameEdgeState[edge];
    // The base copyFrom has just assigned a key from the UI screen series. This call reaches the
    // scene's own makeUniqueKey and replaces that key with one from the scene series.
    setKey(makeUniqueKey());
    // The base class cloned only the direct children. Each section is duplicated as well and then
    // pointed at this scene's id, so the source keeps its own sections.
    for (KZModelLevelSection* section : KZModelLevelSection::getSectionsOfScreen(static_cast<int>(source->getId())))
        section->duplicateSection()->setParentScreenId(static_cast<int>(getId()));
}

// Objects in the sections come first, in section order, followed by those placed directly on the
// scene. Callers working through the base class, such as refreshButtonsBackTo, get both groups.
std::vector<KZModel*> KZModelScreenScene::getChildrenOfClass(const std::string& className) const {
    std::vector<KZModel*> found;
    for (const KZModelLevelSection* section : KZModelLevelSection::getSectionsOfScreen(static_cast<int>(getId())))
        for (KZModelObject* child : section->getChildren())
            if (child->hasClassName(className)) found.push_back(child);
    for (KZModel* own : KZModelScreen::getChildrenOfClass(className)) found.push_back(own);
    return found;
}

// A linked component wins over the scene's attribute, even when its value is 0. The other speed
// and deletion getters follow the same rule.
float KZModelScreenScene::getGameSpeedMin() const {
    const KZModelComponentForcedMovement* component = forcedMovement.get();
    return component ? component->getForceMin() : gameSpeedMin->getValue();
}

float KZModelScreenScene::getGameSpeedMax() const {
    const KZModelComponentForcedMovement* component = forcedMovement.get();
    return component ? component->getForceMax() : gameSpeedMax->getValue();
}

float KZModelScreenScene::getSpeedIncrease() const {
    const KZModelComponentForcedMovement* component = forcedMovement.get();
    return component ? component->getForceIncrease() : speedIncrease->getValue();
}

// Without a linked component this reads the scene's own attribute, which is declared with 300.
float KZModelScreenScene::getBackDeletionThreshold() const {
    const KZModelComponentDeletionThreshold* component = deletionThreshold.get();
    return component ? component->getBackDeletionThreshold() : backDeletionThreshold->getValue();
}

float KZModelScreenScene::getSidesDeletionThreshold() const {
    const KZModelComponentDeletionThreshold* component = deletionThreshold.get();
    return component ? component->getSidesDeletionThreshold() : sidesDeletionThreshold->getValue();
}

engine::Point KZModelScreenScene::getGravity() const { return gravity->getValue(); }
float KZModelScreenScene::getTimeWarp() const { return timeWarp->getValue(); }
float KZModelScreenScene::getFriction() const { return friction->getValue(); }
float KZModelScreenScene::getVelocityDrag() const { return velocityDrag->getValue(); }
float KZModelScreenScene::getBounce() const { return bounce->getValue(); }
float KZModelScreenScene::getScoreMultiplier() const { return scoreMultiplier->getValue(); }
float KZModelScreenScene::getGameDirection() const { return gameDirection->getValue(); }
float KZModelScreenScene::getCameraSmooth() const { return cameraSmooth->getValue(); }

int KZModelScreenScene::getObjectFrameEdgeState(int edge) const {
    // An index outside 0 to kEdgeCount - 1 reads as 0 and never touches the array.
    return edge >= 0 && edge < kEdgeCount ? objectFrameEdgeState[edge] : 0;
}

void KZModelScreenScene::setObjectFrameEdgeState(int edge, int state) {
    // The same range applies to writing: a call with an edge of -1 or kEdgeCount changes nothing.
    if (edge >= 0 && edge < kEdgeCount) objectFrameEdgeState[edge] = state;
}

// Numbers only among scenes, so "KZPScreenScene 1" can exist beside "KZPScreenUi 1".
std::string KZModelScreenScene::makeUniqueKey() { return uniqueKeyAmong(kClassName, "KZPScreenScene %d"); }

// An empty key skips the search and always makes a new scene with a fresh key. With a key given,
// the first registered scene that has it is returned, and a new one is made only when there is
// none.
KZModelScreenScene* KZModelScreenScene::getOrCreateWithKey(const std::string& key) {
    if (!key.empty())
        if (auto* found = dynamic_cast<KZModelScreenScene*>(findWithKey(kClassName, key))) return found;
    auto* made = new KZModelScreenScene("Untitled");
    // The key is set before registration, so the scene is never in the registry without it.
    made->setKey(key.empty() ? makeUniqueKey() : key);
    registry()->addModel(made, KZModelController::kAppend);
    return made;
}

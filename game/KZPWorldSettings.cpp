/*
 * Keeps one process-wide record of gameplay parameters, built lazily and filled by three copy
 * routines that overwrite different groups of fields, with the last call winning. The general
 * settings fill the record at construction, then a scene and a character overlay their own parts
 * of it. Save and restore pass the fields listed in savedValues through a retained dictionary as
 * text, guarded by a depth counter. A purge destroys the record together with its dictionary and
 * depth, so a pointer obtained earlier must not be used after it.
 */
#include "game/KZPWorldSettings.h"

#include <cmath>

#include "model/KZModelGeneralSettings.h"
#include "model/classes/KZModelComponents.h"
#include "model/classes/KZModelScreenScene.h"
#include "platform/base/Containers.h"
#include "platform/base/Numbers.h"

namespace {

// Null until the first request and again after a purge; sharedWorldSettings takes null as the
// signal to build.
KZPWorldSettings* sharedSettings = nullptr;

}  // namespace

// One saved key: exactly one of the three members is set.
struct KZPWorldSettings::SavedValue {
    // Names the dictionary entry for both directions, so writing and reading cannot disagree on
    // it. It has to be unique in the table, or a later row would overwrite an earlier row's text.
    const char* key;
    // Member pointers let one loop handle the whole table. The loops test point, then number, and
    // treat a row with neither as a flag, so a row with all three null would dereference a null
    // member pointer.
    engine::Point KZPWorldSettings::*point;
    float KZPWorldSettings::*number;
    bool KZPWorldSettings::*flag;
};

// The order in which save writes and restore reads. Points keep three
// decimals, floats the six of "%f".
const KZPWorldSettings::SavedValue KZPWorldSettings::savedValues[] = {
    {"moveSpeed", &KZPWorldSettings::moveSpeed, nullptr, nullptr},
    {"gravity", &KZPWorldSettings::gravity, nullptr, nullptr},
    {"upForce", &KZPWorldSettings::upForce, nullptr, nullptr},
    {"upForceCounter", nullptr, &KZPWorldSettings::upForceCounter, nullptr},
    {"upForceDuration", nullptr, &KZPWorldSettings::upForceDuration, nullptr},
    {"upForceFromGround", nullptr, nullptr, &KZPWorldSettings::upForceFromGround},
    {"rightLeanForce", nullptr, &KZPWorldSettings::rightLeanForce, nullptr},
    {"leftLeanForce", nullptr, &KZPWorldSettings::leftLeanForce, nullptr},
    {"gameSpeedMin", nullptr, &KZPWorldSettings::gameSpeedMin, nullptr},
    {"gameSpeedMax", nullptr, &KZPWorldSettings::gameSpeedMax, nullptr},
    {"gameSpeedIncrease", nullptr, &KZPWorldSettings::gameSpeedIncrease, nullptr},
    {"friction", nullptr, &KZPWorldSettings::friction, nullptr},
    {"simulationTimeScale", nullptr, &KZPWorldSettings::simulationTimeScale, nullptr},
    {"velocityScale", nullptr, &KZPWorldSettings::velocityScale, nullptr},
    {"rotationScale", nullptr, &KZPWorldSettings::rotationScale, nullptr},
    {"bounceForce", &KZPWorldSettings::bounceForce, nullptr, nullptr},
    {"restitution", nullptr, &KZPWorldSettings::restitution, nullptr},
    {"scoreMultiplier", nullptr, &KZPWorldSettings::scoreMultiplier, nullptr},
    {"characterFriction", &KZPWorldSettings::characterFriction, nullptr, nullptr},
    {"platformFriction", nullptr, &KZPWorldSettings::platformFriction, nullptr},
    {"gameplayAngleDirection", nullptr, &KZPWorldSettings::gameplayAngleDirection, nullptr},
    {"fixedRotation", nullptr, nullptr, &KZPWorldSettings::fixedRotation},
};

// The result stays owned by this class: callers must not delete it, and should ask again after a
// purge instead of holding on to the old pointer.
KZPWorldSettings* KZPWorldSettings::sharedWorldSettings() {
    if (sharedSettings) return sharedSettings;
    if (const KZModelGeneralSettings* general = KZModelGeneralSettings::sharedGeneralSettings()) {
        sharedSettings = new KZPWorldSettings(*general);
    } else {
        // Before any settings were read: the general settings' defaults,
        // from a model that nobody else sees.
        auto* defaults = new KZModelGeneralSettings();
        // The constructor copies plain values and keeps no reference to the model, which is why
        // the temporary model can be released straight afterwards.
        sharedSettings = new KZPWorldSettings(*defaults);
        defaults->release();
    }
    return sharedSettings;
}

// Deleting null is harmless, so purging twice or before first use does nothing. Clearing the
// pointer is what makes the next request build a new record instead of returning the deleted one.
void KZPWorldSettings::purgeSharedWorldSettings() {
    delete sharedSettings;
    sharedSettings = nullptr;
}

KZPWorldSettings::KZPWorldSettings(const KZModelGeneralSettings& general)
    : saveDictionary(engine::Dictionary::create()) {
    // create() hands back an autoreleased dictionary; without this retain it would be gone before
    // a later save. The destructor's release balances it.
    saveDictionary->retain();
    copyGeneralSettings(general);
}

KZPWorldSettings::~KZPWorldSettings() { saveDictionary->release(); }

// Sets the full range of parameters, including the current game speed, which neither the scene nor
// the character routine touches. A new parameter needs a line here, or it stays at its initialiser
// until something else sets it.
void KZPWorldSettings::copyGeneralSettings(const KZModelGeneralSettings& general) {
    gravity = general.getGravity();
    moveSpeed = general.getMoveSpeed();
    bounceForce = general.getBounceForce();
    upForce = general.getJump();
    upForceDuration = general.getJumpTimeout();
    upForceCounter = general.getJumpCounter();
    jumpGroundThreshold = general.getJumpGroundThreshold();
    leftLeanForce = general.getLeftLeanForce();
    rightLeanForce = general.getRightLeanForce();
    simulationTimeScale = general.getSimulationTimeScale();
    friction = general.getFriction();
    characterFriction = general.getCharacterFriction();
    velocityScale = general.getVelocityScale();
    rotationScale = general.getRotationScale();
    restitution = general.getRestitution();
    platformFriction = general.getPlatformFriction();
    scoreMultiplier = general.getScoreMultiplier();
    upForceFromGround = general.getJumpFromGround();
    fixedPosition = general.getFixedPosition();
    forcedMovement = general.getForcedMovement();
    fixedRotation = general.getFixedRotation();
    autoImageDirection = general.getAutoImageDirection();
    gameSpeedMin = general.getGameSpeedMin();
    gameSpeedMax = general.getGameSpeedMax();
    gameSpeed = general.getGameSpeedCurrent();
    gameSpeedIncrease = general.getGameSpeedIncrease();
    gameplayAngleDirection = general.getGameAngleDirection();
    sidesDeletionThreshold = general.getSidesDeletionThreshold();
    backDeletionThreshold = general.getBackDeletionThreshold();
}

// Several scene getters go by other names than the fields they fill: time warp becomes
// simulationTimeScale, velocity drag becomes velocityScale and bounce becomes restitution.
void KZPWorldSettings::applySceneSettings(const KZModelScreenScene& scene) {
    gravity = scene.getGravity();
    simulationTimeScale = scene.getTimeWarp();
    friction = scene.getFriction();
    velocityScale = scene.getVelocityDrag();
    restitution = scene.getBounce();
    scoreMultiplier = scene.getScoreMultiplier();
    gameSpeedMin = scene.getGameSpeedMin();
    gameSpeedMax = scene.getGameSpeedMax();
    gameSpeedIncrease = scene.getSpeedIncrease();
    gameplayAngleDirection = scene.getGameDirection();
    sidesDeletionThreshold = scene.getSidesDeletionThreshold();
    backDeletionThreshold = scene.getBackDeletionThreshold();
}

// Air drag lands in characterFriction and rotation drag in rotationScale. No field is shared with
// applySceneSettings, so those two calls may come in either order.
void KZPWorldSettings::applyCharacterSettings(const KZModelComponentCharacterGameplaySettings* settings) {
    if (!settings) return;
    moveSpeed = settings->getMaxSpeed();
    bounceForce = settings->getBounceForce();
    upForce = settings->getJumpForce();
    upForceDuration = settings->getJumpTimeout();
    upForceCounter = settings->getJumpCounter();
    jumpGroundThreshold = settings->getGroundThreshold();
    leftLeanForce = settings->getLeftLeanForce();
    rightLeanForce = settings->getRightLeanForce();
    characterFriction = settings->getAirDrag();
    rotationScale = settings->getRotationDrag();
    platformFriction = settings->getPlatformFriction();
    upForceFromGround = settings->getJumpFromGround();
    fixedPosition = settings->getDirectMovement();
    forcedMovement = settings->getForcedMovement();
    fixedRotation = settings->getFixedRotation();
    autoImageDirection = settings->getImageDirection();
}

// Values are rounded on their way to text, so a restored value can differ slightly from the saved
// one: a point coordinate of 1.23456 is written as 1.235, and a float of 0.1234567 as 0.123457.
void KZPWorldSettings::writeSavedValues() {
    for (const SavedValue& value : savedValues) {
        std::string text;
        if (value.point)
            text = engine::stringFromPoint(this->*value.point, "%.3f");
        else if (value.number)
            text = engine::formatString("%f", this->*value.number);
        else
            text = engine::formatString("%d", this->*value.flag ? 1 : 0);
        saveDictionary->setString(text, value.key);
    }
}

// Expects writeSavedValues to have run on this dictionary, which the depth checks of its callers
// ensure. Fields without a row in savedValues keep their current values here.
void KZPWorldSettings::readSavedValues() {
    for (const SavedValue& value : savedValues) {
        const std::string& text = saveDictionary->valueForKey(value.key);
        if (value.point)
            this->*value.point = engine::pointFromString(text);
        else if (value.number)
            this->*value.number = engine::parseFloat(text);
        else
            this->*value.flag = engine::parseBool(text);
    }
}

// The depth is raised before the test. A first save takes it from 0 to 1 and writes; a second one
// takes it to 2 and leaves the stored values alone, since by then the fields may already hold the
// first powerup's values.
void KZPWorldSettings::save() {
    ++saveDepth;
    if (saveDepth <= 1) writeSavedValues();
}

void KZPWorldSettings::restore() {
    // Stops an unmatched restore, such as one arriving after resetSaveDepth, from driving the
    // depth below 0 and reloading old values over the current ones.
    if (saveDepth == 0) return;
    --saveDepth;
    // With two saves open, the first restore goes from 2 to 1 and changes nothing; the second
    // reaches 0 and reloads.
    if (saveDepth <= 0) readSavedValues();
}

// Reloads once however deep the nesting is, because the dictionary holds just the outermost
// values. It must run before the new scene's settings are applied, or the reload would overwrite
// them.
void KZPWorldSettings::resetSaveDepth() {
    if (saveDepth > 0) readSavedValues();
    saveDepth = 0;
}

engine::Point KZPWorldSettings::getGameplayDirection() const {
    // The factor turns degrees into radians, and the minus sign makes positive angles clockwise
    // with y pointing up. An angle of 0 gives (1, 0), and 90 gives about (0, -1).
    const double angle = -(gameplayAngleDirection * 0.017453292);
    return engine::Point(static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle)));
}

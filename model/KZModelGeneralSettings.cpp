/*
 * Holds the game-wide settings as named attributes plus a few plain fields, and moves them to and
 * from the settings dictionary. The constructor adds the attributes with their starting values and
 * makes the new object the shared one; reading a dictionary then overwrites them in a fixed order,
 * base class first and older flat keys after it. Getters go back to the attributes by name on each
 * call, through one helper per value type that supplies a fallback when the lookup fails. A hook
 * installed from outside runs at the end of each completed read, so that state derived from the
 * settings can be dropped.
 */
#include "model/KZModelGeneralSettings.h"

#include <algorithm>
#include <optional>

#include "model/KZModelController.h"
#include "model/attributes/KZPAttributeBoolean.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "model/attributes/KZPAttributeKey.h"
#include "model/attributes/KZPAttributePoint.h"
#include "model/attributes/KZPAttributeSprite.h"
#include "model/attributes/KZPAttributeString.h"
#include "model/classes/KZModelAssetCharacter.h"
#include "platform/base/Numbers.h"

namespace {

// Does not own the object. The constructor sets it and the destructor clears it, so whoever
// creates the settings decides how long they live.
KZModelGeneralSettings* sharedSettings = nullptr;

// The hook sits in a function-local static, which is built on first use. Code that installs it
// during static initialization therefore does not depend on the order in which source files are
// initialized.
std::function<void()>& worldSettingsPurge() {
    static std::function<void()> purge;
    return purge;
}

// Both reading and writing use these texts. Reading compares against the landscape one alone, so a
// changed spelling there would turn existing landscape files into portrait.
const char* const landscape = "KZPScreenOrientationLandscape";
const char* const portrait = "KZPScreenOrientationPortrait";

// Flat keys of the older layout and the attributes they set.
struct FlatKey {
    // The key as it stands in the file's dictionary.
    const char* key;
    // Must match the name given in the constructor letter for letter; an entry whose attribute is
    // not found is skipped without a message.
    const char* attribute;
};

// The tables are split by attribute type. An entry belongs in the table of the type its attribute
// was added with, because the typed lookup in applyFlatKeys yields null for another type and the
// value would be ignored.
const FlatKey flatFloatKeys[] = {
    {"gameSpeedMin", "Game Speed Min"},
    {"gameSpeedMax", "Game Speed Max"},
    {"gameSpeedIncrease", "Game Speed Increase"},
};
const FlatKey flatStringKeys[] = {
    {"versionNumber", "Version Number"},
    {"applicationName", "Application Name"},
    {"comments", "Comments"},
    {"resetText", "Reset text"},
};
const FlatKey flatAngleKeys[] = {
    {"gameplayAngleDirection", "Game Angle Direction"},
};
const FlatKey flatKeyCodeKeys[] = {
    {"moveUpKey", "Move Up Key"},         {"moveDownKey", "Move Down Key"},
    {"moveLeftKey", "Move Left Key"},     {"moveRightKey", "Move Right Key"},
    {"motorCWKey", "Motor CW Key"},       {"motorCCWKey", "Motor CCW Key"},
    {"rotateLeftKey", "Rotate Left Key"}, {"rotateRightKey", "Rotate Right Key"},
    {"shootKey", "Shoot Key"},            {"jumpKey", "Jump Key"},
};

// Indexed by edge number and shared by the read and the write, so both sides keep the same key for
// the same edge.
const char* const edgeStateKeys[4] = {"objectFrameEdgeState_0", "objectFrameEdgeState_1", "objectFrameEdgeState_2",
                                     "objectFrameEdgeState_3"};

// Null both when no attribute has the name and when it is of another type, since dynamic_cast
// passes a null pointer through. Callers need just one test for the two cases.
template <class T>
T* attributeNamed(const KZModel* model, const char* name) {
    return dynamic_cast<T*>(model->getAttributeByName(name));
}

// A flat key counts only when present and not empty.
template <class T, std::size_t N, class Apply>
void applyFlatKeys(const KZModel* model, const engine::PlistDictionary& dictionary, const FlatKey (&keys)[N],
                   Apply apply) {
    // An empty text leaves what the attribute read before, so a file of the newer layout, without
    // these keys, passes through unchanged.
    for (const FlatKey& flat : keys) {
        const std::string_view text = dictionary.valueForKey(flat.key);
        if (text.empty()) continue;
        if (T* attribute = attributeNamed<T>(model, flat.attribute)) apply(attribute, text);
    }
}

}  // namespace

KZModelGeneralSettings::KZModelGeneralSettings()
    : KZModel("KZModelGeneralSettings", std::string()), platformSpecificValues(engine::Dictionary::create()) {
    // Keeps a reference for the lifetime of the object; the release in the destructor is its
    // counterpart.
    platformSpecificValues->retain();

    // Strings get their starting text as a value, while the helpers below set a default value.
    // Each helper also fixes the attribute's type, which has to agree with the typed getter that
    // reads it.
    auto string = [this](const char* name, const char* value) {
        addAttribute<KZPAttributeString>(name)->setValue(value);
    };
    auto number = [this](const char* name, float value) {
        addAttribute<KZPAttributeFloat>(name)->setDefaultValue(value);
    };
    auto flag = [this](const char* name, bool value) {
        addAttribute<KZPAttributeBoolean>(name)->setDefaultValue(value);
    };
    auto point = [this](const char* name, float x, float y) {
        addAttribute<KZPAttributePoint>(name)->setDefaultValue(engine::Point(x, y));
    };
    auto key = [this](const char* name, int code) { addAttribute<KZPAttributeKey>(name)->setDefaultValue(code); };

    string("Version Number", "1.0");
    string("Application Name", "Untitled");
    string("Comments", "add comments here");
    string("Reset text",
           "PLEASE NOTE:  You are about to reset all your game progress and start completely over.  "
           "Are you sure you want to do that?");
    // Added without a starting text, unlike the strings above.
    addAttribute<KZPAttributeString>("Build Date")->hide();
    number("Game Speed Min", 3);
    number("Game Speed Max", 10);
    number("Game Speed Increase", 0.1f);
    number("Game Speed Current", 3);
    // The icon is a stand-alone texture, not a frame of an atlas.
    addAttribute<KZPAttributeSprite>("Icon")->setEffect(true);
    number("Game Angle Direction", 0);
    string("Game Preset", "Default");
    flag("Fixed Position", false);
    flag("Fixed Rotation", false);
    flag("Forced Movement", true);
    point("Move Speed", 0, 0);
    point("Jump", 0, 5);
    number("Jump Timeout", 0.25f);
    number("Jump Counter", 0);
    number("Jump Ground Threshold", 0.01f);
    flag("Jump From Ground", false);
    number("Left Lean Force", 0);
    number("Right Lean Force", 0);
    number("Simulation Time Scale", 1);
    number("Friction", 0);
    point("Character Friction", 0.8f, 1);
    number("Velocity Scale", 1);
    number("Rotation Scale", 1);
    point("Gravity", 0, -50);
    flag("Auto Image Direction", false);
    number("Restitution", 0);
    number("Score Multiplier", 1);
    number("Platform Friction", 0);
    // No default is given here, so the starting point is whatever the attribute type itself begins
    // with.
    addAttribute<KZPAttributePoint>("Bounce Force");
    number("Back Deletion Threshold", 300);
    number("Sides Deletion Threshold", 550);
    key("Move Up Key", 16777235);
    key("Move Down Key", 16777237);
    key("Move Left Key", 16777234);
    key("Move Right Key", 16777236);
    key("Motor CW Key", 88);
    key("Motor CCW Key", 90);
    key("Rotate Left Key", 44);
    key("Rotate Right Key", 46);
    key("Shoot Key", 32);
    key("Jump Key", 74);

    // Comes last, once all attributes exist, so the shared pointer is not switched to settings
    // still missing some. A second instance takes over from the first.
    sharedSettings = this;
}

// The shared pointer is cleared only if it still names this object: if B was constructed after A,
// destroying A must leave B shared.
KZModelGeneralSettings::~KZModelGeneralSettings() {
    platformSpecificValues->release();
    // Nothing may read settings that are gone.
    if (sharedSettings == this) sharedSettings = nullptr;
}

KZModelGeneralSettings* KZModelGeneralSettings::sharedGeneralSettings() { return sharedSettings; }

// Settings that exist but carry no version give an empty string, which differs from nothing at
// all. The caller can thus tell an unversioned game from one without settings.
std::optional<std::string> KZModelGeneralSettings::sharedDataVersion() {
    if (!sharedSettings) return std::nullopt;
    return sharedSettings->getDataVersionString();
}

// After the swap the parameter holds the former hook, which is returned so that a caller can put
// it back later. An empty function switches the hook off.
std::function<void()> KZModelGeneralSettings::setWorldSettingsPurge(std::function<void()> purge) {
    std::swap(worldSettingsPurge(), purge);
    return purge;
}

// Extends the base class's dictionary with the plain fields. The older flat keys are not written
// here; what they set lives on in the attributes.
engine::Dictionary* KZModelGeneralSettings::getDictionary() {
    engine::Dictionary* dictionary = KZModel::getDictionary();
    dictionary->setString(engine::formatString("%u", lastIdNumber), "lastIdNumber");
    dictionary->setObject(platformSpecificValues, "platformSpecificValues");
    dictionary->setString(scoreType, "scoreType");
    dictionary->setString(shareScreen, "shareScreen");
    for (int edge = 0; edge < 4; ++edge)
        dictionary->setString(engine::formatString("%d", objectFrameEdgeStates[edge]),
                              edgeStateKeys[edge]);
    const engine::Rect& rect = objectFrameRect;
    // Four decimals are kept, so finer differences are lost on saving. The starting rectangle is
    // written as {{0.0000,0.0000},{1.0000,1.0000}}.
    dictionary->setString(engine::formatString("{{%.4f,%.4f},{%.4f,%.4f}}", rect.origin.x, rect.origin.y,
                                               rect.size.width, rect.size.height),
                          "objectFrameRect");
    dictionary->setString(dataVersion, "_vzVersion");
    dictionary->setString(orientation != 0 ? portrait : landscape, "orientation");
    dictionary->setString(engine::formatString("%d", screenAdjustment), "screenAdjustment");
    return dictionary;
}

void KZModelGeneralSettings::initWithDictionary(const engine::PlistDictionary& dictionary) {
    // A null dictionary leaves every field as it was and does not run the purge hook either.
    if (!dictionary) return;
    // Has to run before the flat keys are applied, because the later write wins. With an attribute
    // entry of 3 for "Game Speed Min" and a flat gameSpeedMin of 5, the result is 5.
    KZModel::initWithDictionary(dictionary);
    lastIdNumber = engine::parseUnsigned(dictionary.valueForKey("lastIdNumber"));
    dataVersion = dictionary.valueForKey("_vzVersion");
    // Assigned without the emptiness test the flat keys get, so an empty text replaces the
    // starting value set in the header.
    scoreType = dictionary.valueForKey("scoreType");
    shareScreen = dictionary.valueForKey("shareScreen");

    // Kept beyond the read: copied out of the file.
    engine::Dictionary* platformValues = dictionary.dictionaryForKey("platformSpecificValues").copy();
    // Falls back to an empty dictionary so that the pointer stays usable for the release in the
    // destructor and for getDictionary. Values from an earlier read are dropped, not merged.
    engine::assignRetained(platformSpecificValues, platformValues ? platformValues : engine::Dictionary::create());

    applyFlatKeys<KZPAttributeFloat>(this, dictionary, flatFloatKeys, [](KZPAttributeFloat* attribute,
                                                                          std::string_view text) {
        attribute->setValue(engine::parseFloat(text));
    });
    applyFlatKeys<KZPAttributeString>(this, dictionary, flatStringKeys,
                                      [](KZPAttributeString* attribute, std::string_view text) {
                                          attribute->setValue(std::string(text));
                                      });

    for (int edge = 0; edge < 4; ++edge)
        objectFrameEdgeStates[edge] = engine::parseInt(dictionary.valueForKey(edgeStateKeys[edge]));
    objectFrameRect = engine::rectFromString(dictionary.valueForKey("objectFrameRect"));

    // Only the exact landscape text counts; a missing or unknown one gives portrait.
    const bool isLandscape = dictionary.valueForKey("orientation") == landscape;
    orientation = isLandscape ? 0 : 1;
    // Derived from the orientation and not stored in the file, so the two must be set together:
    // 1136 by 640 for landscape, the sides swapped for portrait.
    designSize = isLandscape ? engine::Size(1136, 640) : engine::Size(640, 1136);
    screenAdjustment = engine::parseInt(dictionary.valueForKey("screenAdjustment"));

    applyFlatKeys<KZPAttributeFloat>(this, dictionary, flatAngleKeys, [](KZPAttributeFloat* attribute,
                                                                          std::string_view text) {
        attribute->setValue(engine::parseFloat(text));
    });
    applyFlatKeys<KZPAttributeKey>(this, dictionary, flatKeyCodeKeys,
                                   [](KZPAttributeKey* attribute, std::string_view text) {
                                       attribute->setValue(engine::parseInt(text));
                                   });

    // Stays last, so that whatever is rebuilt after the purge sees the values just read. The test
    // is needed because calling an empty std::function throws.
    if (worldSettingsPurge()) worldSettingsPurge()();
}

// Falls back to 0 when the name or type does not match, so a misspelled name shows up as a zero
// setting and not as an error.
float KZModelGeneralSettings::floatValue(const char* name) const {
    const auto* attribute = attributeNamed<KZPAttributeFloat>(this, name);
    return attribute ? attribute->getValue() : 0;
}

bool KZModelGeneralSettings::boolValue(const char* name) const {
    const auto* attribute = attributeNamed<KZPAttributeBoolean>(this, name);
    return attribute && attribute->getValue();
}

engine::Point KZModelGeneralSettings::pointValue(const char* name) const {
    const auto* attribute = attributeNamed<KZPAttributePoint>(this, name);
    return attribute ? attribute->getValue() : engine::Point();
}

// The fallback is -1 and not 0, which keeps a failed lookup apart from a stored code of 0.
int KZModelGeneralSettings::keyValue(const char* name) const {
    const auto* attribute = attributeNamed<KZPAttributeKey>(this, name);
    return attribute ? attribute->getValue() : -1;
}

std::string KZModelGeneralSettings::stringValue(const char* name) const {
    const auto* attribute = attributeNamed<KZPAttributeString>(this, name);
    return attribute ? attribute->getValue() : std::string();
}

// The getters from here on keep no copy, so a changed attribute shows at the next call. Their
// names must match the constructor's, case included, as in "Reset text".
std::string KZModelGeneralSettings::getApplicationName() const { return stringValue("Application Name"); }
std::string KZModelGeneralSettings::getResetText() const { return stringValue("Reset text"); }
float KZModelGeneralSettings::getGameSpeedMin() const { return floatValue("Game Speed Min"); }
float KZModelGeneralSettings::getGameSpeedMax() const { return floatValue("Game Speed Max"); }
float KZModelGeneralSettings::getGameSpeedIncrease() const { return floatValue("Game Speed Increase"); }
float KZModelGeneralSettings::getGameSpeedCurrent() const { return floatValue("Game Speed Current"); }
float KZModelGeneralSettings::getGameAngleDirection() const { return floatValue("Game Angle Direction"); }
bool KZModelGeneralSettings::getFixedPosition() const { return boolValue("Fixed Position"); }
bool KZModelGeneralSettings::getFixedRotation() const { return boolValue("Fixed Rotation"); }
bool KZModelGeneralSettings::getForcedMovement() const { return boolValue("Forced Movement"); }
bool KZModelGeneralSettings::getJumpFromGround() const { return boolValue("Jump From Ground"); }
bool KZModelGeneralSettings::getAutoImageDirection() const { return boolValue("Auto Image Direction"); }
engine::Point KZModelGeneralSettings::getMoveSpeed() const { return pointValue("Move Speed"); }
engine::Point KZModelGeneralSettings::getJump() const { return pointValue("Jump"); }
engine::Point KZModelGeneralSettings::getCharacterFriction() const { return pointValue("Character Friction"); }

float KZModelGeneralSettings::getSelectedCharacterGameOverDelay(int selectedCharacter) const {
    // Fetched from the registry on each call. The index is a position in the class's list, so
    // changing the order of the characters changes which one it selects.
    const std::vector<KZModel*> characters =
        KZModelController::sharedModelController()->getModelsOfClass(KZModelAssetCharacter::kClassName);
    // With three characters, 0 to 2 are accepted, while -1 and 3 give the delay of 1. The size is
    // cast to int so that both comparisons are signed.
    if (selectedCharacter < 0 || selectedCharacter >= static_cast<int>(characters.size())) return 1;
    const auto* character = dynamic_cast<const KZModelAssetCharacter*>(characters[selectedCharacter]);
    // A camera flash of 0.5 and a game over delay of 2 give 2, so the wait covers the longer of
    // the two. A model that is not of the character type gives 1, like a bad index.
    return character ? std::max(character->getCameraFlash(), character->getGameOverDelay()) : 1;
}
engine::Point KZModelGeneralSettings::getGravity() const { return pointValue("Gravity"); }
engine::Point KZModelGeneralSettings::getBounceForce() const { return pointValue("Bounce Force"); }
float KZModelGeneralSettings::getJumpTimeout() const { return floatValue("Jump Timeout"); }
float KZModelGeneralSettings::getJumpCounter() const { return floatValue("Jump Counter"); }
float KZModelGeneralSettings::getJumpGroundThreshold() const { return floatValue("Jump Ground Threshold"); }
float KZModelGeneralSettings::getLeftLeanForce() const { return floatValue("Left Lean Force"); }
float KZModelGeneralSettings::getRightLeanForce() const { return floatValue("Right Lean Force"); }
float KZModelGeneralSettings::getSimulationTimeScale() const { return floatValue("Simulation Time Scale"); }
float KZModelGeneralSettings::getFriction() const { return floatValue("Friction"); }
float KZModelGeneralSettings::getVelocityScale() const { return floatValue("Velocity Scale"); }
float KZModelGeneralSettings::getRotationScale() const { return floatValue("Rotation Scale"); }
float KZModelGeneralSettings::getRestitution() const { return floatValue("Restitution"); }
float KZModelGeneralSettings::getScoreMultiplier() const { return floatValue("Score Multiplier"); }
float KZModelGeneralSettings::getPlatformFriction() const { return floatValue("Platform Friction"); }
float KZModelGeneralSettings::getBackDeletionThreshold() const { return floatValue("Back Deletion Threshold"); }
float KZModelGeneralSettings::getSidesDeletionThreshold() const { return floatValue("Sides Deletion Threshold"); }
int KZModelGeneralSettings::getMoveUpKey() const { return keyValue("Move Up Key"); }
int KZModelGeneralSettings::getMoveDownKey() const { return keyValue("Move Down Key"); }
int KZModelGeneralSettings::getMoveLeftKey() const { return keyValue("Move Left Key"); }
int KZModelGeneralSettings::getMoveRightKey() const { return keyValue("Move Right Key"); }
int KZModelGeneralSettings::getMotorCWKey() const { return keyValue("Motor CW Key"); }
int KZModelGeneralSettings::getMotorCCWKey() const { return keyValue("Motor CCW Key"); }
int KZModelGeneralSettings::getRotateLeftKey() const { return keyValue("Rotate Left Key"); }
int KZModelGeneralSettings::getRotateRightKey() const { return keyValue("Rotate Right Key"); }
int KZModelGeneralSettings::getShootKey() const { return keyValue("Shoot Key"); }
int KZModelGeneralSettings::getJumpKey() const { return keyValue("Jump Key"); }

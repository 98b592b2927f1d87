/*
 * Keeps a screen's authored settings and its ordered list of placed objects, saves and restores
 * them, and finds or creates screens by key. Loading has two stages: initWithDictionary reads the
 * plain values, and initConnectionsWithDictionary later turns child ids into objects through the
 * registry. The key functions also go through the registry, with the class name as a filter, so UI
 * screens and derived scenes are searched and numbered separately. Whether a banner shows depends
 * on the screen's own settings and counter and on one ads-removed query shared by the screens.
 */
#include "model/classes/KZModelScreen.h"

#include "model/KZModelController.h"
#include "model/KZModelLinks.h"
#include "model/attributes/KZPAttributeBoolean.h"
#include "model/attributes/KZPAttributeEnum.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "model/attributes/KZPAttributeSound.h"
#include "model/classes/KZModelObjectButton.h"
#include "platform/base/Numbers.h"

namespace {

// A function-local static is constructed on first use, so a query can be installed even during
// static initialisation. It starts out empty.
std::function<bool()>& adsRemovedQuery() {
    static std::function<bool()> query;
    return query;
}

KZModelController* registry() { return KZModelController::sharedModelController(); }

// The items go in before the selection, so the selected one is already in the list.
KZPAttributeEnum* addEnum(KZModel* model, const char* name, std::initializer_list<const char*> items,
                          const char* selected) {
    auto* attribute = model->addAttribute<KZPAttributeEnum>(name);
    for (const char* item : items) attribute->addItem(item, item);
    attribute->setValue(selected);
    return attribute;
}

// Reads an entry only when it holds a text that is not empty.
void readFrames(const engine::PlistDictionary& dictionary, const char* key, int& frames) {
    // The caller's number stays untouched for an empty text, which is how the built-in frame
    // counts survive older or partial data.
    const std::string_view text = dictionary.valueForKey(key);
    if (!text.empty()) frames = engine::parseInt(text);
}

}  // namespace

KZModelScreen::KZModelScreen(const std::string& className, const std::string& name)
    : KZModelCompound(className, name), children(engine::Array::create()) {
    // This reference keeps the array alive as long as the screen; the destructor gives it back.
    children->retain();
    adInterstitial = addEnum(this, "Ad Interstitial",
                             {"kNoAds", "kCustom", "kAdMob", "kAppLovin", "kChartboost", "kFacebook", "kHeyzap",
                              "kLeadBolt", "kRevMob", "kVungle"},
                             "kNoAds");
    adBanner = addEnum(this, "Ad Banner", {"kNoAds", "kAdMob", "kFacebook", "kHeyzap", "kRevMob"}, "kNoAds");
    adInterstitialsFrequency = addAttribute<KZPAttributeFloat>("Ad Interstitials Freq.");
    adInterstitialsFrequency->setDefaultValue(1);
    adBannerFrequency = addAttribute<KZPAttributeFloat>("Ad Banner Freq.");
    adBannerFrequency->setDefaultValue(1);
    music = addAttribute<KZPAttributeSound>("Music");
    loopMusic = addAttribute<KZPAttributeBoolean>("Loop Music");
    loopMusic->setDefaultValue(true);
    backgroundScene = addEnum(this, "Background Scene", {"kNoBackground"}, "kNoBackground");
    backgroundScene->hide();
}

KZModelScreen::~KZModelScreen() { children->release(); }

void KZModelScreen::initWithDictionary(const engine::PlistDictionary& dictionary) {
    KZModelCompound::initWithDictionary(dictionary);
    if (!dictionary) return;
    // The key is assigned just as read, without the test for an empty text that the frame counts
    // get.
    key = dictionary.valueForKey("key");
    if (key == "KZPScreenLoading") key = "KZPScreenStart";
    readFrames(dictionary, "openFrames", openFrames);
    readFrames(dictionary, "idleFrames", idleFrames);
    readFrames(dictionary, "closeFrames", closeFrames);
    // Present means set, whatever the text says.
    if (!dictionary.valueForKey("loopIdleAnimation").empty()) loopIdleAnimation = true;
}

engine::Dictionary* KZModelScreen::getDictionary() {
    engine::Dictionary* dictionary = KZModelCompound::getDictionary();
    dictionary->setString(key, "key");
    dictionary->setString(engine::formatString("%d", openFrames), "openFrames");
    dictionary->setString(engine::formatString("%d", idleFrames), "idleFrames");
    dictionary->setString(engine::formatString("%d", closeFrames), "closeFrames");
    // Written only while looping is on, because initWithDictionary takes any text here, even "0",
    // as on.
    if (loopIdleAnimation) dictionary->setString("1", "loopIdleAnimation");
    return dictionary;
}

engine::Dictionary* KZModelScreen::getConnectionsDictionary() {
    engine::Dictionary* dictionary = KZModelCompound::getConnectionsDictionary();
    dictionary->setObject(modelIdArray(getChildren(), KZIdForm::signedText), "children");
    return dictionary;
}

void KZModelScreen::initConnectionsWithDictionary(const engine::PlistDictionary& dictionary) {
    KZModelCompound::initConnectionsWithDictionary(dictionary);
    if (!dictionary || !dictionary.arrayForKey("children")) {
        debugLog("[KZModelScreen] warning no children for restore connection");
        return;
    }
    // Children are looked up by id, so they must be registered before the connections are
    // restored. An id that yields no placed object is skipped, and the others are added to what
    // the screen already holds.
    for (unsigned id : linkedModelIds(dictionary, "children"))
        if (auto* child = registry()->getModelById<KZModelObject>(id, "KZModelScreen")) appendChild(child);
}

KZModel* KZModelScreen::clone() { return finishClone(new KZModelScreen("KZModelScreen", "Untitled")); }

void KZModelScreen::copyFrom(const KZModel* other) {
    KZModelCompound::copyFrom(other);
    const auto* source = dynamic_cast<const KZModelScreen*>(other);
    // Without the self test, copying a screen onto itself would append a clone of each of its
    // children.
    if (!source || source == this) return;
    loopIdleAnimation = source->loopIdleAnimation;
    openFrames = source->openFrames;
    idleFrames = source->idleFrames;
    closeFrames = source->closeFrames;
    for (KZModelObject* child : source->getChildren())
        if (auto* copy = dynamic_cast<KZModelObject*>(child->clone())) appendChild(copy);
    // With a shared key, findWithKey would return whichever screen comes first, so the copy gets
    // its own. This call numbers in the UI screen series; a scene replaces the result in its own
    // copyFrom.
    key = makeUniqueKey();
}

std::vector<KZModel*> KZModelScreen::getChildrenOfClass(const std::string& className) const {
    std::vector<KZModel*> found;
    for (engine::Ref* item : *children) {
        // The unchecked cast holds because objects enter the array through appendChild, which
        // takes only KZModelObject pointers.
        auto* child = static_cast<KZModel*>(item);
        if (child->hasClassName(className)) found.push_back(child);
    }
    return found;
}

// getChildrenOfClass is virtual, so for a game-field scene this also reaches the buttons placed in
// its level sections.
void KZModelScreen::refreshButtonsBackTo(KZNode* node) {
    if (!registry()->areCachesEnabled()) return;
    // Button kinds keep no back-to destinations.
    for (KZModel* child : getChildrenOfClass("KZModelObjectButton"))
        if (auto* button = dynamic_cast<KZModelObjectButton*>(child)) button->refreshBackToOptions(node);
}

std::vector<KZModelObject*> KZModelScreen::getChildren() const {
    // The result is a snapshot, so the screen may gain children while a caller loops over it. The
    // pointers in it hold no reference.
    std::vector<KZModelObject*> list;
    list.reserve(children->count());
    for (engine::Ref* item : *children) list.push_back(static_cast<KZModelObject*>(item));
    return list;
}

int KZModelScreen::getChildrenCount() const { return static_cast<int>(children->count()); }

void KZModelScreen::appendChild(KZModelObject* child) {
    // Null is ignored, which lets callers pass on a failed lookup. A child passed twice is not
    // filtered out here.
    if (child) children->addObject(child);
}

bool KZModelScreen::hasChild(const KZModel* model) const { return model && children->containsObject(model); }

std::string KZModelScreen::getAdBanner() const { return adBanner->getValue(); }

std::string KZModelScreen::getAdInterstitial() const { return adInterstitial->getValue(); }

int KZModelScreen::getAdInterstitialsFrequency() const {
    return engine::floatToInt(adInterstitialsFrequency->getValue());
}

int KZModelScreen::getAdBannerFrequency() const { return engine::floatToInt(adBannerFrequency->getValue()); }

KZModelSound* KZModelScreen::getMusic() const { return music->getValue(); }

void KZModelScreen::setMusic(KZModelSound* sound) { music->setValue(sound); }

bool KZModelScreen::isLoopMusic() const { return loopMusic->getValue(); }

bool KZModelScreen::willShowBanner() const {
    const auto& adsRemoved = adsRemovedQuery();
    // Calling an empty std::function throws, so the query is tested first; without one, ads count
    // as not removed.
    if (adsRemoved && adsRemoved()) return false;
    // The coming showing is counted in. With a frequency of 3, counters 0 and 1 give 3 > 1 and 3 >
    // 2, so no banner; at 2 the test 3 > 3 fails and the banner may show. The default of 1 passes
    // at once. The counter is only read here, so asking twice gives no different count.
    if (getAdBannerFrequency() > bannerCounter + 1) return false;
    if (getAdBanner() == "kNoAds") return false;
    debugLog("[KZPScreen] banner will show for: %s", key.c_str());
    return true;
}

namespace {

std::vector<KZModelScreen*> screensOfClass(const std::string& className) {
    std::vector<KZModelScreen*> screens;
    // The registry is asked on each call and nothing is kept, so screens added or removed in
    // between are taken into account.
    for (KZModel* model : registry()->getModelsOfClass(className))
        if (auto* screen = dynamic_cast<KZModelScreen*>(model)) screens.push_back(screen);
    return screens;
}

std::vector<KZModelScreen*> uiScreens() { return screensOfClass("KZModelScreen"); }

}  // namespace

std::string KZModelScreen::uniqueKeyAmong(const std::string& className, const char* format) {
    const std::vector<KZModelScreen*> screens = screensOfClass(className);
    // Gaps are filled: with the numbers 1 and 3 in use, the result carries 2. The format needs
    // exactly one integer placeholder. Each n gives a new text and the list of screens is finite,
    // so the loop ends.
    for (int n = 1;; ++n) {
        const std::string candidate = engine::formatString(format, n);
        bool taken = false;
        for (const KZModelScreen* screen : screens) taken = taken || screen->key == candidate;
        if (!taken) return candidate;
    }
}

KZModelScreen* KZModelScreen::findWithKey(const std::string& className, const std::string& key) {
    for (KZModelScreen* screen : screensOfClass(className))
        if (screen->key == key) return screen;
    return nullptr;
}

std::string KZModelScreen::makeUniqueKey() { return uniqueKeyAmong("KZModelScreen", "KZPScreenUi %d"); }

KZModelScreen* KZModelScreen::getOrCreateWithKey(const std::string& key) {
    if (!key.empty())
        if (KZModelScreen* found = findWithKey("KZModelScreen", key)) return found;
    auto* made = new KZModelScreen("KZModelScreen", "Untitled");
    // The screen carries its final key by the time it is registered, so a search by key can find
    // it from then on.
    made->key = key.empty() ? makeUniqueKey() : key;
    registry()->addModel(made, KZModelController::kAppend);
    return made;
}

KZModelScreen* KZModelScreen::findScreenOfChild(const KZModel* model) {
    // Only plain UI screens are searched, so an object placed on a game-field scene gives null.
    for (KZModelScreen* screen : uiScreens())
        if (screen->hasChild(model)) return screen;
    return nullptr;
}

std::function<bool()> KZModelScreen::setAdsRemovedQuery(std::function<bool()> query) {
    // The swap leaves the previous query in the parameter, so the caller can put it back later.
    // Passing an empty function unsets the query.
    std::swap(adsRemovedQuery(), query);
    return query;
}

#pragma once
// The authored description of one screen: its key (how the screen flow, the
// navigator and the screen layer find it), the object models placed on it in
// authored order, the frame counts of its opening, idle and closing phases
// (30 frames a second) and its ad and music settings. A game-field scene
// derives from it.
#include <functional>
#include <string>
#include <vector>

#include "model/KZModelCompound.h"

class KZModelObject;
class KZModelSound;
class KZNode;
class KZPAttributeBoolean;
class KZPAttributeEnum;
class KZPAttributeFloat;
class KZPAttributeSound;

class KZModelScreen : public KZModelCompound {
public:
    KZModelScreen(const std::string& className = "KZModelScreen", const std::string& name = "Untitled");
    ~KZModelScreen() override;

    // Adds "key" ("KZPScreenLoading" reads as "KZPScreenStart"), the frame
    // counts and the idle looping flag; absent or empty entries keep the
    // current values.
    void initWithDictionary(const engine::PlistDictionary& dictionary) override;
    engine::Dictionary* getDictionary() override;
    // Adds "children", the children's ids in order.
    engine::Dictionary* getConnectionsDictionary() override;
    // Appends the listed children that the registry holds as placed objects.
    void initConnectionsWithDictionary(const engine::PlistDictionary& dictionary) override;
    KZModel* clone() override;
    // Copies the frame counts and looping, appends a clone of each of the
    // other's children and takes a new unique key.
    void copyFrom(const KZModel* other) override;

    // The children of exactly that class (no derived classes), in order.
    virtual std::vector<KZModel*> getChildrenOfClass(const std::string& className) const;

    // Lets each plain button list the screens it can go back to, seen from
    // the screen's UI node; only while the registry's caches are on.
    void refreshButtonsBackTo(KZNode* node);

    std::vector<KZModelObject*> getChildren() const;
    int getChildrenCount() const;
    // The screen holds a reference on each child; the registry owns it.
    void appendChild(KZModelObject* child);
    bool hasChild(const KZModel* model) const;

    const std::string& getKey() const { return key; }
    void setKey(const std::string& value) { key = value; }
    int getOpenFrames() const { return openFrames; }
    int getIdleFrames() const { return idleFrames; }
    int getCloseFrames() const { return closeFrames; }
    bool isLoopIdleAnimation() const { return loopIdleAnimation; }
    std::string getAdBanner() const;
    std::string getAdInterstitial() const;
    // The frequencies truncated toward zero.
    int getAdInterstitialsFrequency() const;
    int getAdBannerFrequency() const;
    KZModelSound* getMusic() const;
    // Runs the attribute's value-changed hook.
    void setMusic(KZModelSound* sound);
    bool isLoopMusic() const;

    // Whether the next showing shows a banner: never when ads are removed,
    // the banner is "kNoAds" or the frequency is not reached yet.
    bool willShowBanner() const;

    // "KZPScreenUi <n>" for the first n that no "KZModelScreen" uses.
    static std::string makeUniqueKey();
    // The first "KZModelScreen" with the key, else a new registered one
    // carrying it (an empty key always makes one, with a unique key).
    static KZModelScreen* getOrCreateWithKey(const std::string& key);
    // The first "KZModelScreen" holding the model among its children.
    static KZModelScreen* findScreenOfChild(const KZModel* model);

    // Whether the saved progress says ads are removed. Unset: they are not.
    // The player's wiring asks the saved progress; returns what it replaces.
    static std::function<bool()> setAdsRemovedQuery(std::function<bool()> query);

protected:
    // The first key "<format of n>", n = 1, 2, ..., that no model of exactly
    // that class uses.
    static std::string uniqueKeyAmong(const std::string& className, const char* format);
    // The first model of exactly that class with the key; null when none.
    static KZModelScreen* findWithKey(const std::string& className, const std::string& key);

public:
    // Run-time only: showings counted toward the ad frequencies.
    int interstitialCounter = 0;
    int bannerCounter = 0;

private:
    engine::Array* children;  // retained
    KZPAttributeEnum* adInterstitial;
    KZPAttributeEnum* adBanner;
    KZPAttributeFloat* adInterstitialsFrequency;
    KZPAttributeFloat* adBannerFrequency;
    KZPAttributeSound* music;
    KZPAttributeBoolean* loopMusic;
    KZPAttributeEnum* backgroundScene;
    std::string key;
    bool loopIdleAnimation = false;
    int openFrames = 40;
    int idleFrames = 40;
    int closeFrames = 0;
};

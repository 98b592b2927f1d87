/*
 * Checks KZModelScreen through its public calls: attribute defaults, the property list it reads
 * and writes, the keys it hands out, cloning, the banner rule and child lookup. Reading comes in
 * two passes: initWithDictionary takes the plain values, and initConnectionsWithDictionary later
 * turns stored ids into links to children and music, so the linked models must be registered
 * before the second pass. The helpers build small plist texts and parse them into the view both
 * passes take. The ads-removed query is shared by all screens, so the fixture swaps it out before
 * a test and puts it back afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "model/attributes/KZPAttributeEnum.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "model/classes/KZModelObject.h"
#include "model/classes/KZModelScreen.h"
#include "model/media/KZModelSound.h"
#include "platform/base/PropertyList.h"
#include "tests/model/ModelFixture.h"

using engine::Dictionary;
using Names = std::vector<std::string>;

namespace {

// Gives the tests a registry that can make both UI screens and scenes, so that searches by class
// can be shown to find the one and pass over the other.
class ScreenTest : public ModelFixture {
protected:
    void SetUp() override {
        // The controller used by the registrations below belongs to the base fixture, so the base
        // is set up first.
        ModelFixture::SetUp();
        controller->registerModelClasses();
        // The game-field scene stands in as a screen under its own class.
        controller->registerFactory("KZModelScreenScene", [] { return new KZModelScreen("KZModelScreenScene"); });
        // The setter hands back the query it replaces. Keeping that one lets TearDown undo the
        // lambdas which the banner test installs.
        savedQuery = KZModelScreen::setAdsRemovedQuery(nullptr);
    }
    void TearDown() override {
        // Runs before the base tear-down, the reverse of SetUp. The saved query can be moved out
        // because nothing reads it after this.
        KZModelScreen::setAdsRemovedQuery(std::move(savedQuery));
        ModelFixture::TearDown();
    }

    // Makes a screen by class name and then sets its key, so the default argument leaves the key
    // empty instead of numbering it. The cast holds for "KZModelScreenScene" too, since that
    // factory builds the same C++ class under another name.
    KZModelScreen* screen(const std::string& key = "", const char* className = "KZModelScreen") {
        auto* made = create<KZModelScreen>(className);
        made->setKey(key);
        return made;
    }

    KZModelObject* object() { return create<KZModelObject>("KZModelObject"); }

    static testsupport::PlistView parse(const std::string& body) {
        return testsupport::viewOfText(body);
    }
    // The texts go in unescaped, so names and values must not contain characters such as < or &.
    static std::string key(const std::string& name, const std::string& value) {
        return "<key>" + name + "</key><string>" + value + "</string>";
    }
    // An empty list still writes the children key with an empty array, which is not the same input
    // as a record without that key.
    static std::string idList(const Names& ids) {
        std::string list = "<key>children</key><array>";
        for (const std::string& id : ids) list += "<string>" + id + "</string>";
        return list + "</array>";
    }
    // Ids are turned into text so that the result compares directly with the strings stored in a
    // plist, order included.
    static Names childIds(const KZModelScreen* screen) {
        Names ids;
        for (const KZModelObject* child : screen->getChildren()) ids.push_back(std::to_string(child->getId()));
        return ids;
    }

    // The query in place before the test, held from SetUp to TearDown.
    std::function<bool()> savedQuery;
};

TEST_F(ScreenTest, AFreshScreenHasItsAttributesAndDefaults) {
    KZModelScreen* made = screen();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getName(), "Untitled");
    Names names;
    for (int i = 0; i < made->getAttributesCount(); ++i) names.push_back(made->getAttributeAtIndex(i)->getName());
    // Compared as a whole list, so an added, renamed or moved attribute fails here.
    EXPECT_EQ(names, (Names{"Name", "Ad Interstitial", "Ad Banner", "Ad Interstitials Freq.", "Ad Banner Freq.",
                            "Music", "Loop Music", "Background Scene"}));
    // Hidden, yet still counted and reachable by index and by name.
    EXPECT_FALSE(made->getAttributeByName("Background Scene")->isVisible());
    EXPECT_EQ(made->getAdInterstitial(), "kNoAds");
    EXPECT_EQ(made->getAdBanner(), "kNoAds");
    EXPECT_EQ(made->getAdInterstitialsFrequency(), 1);
    EXPECT_TRUE(made->isLoopMusic());
    EXPECT_EQ(made->getMusic(), nullptr);
    EXPECT_EQ(made->getOpenFrames(), 40);
    EXPECT_EQ(made->getIdleFrames(), 40);
    EXPECT_EQ(made->getCloseFrames(), 0);
    EXPECT_FALSE(made->isLoopIdleAnimation());
    EXPECT_EQ(made->getChildrenCount(), 0);
}

TEST_F(ScreenTest, ReadingTheAttributesPass) {
    // Each row is read into a screen whose key is "before". The rows without a key entry therefore
    // show that a read replaces the key with empty text, while absent or empty frame counts keep
    // 40, 40 and 0. The fourth row shows one stored key, KZPScreenLoading, being read under
    // another name.
    const struct {
        std::string body;
        std::string key;
        int open, idle, close;
        bool loop;
    } cases[] = {
        {"", "", 40, 40, 0, false},
        {key("key", "Menu") + key("openFrames", "10") + key("idleFrames", "20") + key("closeFrames", "30"), "Menu",
         10, 20, 30, false},
        // An empty entry keeps the default; any text sets the looping flag.
        {key("openFrames", "") + key("closeFrames", "") + key("loopIdleAnimation", "0"), "", 40, 40, 0, true},
        {key("key", "KZPScreenLoading"), "KZPScreenStart", 40, 40, 0, false},
        {key("loopIdleAnimation", ""), "", 40, 40, 0, false},
    };
    for (const auto& c : cases) {
        KZModelScreen* made = screen("before");
        made->initWithDictionary(parse(key("id", "300") + key("className", "KZModelScreen") + c.body));
        EXPECT_EQ(made->getKey(), c.key) << c.body;
        EXPECT_EQ(made->getOpenFrames(), c.open) << c.body;
        EXPECT_EQ(made->getIdleFrames(), c.idle) << c.body;
        EXPECT_EQ(made->getCloseFrames(), c.close) << c.body;
        EXPECT_EQ(made->isLoopIdleAnimation(), c.loop) << c.body;
        // Every row reads id 300 again, so this screen is dropped before the next row makes its
        // own. The release comes last because the object may be gone after it.
        made->remove();
        made->release();
    }
}

TEST_F(ScreenTest, WritingKeepsThePlainKeysAndTheChildrenInOrder) {
    KZModelScreen* made = screen("Menu");
    Dictionary* written = made->getDictionary();
    EXPECT_EQ(written->valueForKey("key"), "Menu");
    EXPECT_EQ(written->valueForKey("openFrames"), "40");
    EXPECT_EQ(written->valueForKey("idleFrames"), "40");
    EXPECT_EQ(written->valueForKey("closeFrames"), "0");
    // The flag is written only when it is set; a fresh screen has no entry for it.
    EXPECT_FALSE(written->hasKey("loopIdleAnimation"));
    // The screen's own id goes into the record, so that the read does not give it another one. The
    // text "yes" is not kept: it turns the flag on, which is then written as "1".
    made->initWithDictionary(parse(key("id", std::to_string(made->getId())) + key("loopIdleAnimation", "yes")));
    EXPECT_EQ(made->getDictionary()->valueForKey("loopIdleAnimation"), "1");

    KZModelObject* b = object();
    KZModelObject* a = object();
    made->appendChild(b);
    made->appendChild(a);
    // Children are stored as an array of id strings, not as nested records, and the array follows
    // the order in which they were appended.
    const engine::Array* ids = made->getConnectionsDictionary()->arrayForKey("children");
    ASSERT_NE(ids, nullptr);
    Names texts;
    for (const engine::Ref* id : *ids) texts.push_back(static_cast<const engine::String*>(id)->getString());
    EXPECT_EQ(texts, (Names{std::to_string(b->getId()), std::to_string(a->getId())}));

    // Read back by another screen: the same children in the same order.
    KZModelScreen* copy = screen();
    // The ids are looked up in the registry, so both children have to be registered still when
    // this pass runs.
    copy->initConnectionsWithDictionary(testsupport::viewOf(made->getConnectionsDictionary()));
    EXPECT_EQ(childIds(copy), texts);
}

TEST_F(ScreenTest, ReadingChildrenLinksOnlyPlacedObjectsTheRegistryHolds) {
    KZModelObject* placed = object();
    // Registered like the placed object, but of a class that a screen must not take as a child.
    KZModel* notPlaced = create<TestModel>("TestModel");
    KZModelScreen* made = screen();
    {
        // The inner block ends this capture before the next one starts. Otherwise the warning
        // provoked here would spoil the last check, which wants none.
        engine::ScopedLogCapture log;
        made->initConnectionsWithDictionary(parse(key("id", "1")));
        // Counted and not just searched for, so a warning logged twice fails as well.
        EXPECT_EQ(std::count(log.lines().begin(), log.lines().end(),
                             "[KZModelScreen] warning no children for restore connection"),
                  1);
        EXPECT_EQ(made->getChildrenCount(), 0);
    }
    engine::ScopedLogCapture log;
    // Of the three ids only the last is linked: 9999 belongs to no model here, and the second
    // names a model of the wrong class. A bad id does not stop the ones after it from being read.
    // The unrelated x entry has no effect.
    made->initConnectionsWithDictionary(parse(
        idList({"9999", std::to_string(notPlaced->getId()), std::to_string(placed->getId())}) +
        "<key>x</key><dict/>"));
    EXPECT_EQ(childIds(made), Names{std::to_string(placed->getId())});
    EXPECT_TRUE(log.contains("[KZModelScreen] - object type id mismatch"));
    EXPECT_FALSE(log.contains("warning no children"));
}

TEST_F(ScreenTest, MusicLinksASoundInTheConnectionsPass) {
    auto* sound = create<KZModelSound>("KZModelSound");
    KZModelScreen* made = screen();
    // The Music entry holds only an id as text, so the sound has to be made before this read.
    made->initConnectionsWithDictionary(
        parse("<key>Music</key><dict>" + key("value", std::to_string(sound->getId())) + "</dict>" + idList({})));
    EXPECT_EQ(made->getMusic(), sound);
    made->setMusic(nullptr);
    EXPECT_EQ(made->getMusic(), nullptr);
    made->setMusic(sound);
    // Written in the shape it was read in: a dictionary under the attribute's name, with the id as
    // its value.
    EXPECT_EQ(made->getConnectionsDictionary()->dictionaryForKey("Music")->valueForKey("value"),
              std::to_string(sound->getId()));
}

TEST_F(ScreenTest, UniqueKeysSkipThoseOfScreensOnly) {
    screen("KZPScreenUi 1");
    screen("KZPScreenUi 3");
    // Numbers 1 and 3 are taken, so the first free one is 2, not the 4 that would follow the
    // highest.
    EXPECT_EQ(KZModelScreen::makeUniqueKey(), "KZPScreenUi 2");
    screen("KZPScreenUi 2", "KZModelScreenScene");
    // The scene now has this very key, but scenes do not count, so 2 is offered again. It also
    // shows that asking for a key does not reserve it.
    EXPECT_EQ(KZModelScreen::makeUniqueKey(), "KZPScreenUi 2");
}

TEST_F(ScreenTest, GetOrCreateFindsByKeyOrRegistersANewScreen) {
    KZModelScreen* menu = screen("Menu");
    screen("Field", "KZModelScreenScene");
    EXPECT_EQ(KZModelScreen::getOrCreateWithKey("Menu"), menu);
    // Still one, so the call above found the screen and made no second. The scene is left out
    // because the class name must match exactly.
    EXPECT_EQ(controller->getModelsOfClass("KZModelScreen").size(), 1u);

    // Scenes are not searched, and keys compare exactly.
    for (const char* wanted : {"Field", "menu"}) {
        KZModelScreen* made = KZModelScreen::getOrCreateWithKey(wanted);
        EXPECT_NE(made, menu);
        EXPECT_EQ(made->getKey(), wanted);
        EXPECT_EQ(made->getName(), "Untitled");
        EXPECT_EQ(made->getClassName(), "KZModelScreen");
        EXPECT_EQ(controller->getModelById(made->getId()), made);
    }
    // An empty key is never matched with an existing screen: each call makes a new one and numbers
    // it. None of the keys used so far has the numbered form, so counting starts at 1.
    KZModelScreen* first = KZModelScreen::getOrCreateWithKey("");
    KZModelScreen* second = KZModelScreen::getOrCreateWithKey("");
    EXPECT_NE(first, second);
    EXPECT_EQ(first->getKey(), "KZPScreenUi 1");
    EXPECT_EQ(second->getKey(), "KZPScreenUi 2");
}

TEST_F(ScreenTest, ACloneHasANewKeyAndFreshCopiesOfTheChildren) {
    KZModelScreen* made = screen("Menu");
    // The key is given again because a read without one would empty it. The frame counts differ
    // from the defaults, so the checks on the copy prove that they were carried over.
    made->initWithDictionary(parse(key("id", std::to_string(made->getId())) + key("key", "Menu") +
                                   key("openFrames", "5") + key("idleFrames", "6") + key("closeFrames", "7") +
                                   key("loopIdleAnimation", "1")));
    KZModelObject* child = object();
    child->setZDepth(3);
    made->appendChild(child);
    // Both counters are non-zero here, so the zeros expected in the copy show a reset and not a
    // lucky default.
    made->bannerCounter = 4;
    made->interstitialCounter = 2;

    auto* copy = dynamic_cast<KZModelScreen*>(made->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(controller->getModelById(copy->getId()), copy);
    // Two screens must not answer to the same key, so the copy gets the first free numbered one
    // instead of "Menu".
    EXPECT_EQ(copy->getKey(), "KZPScreenUi 1");
    EXPECT_EQ(copy->getOpenFrames(), 5);
    EXPECT_EQ(copy->getIdleFrames(), 6);
    EXPECT_EQ(copy->getCloseFrames(), 7);
    EXPECT_TRUE(copy->isLoopIdleAnimation());
    EXPECT_EQ(copy->bannerCounter, 0);
    EXPECT_EQ(copy->interstitialCounter, 0);
    ASSERT_EQ(copy->getChildrenCount(), 1);
    KZModelObject* copiedChild = copy->getChildren()[0];
    EXPECT_NE(copiedChild, child);
    EXPECT_EQ(controller->getModelById(copiedChild->getId()), copiedChild);
    // The depth of 3 shows that the child was copied with its values and not just made anew.
    EXPECT_EQ(copiedChild->getZDepth(), 3);
}

TEST_F(ScreenTest, BannersFollowTheFrequencyTheAdAndTheSavedProgress) {
    // The rows fit one rule: a banner shows once counter + 1 reaches the frequency with its
    // fraction dropped. With 3, a counter of 1 gives 2 and does not show, while 2 gives 3 and
    // does; 3.9 counts as 3. The last two rows would pass that rule but have no ad chosen or have
    // the ads removed, and either one is enough to stop the banner.
    const struct {
        float frequency;
        int counter;
        const char* banner;
        bool adsRemoved;
        bool shows;
    } cases[] = {
        {3, 1, "kAdMob", false, false}, {3, 2, "kAdMob", false, true}, {0, 0, "kAdMob", false, true},
        {1, 0, "kAdMob", false, true},  {1, 5, "kAdMob", false, true}, {3.9f, 2, "kAdMob", false, true},
        {1, 0, "kNoAds", false, false}, {1, 0, "kAdMob", true, false},
    };
    KZModelScreen* made = screen("Menu");
    for (const auto& c : cases) {
        static_cast<KZPAttributeFloat*>(made->getAttributeByName("Ad Banner Freq."))->setValue(c.frequency);
        static_cast<KZPAttributeEnum*>(made->getAttributeByName("Ad Banner"))->setValue(c.banner);
        // Set for every row, so that no row depends on what earlier calls did to the counter.
        made->bannerCounter = c.counter;
        // The query stays installed after this round of the loop, so it captures a copy and not a
        // reference to the row.
        const bool removed = c.adsRemoved;
        KZModelScreen::setAdsRemovedQuery([removed] { return removed; });
        // One capture per row, or the line logged by an earlier banner would still be found.
        engine::ScopedLogCapture log;
        EXPECT_EQ(made->willShowBanner(), c.shows) << c.frequency << " " << c.counter << " " << c.banner;
        EXPECT_EQ(log.contains("[KZPScreen] banner will show for: Menu"), c.shows);
    }
}

TEST_F(ScreenTest, ChildrenAreFoundByExactClassAndTheirScreen) {
    KZModelScreen* menu = screen("Menu");
    KZModelScreen* field = screen("Field", "KZModelScreenScene");
    KZModelObject* first = object();
    KZModelObject* second = object();
    KZModelObject* onField = object();
    menu->appendChild(first);
    menu->appendChild(second);
    field->appendChild(onField);
    // The result keeps the order of the children.
    EXPECT_EQ(menu->getChildrenOfClass("KZModelObject"), (std::vector<KZModel*>{first, second}));
    EXPECT_TRUE(menu->getChildrenOfClass("KZModelObjectButton").empty());
    EXPECT_EQ(KZModelScreen::findScreenOfChild(second), menu);
    // Only UI screens are searched.
    EXPECT_EQ(KZModelScreen::findScreenOfChild(onField), nullptr);
    // Null is a valid question here and simply has no screen.
    EXPECT_EQ(KZModelScreen::findScreenOfChild(nullptr), nullptr);
}

}  // namespace

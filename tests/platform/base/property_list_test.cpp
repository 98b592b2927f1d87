/*
 * Checks the plist reader and writer by turning XML text into Dictionary and Array objects,
 * writing them back and comparing the texts. One sample holds a value of each common scalar
 * element; the other inputs are blank texts, cut or wrongly shaped documents, deep nesting and
 * texts with a NUL byte in them. Input that cannot be read must give a null dictionary and a log
 * line. Tests that get objects back read them through raw pointers and drain the autorelease pool
 * after the last use. The last test covers how FileUtils resolves names against its root.
 */
#include <gtest/gtest.h>

#include "platform/base/FileUtils.h"
#include "platform/base/Log.h"
#include "platform/base/PropertyList.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {
const char* sample =
    "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
    "<key>ROOT</key><array><dict><key>id</key><string>7</string>"
    "<key>n</key><integer>3</integer><key>r</key><real>1.5</real>"
    "<key>t</key><true/><key>f</key><false/></dict></array>"
    "<key>z</key><string>a&amp;b</string></dict></plist>";
}

TEST(PropertyList, ReadsEveryScalarAsText) {
    Dictionary* root = dictionaryWithContentsOfString(sample);
    ASSERT_NE(root, nullptr);
    Array* models = root->arrayForKey("ROOT");
    ASSERT_NE(models, nullptr);
    auto* model = dynamic_cast<Dictionary*>(models->objectAtIndex(0));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->valueForKey("id"), "7");
    EXPECT_EQ(model->valueForKey("n"), "3");
    EXPECT_EQ(model->valueForKey("r"), "1.5");
    EXPECT_EQ(model->valueForKey("t"), "1");
    EXPECT_EQ(model->valueForKey("f"), "0");
    EXPECT_EQ(root->valueForKey("z"), "a&b");
    AutoreleasePool::sharedPool().drain();
}

TEST(PropertyList, WritesAndReadsBackInOrder) {
    testsupport::TempDir dir;
    Dictionary* root = dictionaryWithContentsOfString(sample);
    ASSERT_TRUE(writePropertyListToFile(root, dir.path() + "/out.plist"));
    std::string first = testsupport::readFile(dir.path() + "/out.plist");
    Dictionary* again = dictionaryWithContentsOfFile(dir.path() + "/out.plist");
    ASSERT_NE(again, nullptr);
    // The second text is compared with the file and not with sample, because numbers and booleans
    // read as plain text and need not be written with the elements they came from.
    EXPECT_EQ(propertyListText(again), first);
    EXPECT_EQ(again->allKeys(), (std::vector<std::string>{"ROOT", "z"}));
    AutoreleasePool::sharedPool().drain();
}

// Texts that XML would otherwise drop or rewrite must come back unchanged.
TEST(PropertyList, BlankTextsAndCarriageReturnsSurviveARoundTrip) {
    const std::string values[] = {" ", "  ", "\t\n", "a\rb", "\r\n", "line\nbreak", " padded "};
    Dictionary* root = Dictionary::create();
    for (size_t i = 0; i < std::size(values); ++i) root->setString(values[i], "k" + std::to_string(i));
    root->setString("blank key", " ");
    Dictionary* again = dictionaryWithContentsOfString(propertyListText(root));
    ASSERT_NE(again, nullptr);
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(again->valueForKey("k" + std::to_string(i)), values[i]) << i;
    EXPECT_EQ(again->valueForKey(" "), "blank key");
    AutoreleasePool::sharedPool().drain();
}

TEST(PropertyList, MalformedInputGivesNothingAndALogLine) {
    std::string deep = "<plist><dict><key>a</key>";
    for (int i = 0; i < 5000; ++i) deep += "<array>";
    // The 120-character case ends on the '<' that opens <integer>, in the middle of a tag. The
    // last case opens 5000 arrays and closes none. A plist with an array at its root is well
    // formed XML but is refused as well, because the reader hands back a Dictionary.
    const std::string cases[] = {
        "", "<plist>", "<plist><dict><key>a</key><string>x</dict></plist>",
        "<plist><array></array></plist>", "not xml at all", std::string(sample).substr(0, 120), deep,
    };
    for (const auto& text : cases) {
        // A fresh capture for each case keeps the log line of one case from satisfying the check
        // of the next.
        ScopedLogCapture log;
        EXPECT_EQ(dictionaryWithContentsOfString(text), nullptr) << text.substr(0, 60);
        EXPECT_TRUE(log.contains("[PropertyList]"));
    }
    ScopedLogCapture log;
    EXPECT_EQ(dictionaryWithContentsOfFile("/nonexistent/file.plist"), nullptr);
    EXPECT_TRUE(log.contains("cannot read"));
}

// XML has no NUL bytes: the text ends at the first one, read from a text or
// from a file.
TEST(PropertyList, ANulByteEndsTheText) {
    testsupport::TempDir dir;
    // Lengths are passed because a string built from a bare literal would stop at the NUL. The
    // first text is 43 bytes of document, the NUL and 4 bytes of junk, 48 in all.
    const struct {
        const char* what;
        std::string text;
        bool reads;
    } cases[] = {
        {"after a whole document", std::string("<dict><key>a</key><string>b</string></dict>\0junk", 48), true},
        {"after a whole document, before a '<'", std::string("<dict/>\0<", 9), true},
        {"inside the closing tag", std::string("<dict></dict\0>", 14), false},
        {"inside the dictionary", std::string("<dict>\0</dict>", 14), false},
    };
    for (const auto& c : cases) {
        ScopedLogCapture quiet;
        Dictionary* fromText = dictionaryWithContentsOfString(c.text);
        Dictionary* fromFile = dictionaryWithContentsOfFile(dir.write("nul.plist", c.text));
        EXPECT_EQ(fromText != nullptr, c.reads) << c.what;
        EXPECT_EQ(fromFile != nullptr, c.reads) << c.what;
        // <dict/> reads to a dictionary without entries, so the lookup is made just for the text
        // that has the key a.
        if (fromText && fromText->count() > 0) {
            EXPECT_EQ(fromText->valueForKey("a"), "b") << c.what;
        }
    }
    AutoreleasePool::sharedPool().drain();
}

TEST(FileUtils, ResolvesAgainstTheResourceRoot) {
    testsupport::TempDir dir;
    dir.write("data/a.xml", "x");
    FileUtils& files = FileUtils::sharedFileUtils();
    files.setResourceRoot(dir.path());
    EXPECT_TRUE(files.isFileExist("data/a.xml"));
    EXPECT_FALSE(files.isFileExist("data"));
    EXPECT_FALSE(files.isFileExist("data/b.xml"));
    EXPECT_EQ(files.fullPathForFilename("/abs"), "/abs");
    EXPECT_EQ(files.getFileData("data/a.xml").value_or(""), "x");
    // The FileUtils object is shared, so the temporary directory must not stay its root once this
    // test is over.
    files.setResourceRoot("");
    EXPECT_EQ(files.getResourceRoot(), executableDirectory());
}

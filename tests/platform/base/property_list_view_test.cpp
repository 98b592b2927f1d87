/*
 * Checks PlistDocument, which reads a plist into views instead of Dictionary objects, against the
 * engine's own reader and against itself. A text goes first to a fast scanner and, if that gives
 * up, to pugixml's tree; treeOnly skips the scanner, so the same text can be read both ways and
 * compared. Helpers flatten each result into a string, so that order, nesting and repeated keys
 * all count in a comparison. Other tests look at lookups, conversions, long lists, deep nesting
 * and documents that are open at the same time. Views are read while their document is still held.
 */
#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/base/PropertyList.h"
#include "platform/base/PropertyListView.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

std::string plist(const std::string& body) { return "<?xml version=\"1.0\"?><plist version=\"1.0\">" + body + "</plist>"; }

// The engine's reader and a view copied out must agree on every input.
std::string engineText(const std::string& xml) {
    // A failed read becomes "none", so that a failure on one side differs from a dictionary read
    // on the other instead of ending the test on a null pointer.
    Dictionary* read = dictionaryWithContentsOfString(xml);
    return read ? propertyListText(read) : "none";
}

// The copy and its text are made while document is still alive, since root() is a view into it;
// what is returned is an independent string.
std::string viewText(const std::string& xml) {
    std::unique_ptr<PlistDocument> document = PlistDocument::fromText(xml);
    return document ? propertyListText(document->root().copy()) : "none";
}

// Every listed entry, in order, keys that come twice included.
void describe(const PlistChildren& list, std::string& out) {
    // Brackets hold a key, quotes a text, braces a dictionary and parentheses an array: a key a
    // with the text 1, then a key b with an empty dictionary, gives [a]'1'[b]{}. Containers are
    // followed by recursion, one call per level, so this is no help for the very deep documents
    // further down.
    for (const PlistEntry& entry : list) {
        out += "[" + std::string(entry.key) + "]";
        if (entry.value.isText()) {
            out += "'" + std::string(entry.value.getString()) + "'";
        } else if (entry.value.isDictionary()) {
            out += "{";
            describe(entry.value.dictionary(), out);
            out += "}";
        } else {
            out += "(";
            describe(entry.value.array(), out);
            out += ")";
        }
    }
}

// The outcome of one read in a form that can be compared after the document is gone. For a failed
// read, entries stays empty and scanned stays false, while log still holds what was reported.
struct Reading {
    bool read = false;
    bool scanned = false;
    std::string entries;
    std::vector<std::string> log;
};

Reading readAs(const std::string& xml, PlistReading how) {
    Reading reading;
    ScopedLogCapture log;
    std::unique_ptr<PlistDocument> document = PlistDocument::fromText(xml, how);
    // The lines are taken straight after the read and before the early return, so that failed
    // reads keep theirs and nothing logged while describing the entries gets in.
    reading.log = log.lines();
    if (!document) return reading;
    reading.read = true;
    reading.scanned = document->isScanned();
    describe(document->root(), reading.entries);
    return reading;
}

}  // namespace

TEST(PropertyListView, ReadsWhatTheEngineReaderReads) {
    const char* const cases[] = {
        "<dict><key>a</key><string>x</string><key>n</key><integer>3</integer><key>r</key><real>1.5</real>"
        "<key>t</key><true/><key>f</key><false/><key>d</key><data>AQI=</data><key>w</key><date>2014</date></dict>",
        // A later entry of a key replaces the value at the earlier place.
        "<dict><key>a</key><string>1</string><key>b</key><string>2</string><key>a</key><dict/></dict>",
        // A value without a key, a key without a value, a key taken by an
        // element that is no value.
        "<dict><string>lost</string><key>a</key><key>b</key><string>kept</string>"
        "<key>c</key><unknown/><string>lost too</string><key>d</key></dict>",
        "<dict><key>list</key><array><string>x</string><key>k</key><odd/><array><true/></array><dict/></array></dict>",
        "<dict><key> </key><string> </string><key>e</key><string></string><key>tab</key><string>\t\n</string></dict>",
        "<dict><key>c</key><string><![CDATA[a<b]]></string><key>x</key><string>a&amp;b&#13;</string></dict>",
        "<dict><!-- note --><key>a</key><?pi?><string>x</string>text between<key>b</key><string>y</string></dict>",
        "<dict/>",
        "<dict><key>a</key><dict><key>b</key><array><dict><key>c</key><string>deep</string></dict></array></dict></dict>",
    };
    // Comparing written texts checks the order of the entries too. Where the key a comes twice,
    // the view lists three entries, and copy() has to fold them into two as the engine's reader
    // does: a with the dictionary, then b with 2.
    for (const char* body : cases) EXPECT_EQ(viewText(plist(body)), engineText(plist(body))) << body;
    AutoreleasePool::sharedPool().drain();
}

// A value element's text is its first text, whatever follows it; texts
// inside and around other markup, and texts in dictionaries and arrays,
// are no values. Both readers read the same.
TEST(PropertyListView, AValueIsTheFirstTextOfItsElement) {
    // Blank text is the subtle part. Beside an element it is dropped, so blanks around <b/> read
    // as an empty text; beside a comment it stays, so the same blanks around a note read as one
    // blank. Blanks ahead of digits are kept as well: the integer reads as " 12", not "12".
    struct Case {
        const char* value;
        const char* text;
    } const cases[] = {
        {"<string>a<b/>c</string>", "a"},
        {"<string><b/>c</string>", "c"},
        {"<string><![CDATA[x]]>y</string>", "x"},
        {"<string>y<![CDATA[x]]></string>", "y"},
        {"<string>a<!-- note -->z</string>", "a"},
        {"<string><!-- note -->z</string>", "z"},
        {"<string> <b/> </string>", ""},
        {"<string> <!-- note --> </string>", " "},
        {"<string>\t\n</string>", "\t\n"},
        {"<integer> 12<b/>3</integer>", " 12"},
    };
    for (const Case& c : cases) {
        const std::string xml = plist(std::string("<dict><key>v</key>") + c.value + "</dict>");
        auto document = PlistDocument::fromText(xml);
        ASSERT_TRUE(document) << c.value;
        EXPECT_EQ(document->root().valueForKey("v"), c.text) << c.value;
        Dictionary* read = dictionaryWithContentsOfString(xml);
        ASSERT_TRUE(read) << c.value;
        EXPECT_EQ(read->valueForKey("v"), c.text) << c.value;
    }
    auto document = PlistDocument::fromText(
        plist("<dict>lead<key>d</key><dict> <key>a</key><string>x</string>tail</dict>"
              "<key>l</key><array>lead<string>y</string>tail</array><key>e</key><dict>\n</dict></dict>"));
    ASSERT_TRUE(document);
    // Stray text would show up here as extra entries. The root has the keys d, l and e; d holds
    // only a, l holds only the string y, and the newline inside e leaves it empty.
    EXPECT_EQ(document->root().count(), 3u);
    EXPECT_EQ(document->root().dictionaryForKey("d").count(), 1u);
    EXPECT_EQ(document->root().arrayForKey("l").count(), 1u);
    EXPECT_EQ(document->root().dictionaryForKey("e").count(), 0u);
    AutoreleasePool::sharedPool().drain();
}

TEST(PropertyListView, LookupsTakeTheLastValueOfAKeyAndOfTheirKind) {
    auto document = PlistDocument::fromText(plist(
        "<dict><key>id</key><string>7</string><key>id</key><integer>8</integer><key>sub</key><dict>"
        "<key>x</key><string>{1.5,-2}</string></dict><key>list</key><array><string>a</string><bad/><true/></array>"
        "<key>typed</key><string>text</string><key>typed</key><array/></dict>"));
    ASSERT_NE(document, nullptr);
    const PlistDictionary& root = document->root();
    // The view keeps repeated keys and counts each entry: id twice, sub, list and typed twice make
    // 6. A Dictionary would hold 4.
    EXPECT_EQ(root.count(), 6u);
    EXPECT_EQ(root.valueForKey("id"), "8");
    EXPECT_EQ(root.stringObjectForKey("id").uintValue(), 8u);
    EXPECT_EQ(root.dictionaryForKey("sub").valueForKey("x"), "{1.5,-2}");
    EXPECT_EQ(root.dictionaryForKey("sub").stringObjectForKey("x").pointValue(), Point(1.5f, -2));

    // A value of the wrong kind reads as absent; absent keys read as nothing.
    EXPECT_FALSE(root.dictionaryForKey("id"));
    EXPECT_FALSE(root.arrayForKey("sub"));
    // The last entry of a key decides even when its kind does not fit: typed ends as an array, so
    // the earlier string is not used as a fallback.
    EXPECT_FALSE(root.stringObjectForKey("typed"));
    EXPECT_EQ(root.valueForKey("typed"), "");
    // The empty text read just above does not mean that the key is absent; hasKey() is what tells
    // a container from a missing key.
    EXPECT_TRUE(root.hasKey("typed"));
    EXPECT_FALSE(root.hasKey("missing"));
    EXPECT_FALSE(root.objectForKey("missing"));
    EXPECT_EQ(root.valueForKey("missing"), "");
    EXPECT_FALSE(root.dictionaryForKey("missing"));
    // An absent dictionary can still be asked for its count or its values, which is what lets
    // callers chain lookups without testing each step.
    EXPECT_EQ(root.dictionaryForKey("missing").count(), 0u);

    const PlistArray list = root.arrayForKey("list");
    ASSERT_TRUE(list);
    // <bad/> is no value and takes up no index, so <true/> follows the string at index 1 and index
    // 2 is already past the end.
    ASSERT_EQ(list.count(), 2u);
    EXPECT_EQ(list.objectAtIndex(0).getString(), "a");
    EXPECT_EQ(list.objectAtIndex(1).getString(), "1");
    EXPECT_FALSE(list.objectAtIndex(2));
    EXPECT_FALSE(list.objectAtIndex(0).dictionary());

    std::vector<std::string> keys;
    for (const PlistEntry& entry : root) keys.emplace_back(entry.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "id", "sub", "list", "typed", "typed"}));
}

TEST(PropertyListView, TextsConvertAsTheEngineStringsDo) {
    auto document = PlistDocument::fromText(plist(
        "<dict><key>big</key><string>99999999999</string><key>neg</key><string>-12.75</string>"
        "<key>nan</key><string>nan</string><key>word</key><string>false</string><key>rect</key>"
        "<string>{{1,2},{3,4}}</string><key>size</key><string>{5,6}</string><key>no</key><dict/></dict>"));
    ASSERT_NE(document, nullptr);
    const PlistDictionary& root = document->root();
    // The expected values are whatever String gives for the same text, so a change to String's
    // rules has to be made in the view as well. The inputs go to the edges: big does not fit in 32
    // bits, nan is no integer, no holds a dictionary and missing is not there at all.
    for (const char* key : {"big", "neg", "nan", "word", "rect", "size", "no", "missing"}) {
        const PlistValue value = root.objectForKey(key);
        String* text = String::create(std::string(value.getString()));
        EXPECT_EQ(value.intValue(), text->intValue()) << key;
        EXPECT_EQ(value.uintValue(), text->uintValue()) << key;
        EXPECT_EQ(value.int64Value(), text->int64Value()) << key;
        EXPECT_EQ(value.floatValue(), text->floatValue()) << key;
        EXPECT_EQ(value.boolValue(), text->boolValue()) << key;
        EXPECT_EQ(value.length(), text->length()) << key;
    }
    EXPECT_EQ(root.objectForKey("rect").rectValue().size, Size(3, 4));
    EXPECT_EQ(root.objectForKey("size").sizeValue(), Size(5, 6));
    AutoreleasePool::sharedPool().drain();
}

// Lists of children fill blocks of their own; a long list moves to a fresh
// block while it is made, and the lists made before stay where they are.
TEST(PropertyListView, ManyAndLongListsStayValid) {
    std::string body = "<dict>";
    for (int i = 0; i < 3000; ++i)
        body += "<key>k" + std::to_string(i) + "</key><dict><key>v</key><string>" + std::to_string(i) + "</string></dict>";
    body += "<key>long</key><array>";
    for (int i = 0; i < 5000; ++i) body += "<string>" + std::to_string(i) + "</string>";
    body += "</array></dict>";
    auto document = PlistDocument::fromText(plist(body));
    ASSERT_NE(document, nullptr);
    std::vector<PlistDictionary> entries;
    // The last entry is the long array, for which dictionary() gives an absent view. It is still
    // pushed, which makes 3001 entries, and the loop at the end reads just the first 3000.
    for (const PlistEntry& entry : document->root()) entries.push_back(entry.value.dictionary());
    const PlistArray list = document->root().arrayForKey("long");
    ASSERT_EQ(list.count(), 5000u);
    EXPECT_EQ(list.objectAtIndex(4999).intValue(), 4999);
    ASSERT_EQ(entries.size(), 3001u);
    // Each dictionary must still give its own number. If a list had been moved or overwritten
    // while later ones were made, the number read here would be wrong.
    for (int i = 0; i < 3000; ++i) ASSERT_EQ(entries[i].stringObjectForKey("v").intValue(), i) << i;
}

TEST(PropertyListView, FilesAndMalformedInput) {
    testsupport::TempDir dir;
    const std::string path = dir.write("a.plist", plist("<dict><key>a</key><string>x</string></dict>"));
    auto document = PlistDocument::fromFile(path);
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->isScanned());
    EXPECT_EQ(document->root().valueForKey("a"), "x");
    const std::string odd = dir.write("b.plist", plist("<dict><!-- c --><key>a</key><string>y</string></dict>"));
    // The XML comment lies outside what the scanner reads, so scanFirst ends up with the tree too,
    // and isScanned() is false both ways.
    for (PlistReading how : {PlistReading::scanFirst, PlistReading::treeOnly}) {
        document = PlistDocument::fromFile(odd, how);
        ASSERT_NE(document, nullptr);
        EXPECT_FALSE(document->isScanned());
        EXPECT_EQ(document->root().valueForKey("a"), "y");
    }

    const std::string cases[] = {
        "", "<plist>", plist("<dict><key>a</key><string>x</dict>"), plist("<array></array>"), "not xml at all",
    };
    for (const std::string& text : cases) {
        ScopedLogCapture log;
        EXPECT_EQ(PlistDocument::fromText(text), nullptr) << text;
        EXPECT_TRUE(log.contains("[PropertyList]")) << text;
    }
    ScopedLogCapture log;
    EXPECT_EQ(PlistDocument::fromFile(dir.path() + "/missing.plist"), nullptr);
    EXPECT_TRUE(log.contains("[PropertyList] cannot read " + dir.path() + "/missing.plist"));
}

// Nothing reads a view recursively but a copy, which stops at the engine
// reader's depth.
TEST(PropertyListView, DeepNestingIsReadAndCopiedToABoundedDepth) {
    std::string deep = "<dict><key>a</key><string>x</string><key>deep</key>";
    for (int i = 0; i < 5000; ++i) deep += "<array>";
    for (int i = 0; i < 5000; ++i) deep += "</array>";
    auto document = PlistDocument::fromText(plist(deep + "</dict>"));
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->root().valueForKey("a"), "x");
    // The capture starts after the document was read, so the message can only come from copy().
    // Reaching the depth limit does not make the whole copy fail: it is not null, and the shallow
    // key a is still in it.
    ScopedLogCapture log;
    Dictionary* copy = document->root().copy();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->valueForKey("a"), "x");
    EXPECT_TRUE(log.contains("[PropertyList] nesting too deep"));
    AutoreleasePool::sharedPool().drain();
}

// The scanner reads a plain subset and leaves the rest to pugixml's tree:
// either way a text reads to the same entries, or to nothing with the same
// log lines.
TEST(PropertyListView, TheScannerAndTheTreeReadAlike) {
    // The table marks where the scanner's subset ends. Carriage returns between tags are scanned,
    // but one inside a key or a text goes to the tree. The five named entities are decoded by the
    // scanner, while numeric and unknown ones and a bare '&' are not. Attributes are accepted on
    // plist but not on dict or string. A '>' inside a quoted DOCTYPE identifier does not end the
    // DOCTYPE. Whoever widens the scanner must move the matching rows to true.
    struct Case {
        std::string xml;
        bool scanned;
    } const cases[] = {
        // Read by the scanner.
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!DOCTYPE plist PUBLIC \"-//A//DTD PLIST 1.0//EN\" "
         "'http://x/y>z.dtd'>\n<plist version=\"1.0\"\tx:y-z='a b' >\r\n<dict>\r\n\t<key>a</key>\r\n\t"
         "<string>x</string>\r\n</dict>\r\n</plist >\r\n",
         true},
        {" <!DOCTYPE plist>\t<dict><key>a</key><string>x</string></dict>\n", true},
        {"<dict/>", true},
        {"<plist><dict/></plist>", true},
        {plist("<dict><key>&lt;k&gt;</key><string>&amp;&quot;&apos;&lt;&gt; a&amp;b</string><key>&amp;</key>"
               "<integer>&lt;1</integer></dict>"),
         true},
        {plist("<dict ><key/><string /><key>b</key><dict\t/><key>c</key><array\n/><key>d</key><real></real>"
               "<key>e</key><true >x</true ><key>f</key><false/></dict\r>"),
         true},
        {plist("<dict><key> </key><string> </string><key>\t</key><string>\n\t </string><key>e</key><date></date>"
               "<key>&lt;</key><data> &amp; </data></dict>"),
         true},
        // A value without a key, a key without a value, a key twice, keys in
        // an array.
        {plist("<dict><string>lost</string><key>a</key><key>b</key><data>kept</data><key>a</key><integer>2</integer>"
               "<key>l</key><array><key>k</key><string>v</string><dict/><array><true/></array></array>"
               "<key>n</key><dict><key>x</key></dict><key>z</key></dict>"),
         true},
        // Left to the tree, read alike.
        {plist("<dict><key>a</key><!-- c --><string>x</string></dict>"), false},
        {plist("<dict><key>a</key><string><![CDATA[<x>]]></string></dict>"), false},
        {plist("<dict><?pi x?><key>a</key><string>x</string></dict>"), false},
        {"<!DOCTYPE plist><?xml version='1.0'?><dict/>", false},
        {" <?xml version='1.0'?><dict/>", false},
        {plist("<dict><key>a</key><string>&#65;&#x42;</string></dict>"), false},
        {plist("<dict><key>a</key><string>&nbsp;</string></dict>"), false},
        {plist("<dict><key>a</key><string>a & b</string></dict>"), false},
        {plist("<dict><key>a</key><string>x\r\ny\rz</string></dict>"), false},
        {plist("<dict><key>a\rb</key><string>x</string></dict>"), false},
        {plist(std::string("<dict><key>a</key><string>x") + '\0' + "y</string></dict>"), false},
        {plist("<dict><key>a</key><string id=\"1\">x</string></dict>"), false},
        {"<dict version=\"1\"/>", false},
        {plist("<dict><key>a</key><odd/><key>b</key><string>y</string></dict>"), false},
        {plist("<dict><key>a</key><strings>y</strings></dict>"), false},
        {plist("<dict><key>b</key><string>x<b/>y</string></dict>"), false},
        {plist("<dict><key>b</key><true><b/></true></dict>"), false},
        {plist("<dict><key>k<b/></key><string>x</string></dict>"), false},
        {plist("<dict>text<key>a</key><array> x <string>y</string></array></dict>"), false},
        {"x<dict/>", false},
        {"<dict/>x", false},
        {"<dict/><dict><key>a</key><string>x</string></dict>", false},
        {"\xef\xbb\xbf<dict><key>a</key><string>x</string></dict>", false},
        {"<!DOCTYPE plist [<!ENTITY e \"x\">]><dict><key>a</key><string>&e;</string></dict>", false},
        {"<plist version = \"1\"><dict/></plist>", false},
        {"<plist><dict/><dict/></plist>", false},
        // Read by neither.
        {plist("<array/>"), false},
        {"<plist/>", false},
        {"<plist a=\"1\"b=\"2\"><dict/></plist>", false},
        {plist("<dict><key>a</key><string>x</strin></dict>"), false},
        {"<plist><dict><key>a</key><string>x</string></dict>", false},
        {"<dict><key>a</key><string>x", false},
        {"", false},
    };
    for (const Case& c : cases) {
        const Reading scanning = readAs(c.xml, PlistReading::scanFirst);
        const Reading tree = readAs(c.xml, PlistReading::treeOnly);
        // This pins down which way was taken; the checks below would pass even if the scanner gave
        // up on every text. For texts that neither way reads, scanned is false as well.
        EXPECT_EQ(scanning.scanned, c.scanned) << c.xml;
        EXPECT_FALSE(tree.scanned) << c.xml;
        EXPECT_EQ(scanning.read, tree.read) << c.xml;
        EXPECT_EQ(scanning.entries, tree.entries) << c.xml;
        // The logs must agree line for line, so the scanner has to hand a text over to the tree
        // without logging anything itself.
        EXPECT_EQ(scanning.log, tree.log) << c.xml;
    }
}

TEST(PropertyListView, TheScannerDecodesTextsAndKeepsBlanks) {
    auto document = PlistDocument::fromText(
        plist("<dict><key>&lt;k&gt;</key><string>&amp;&quot;&apos;&lt;&gt; a</string><key>blank</key>"
              "<string> </string><key>lines</key><string>\n\t</string><key>empty</key><string/>"
              "<key>also</key><string></string><key>yes</key><true/></dict>"));
    ASSERT_TRUE(document);
    // Without this, the tree could supply the same texts and the test would say nothing about the
    // scanner.
    ASSERT_TRUE(document->isScanned());
    const PlistDictionary& root = document->root();
    // Keys are decoded as well as values, so the lookup uses the characters <k> and not the
    // entities written in the XML.
    EXPECT_EQ(root.valueForKey("<k>"), "&\"'<> a");
    EXPECT_EQ(root.valueForKey("blank"), " ");
    EXPECT_EQ(root.valueForKey("lines"), "\n\t");
    // An empty element is a present value whose text is empty, unlike a missing key, which gives a
    // value that tests false.
    EXPECT_TRUE(root.stringObjectForKey("empty"));
    EXPECT_EQ(root.valueForKey("empty"), "");
    EXPECT_EQ(root.objectForKey("also").length(), 0);
    EXPECT_EQ(root.objectForKey("yes").boolValue(), true);
}

// The scanner keeps its open containers on a stack of its own.
TEST(PropertyListView, TheScannerReadsAnyDepth) {
    constexpr int depth = 100000;
    std::string xml = "<dict><key>deep</key>";
    for (int i = 0; i < depth; ++i) xml += "<array>";
    xml += "<string>bottom</string>";
    for (int i = 0; i < depth; ++i) xml += "</array>";
    xml += "<key>after</key><string>x</string></dict>";
    auto document = PlistDocument::fromText(xml);
    ASSERT_TRUE(document);
    EXPECT_TRUE(document->isScanned());
    EXPECT_EQ(document->root().valueForKey("after"), "x");
    PlistValue value = document->root().objectForKey("deep");
    int levels = 0;
    // Walks down in a loop, since one call per level for 100000 levels could exhaust the stack.
    // Each step replaces the array with its first element; after the step out of the innermost
    // array, value is the string "bottom", and levels equals depth.
    for (; value.isArray(); ++levels) value = value.array().objectAtIndex(0);
    EXPECT_EQ(levels, depth);
    EXPECT_EQ(value.getString(), "bottom");
}

// The scanner looks for the end of a run of blanks or of text many bytes at
// a time: whatever the run's length and wherever the byte that ends it, and
// in a text cut short at the end, it reads as the tree does.
TEST(PropertyListView, RunsOfEveryLengthReadAlike) {
    // Lengths from 0 to 40 put the byte that ends a run at many different offsets, both within a
    // block of bytes read together and right at its edge.
    for (std::size_t length = 0; length <= 40; ++length) {
        const std::string run(length, 'x');
        const std::string blanks = std::string(length, '\t') + "\n";
        // In turn: blanks between tags, an entity between two runs, a carriage return between two
        // runs, a text cut off before its closing tag, and blanks after the root element. The
        // blanks always end in a newline, so even length 0 has one.
        const std::string texts[] = {
            plist("<dict>" + blanks + "<key>a</key>" + blanks + "<string>" + run + "</string>" + blanks + "</dict>"),
            plist("<dict><key>" + run + "</key><string>" + run + "&amp;" + run + "</string></dict>"),
            plist("<dict><key>a</key><string>" + run + "\r" + run + "</string></dict>"),
            plist("<dict><key>a</key><string>" + run),
            "<dict><key>a</key><string>" + run + "</string></dict>" + blanks,
        };
        for (const std::string& xml : texts) {
            const Reading scanning = readAs(xml, PlistReading::scanFirst);
            const Reading tree = readAs(xml, PlistReading::treeOnly);
            EXPECT_EQ(scanning.read, tree.read) << xml;
            EXPECT_EQ(scanning.entries, tree.entries) << xml;
        }
    }
}

// Documents read one after another, larger and smaller, each keep their own
// texts, also while an earlier one is still open.
TEST(PropertyListView, DocumentsReadInTurnKeepTheirOwnTexts) {
    // The letter tells the documents apart, and the length of a value follows its index: entry 9
    // has 1 + 9 % 7 = 3 letters. A text taken from another document or from a neighbouring entry
    // therefore shows up.
    const auto text = [](std::size_t entries, char letter) {
        std::string body = "<dict>";
        for (std::size_t i = 0; i < entries; ++i)
            body += "<key>k" + std::to_string(i) + "</key><string>" + std::string(1 + i % 7, letter) + "</string>";
        return plist(body + "</dict>");
    };
    // A failing ASSERT returns from this lambda and not from the test, which is why it must return
    // nothing.
    const auto check = [](const PlistDocument& document, std::size_t entries, char letter) {
        ASSERT_EQ(document.root().count(), entries);
        for (std::size_t i = 0; i < entries; ++i)
            ASSERT_EQ(document.root().valueForKey("k" + std::to_string(i)), std::string(1 + i % 7, letter)) << i;
    };
    auto kept = PlistDocument::fromText(text(50, 'a'));
    ASSERT_TRUE(kept);
    // The sizes go up, down, up again and then to no entries, so storage sized by one read meets
    // both larger and smaller documents. Each document closes at the end of its turn, while kept
    // stays open through all of them.
    for (const auto& [entries, letter] : {std::pair<std::size_t, char>{4000, 'b'}, {3, 'c'}, {6000, 'd'}, {0, 'e'}}) {
        auto document = PlistDocument::fromText(text(entries, letter));
        ASSERT_TRUE(document);
        ASSERT_TRUE(document->isScanned());
        check(*document, entries, letter);
        check(*kept, 50, 'a');
    }
    // One the scanner gave up on leaves no trace on the next.
    ASSERT_TRUE(PlistDocument::fromText(text(100, 'f') + "<!-- c -->"));
    // The XML comment before this came after a whole plist of 100 entries, so a lot had been read
    // when the scanner gave up. Entries left over from it would make the count here differ from
    // 10.
    auto last = PlistDocument::fromText(text(10, 'g'));
    ASSERT_TRUE(last);
    check(*last, 10, 'g');
}

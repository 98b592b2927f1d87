/*
 * Compares number parsing, geometry texts, containers and the random source with fixed tables and
 * with independent references: strtod for numbers, a plain list of pairs for the dictionary.
 * Generated inputs come from the engine's own random source, reseeded before each batch, so a
 * failing text turns up again on the next run. Objects made by the containers' create() are held
 * by a shared autorelease pool, so pointers to them are good only until it is drained, unless the
 * test has retained them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "platform/base/Containers.h"
#include "platform/base/Numbers.h"
#include "platform/base/Random.h"

using namespace engine;

struct IntCase { const char* text; int expected; };

TEST(Numbers, IntegersFromDataText) {
    // Reading skips a leading blank, takes a sign and digits, and stops at the first character
    // that doesn't fit: "3.9" gives 3 because the point ends the number, not through rounding.
    // Text without a number gives 0, and a value beyond int stops at the nearest limit.
    const IntCase cases[] = {
        {"", 0}, {"abc", 0}, {"12", 12}, {" 7", 7}, {"+3", 3}, {"-5", -5}, {"12abc", 12},
        {"99999999999", std::numeric_limits<int>::max()},
        {"-99999999999", std::numeric_limits<int>::min()}, {"3.9", 3},
    };
    for (const auto& c : cases) EXPECT_EQ(parseInt(c.text), c.expected) << c.text;
    EXPECT_EQ(parseUnsigned("4294967295"), 4294967295u);
    EXPECT_EQ(parseUnsigned("99999999999"), std::numeric_limits<unsigned>::max());
    // strtoul would wrap this to the largest value; here a negative text reads as 0.
    EXPECT_EQ(parseUnsigned("-1"), 0u);
    EXPECT_EQ(parseInt64("1700000000000"), 1700000000000LL);
}

TEST(Numbers, FloatsFromDataText) {
    struct Case { const char* text; float expected; };
    // Results stay finite: "nan" reads 0 and an overflowing exponent gives the largest float, so
    // neither NaN nor infinity gets into later arithmetic. A comma is no decimal sign and ends the
    // number, so "3,5" gives 3.
    const Case cases[] = {
        {"", 0}, {"x", 0}, {"2.5", 2.5f}, {"-0.25", -0.25f}, {"1e3", 1000}, {"nan", 0},
        {"1e999", std::numeric_limits<float>::max()}, {"-1e999", -std::numeric_limits<float>::max()},
        {"1e-999", 0}, {"3,5", 3},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(parseFloat(c.text), c.expected) << c.text;
}

TEST(Numbers, OutOfRangeTextsSaturateOrReadZeroByMagnitude) {
    // Too small for a double reads 0 and too large saturates, whether the
    // magnitude comes from the digits or from the exponent.
    const std::string zeros(400, '0');
    const double maxDouble = std::numeric_limits<double>::max();
    struct Case { std::string text; double expected; };
    // The text "0.", 400 zeros and "1" is 10 to the power -401, far below the smallest double, so
    // it reads 0. With "e400" after it the value is 0.1 again, so digits and exponent have to be
    // weighed together before a text counts as out of range.
    const Case cases[] = {
        {"0." + zeros + "1", 0},
        {"-0." + zeros + "1", 0},
        {"." + zeros + "25", 0},
        {"0." + zeros + "1e5", 0},
        {"0." + zeros + "1e-5", 0},
        {"1" + zeros, maxDouble},
        {"-1" + zeros + ".5", -maxDouble},
        {"0000" + zeros + "1e400", maxDouble},
        {"1" + zeros + "e-10", maxDouble},
        {"1e-400", 0},
        {"1E+400", maxDouble},
        {"1e-99999999999999999999", 0},
        {"1e99999999999999999999", maxDouble},
        {"0." + zeros + "1e400", 0.1},  // back in range
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseDouble(c.text), c.expected) << c.text;
        // Casting the largest double to float would not give the largest float, so the two limits
        // are mapped by hand.
        const float expectedFloat = c.expected == maxDouble    ? std::numeric_limits<float>::max()
                                    : c.expected == -maxDouble ? -std::numeric_limits<float>::max()
                                                               : static_cast<float>(c.expected);
        EXPECT_EQ(parseFloat(c.text), expectedFloat) << c.text;
    }
    // The 2 shows that the tiny first part read as 0 by itself; a malformed pair would have given
    // (0,0).
    EXPECT_EQ(pointFromString("{0." + zeros + "1,2}"), Point(0, 2));
}

TEST(Numbers, ShortDecimalsReadExactlyAsTheGeneralParserDoes) {
    // The common "%f" and "%.3f" texts take a shortcut; it must give the very
    // same double as the general parser, also for the edge forms.
    std::vector<std::string> texts = {"0.1", "1.", ".5", "-.5", "+7", "0000000000000001.5", "123456789012345",
                                      "1234567890123456", "0.000000000000001", "999999999999999.", "3.40282e38",
                                      "2.5e3", "  42.125", "1.5.5", "-0.000000"};
    engine::randomSeed(7);
    for (int i = 0; i < 2000; ++i) {
        // The product is at most 16384 * 32768 in magnitude, which fits an int, and the division
        // gives values up to about 549,500 on either side of zero with long fractions.
        const double value = (engine::randomNext() - 16384) * (engine::randomNext() + 1) / 977.0;
        texts.push_back(engine::formatString(i % 2 ? "%f" : "%.3f", value));
    }
    for (const std::string& text : texts) {
        const char* begin = text.c_str();
        while (*begin == ' ') ++begin;
        // strtod follows the current locale, so this reference holds only while the decimal sign
        // is a dot.
        double expected = std::strtod(begin, nullptr);
        EXPECT_EQ(parseDouble(text), expected) << text;
        EXPECT_EQ(parseFloat(text), static_cast<float>(expected)) << text;
    }
}

namespace {

// Number texts of every shape around the plain decimals that loading reads
// most: signs, blanks, leading zeros, up to twenty digits on either side of
// a point, exponents and whatever may follow a number in a pair.
std::vector<std::string> numberTexts(unsigned seed, int count) {
    // Repeated entries act as weights: a text has no sign about three times in seven. The calls
    // below(7) and below(14) must change along with the lengths of these two lists.
    const char* const signs[] = {"", "", "", "-", "+", " ", "-"};
    const char* const tails[] = {"", "", "", "", ",", "}", " ", ".", "a", "e", "e5", "E-3", "e+2", ".5"};
    engine::randomSeed(seed);
    auto below = [](int n) { return engine::randomNext() % n; };
    auto digits = [&](int n) {
        std::string text;
        for (int i = 0; i < n; ++i) text += static_cast<char>('0' + (below(4) == 0 ? 0 : below(10)));
        return text;
    };
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) {
        std::string text = signs[below(7)];
        // About one text in three may have up to 20 digits here, the others at most 6. None at all
        // is possible too, so ".5" or a bare "." also come out.
        const int integerDigits = below(3) == 0 ? below(21) : below(7);
        text += digits(integerDigits);
        if (below(4) != 0) text += "." + digits(below(3) == 0 ? below(21) : below(8));
        text += tails[below(14)];
        texts.push_back(text);
    }
    return texts;
}

}  // namespace

TEST(Numbers, RandomTextsReadAsTheCLibraryReadsThem) {
    std::vector<std::string> texts = numberTexts(5, 20000);
    for (const char* edge : {"0", "-0", "0.", ".0", "-.0", ".", "-", "-.", "00000", "9", "999999999999999",
                             "9999999999999999", "99999999999999.9", "0.000000000000001", "0.0000000000000001",
                             "100000000000000", "1000000000000000", "123456789.012345", "123456789.0123456",
                             "16777217", "16777216.5", "0.1", "0.3", "-340282346638528859811704183484516925440",
                             "--5", "+-5", "-+5", "++5", "- 5"})
        texts.push_back(edge);
    for (const std::string& text : texts) {
        // These texts stay within the range of a float and none spells nan, so the cases where the
        // engine's parsers part ways with strtod don't come up.
        const double expected = std::strtod(text.c_str(), nullptr);
        EXPECT_EQ(parseDouble(text), expected) << text;
        // The float is expected to be the double rounded once more. A parser going straight from
        // text to float could differ in the last bit.
        EXPECT_EQ(parseFloat(text), static_cast<float>(expected)) << text;
        // The plain form alone: what it takes reads as the whole would.
        float plain = -1;
        // A result of 0 means the text was refused and the full parser is needed.
        const std::size_t taken = parsePlainFloat(text, plain);
        if (taken == 0) continue;
        char* stop = nullptr;
        const double whole = std::strtod(text.c_str(), &stop);
        // Stopping short of where strtod stops is wrong: for "1.5e5" the answer must be 5
        // characters or 0, never 3.
        EXPECT_EQ(taken, static_cast<std::size_t>(stop - text.c_str())) << text;
        EXPECT_EQ(plain, static_cast<float>(whole)) << text;
        EXPECT_TRUE(text[0] != '+' && text[0] != ' ') << text;
    }
}

TEST(Numbers, BooleansAndConversions) {
    EXPECT_FALSE(parseBool(""));
    EXPECT_FALSE(parseBool("0"));
    EXPECT_FALSE(parseBool("false"));
    EXPECT_TRUE(parseBool("1"));
    EXPECT_TRUE(parseBool("yes"));
    EXPECT_EQ(floatToInt(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(floatToInt(-2.7), -2);
    EXPECT_EQ(floatToInt(1e20), std::numeric_limits<int>::max());
    EXPECT_EQ(formatString("%f", 2.5), "2.500000");
}

TEST(Geometry, TextFormsReadAndMalformedReadsZero) {
    EXPECT_EQ(pointFromString("{1.5,-2}"), Point(1.5f, -2));
    EXPECT_EQ(sizeFromString("{ 10 , 20 }"), Size(10, 20));
    EXPECT_EQ(rectFromString("{{1,2},{3,4}}"), Rect(1, 2, 3, 4));
    // The pair lies between the first '{' and the last '}'.
    EXPECT_EQ(pointFromString("x}{3,4}y"), Point(3, 4));
    EXPECT_EQ(pointFromString("{ 5 ,6x}"), Point(5, 6));
    // These have the wrong number of parts, unbalanced braces, or a closing brace ahead of the
    // opening one. One flaw discards the whole text: "{1}" gives (0,0), not (1,0).
    const char* malformed[] = {"", "{", "}", "{1}", "{1,2,3}", "1,2", "{{1,2}", "{1,2}}", "{,}", "}{", "}1,2{"};
    for (const char* text : malformed) {
        EXPECT_EQ(pointFromString(text), Point()) << text;
        EXPECT_EQ(rectFromString(text), Rect()) << text;
    }
    EXPECT_EQ(stringFromPoint(Point(1, 2), "%.3f"), "{1.000,2.000}");
    EXPECT_EQ(stringFromRect(Rect(1, 2, 3, 4), "%.0f"), "{{1,2},{3,4}}");
    EXPECT_EQ(Rect(0, 0, 1, 1).unionWithRect(Rect(2, 3, 1, 1)), Rect(0, 0, 3, 4));
}

TEST(Geometry, PairsReadTheirPartsAsNumbersDo) {
    // "{a,b}" reads a and b as parseFloat does, in the common written form
    // and in every form around it.
    std::vector<std::pair<std::string, std::string>> parts = {
        {"1.5", "-2.25"}, {"-0.000", "7"}, {".5", "-.5"}, {"1.", "2."}, {"+1", "2"}, {"1e2", "3"}, {"1", "2e-1"},
        {"1.2.3", "4"}, {"1", "2.3.4"}, {" 1", "2"}, {"1 ", "2"}, {"1", " 2"}, {"1", "2 "}, {"-", "1"}, {"1", "-"},
        {"", "1"}, {"1", ""}, {"1234567890123456", "1"}, {"1", "0.0000000000000001"}, {"1x", "2"}, {"1", "2x"},
        {"--1", "2"}, {"1", "-+2"}, {"999999999999999", "-999999999999999"}, {"nan", "inf"}};
    engine::randomSeed(11);
    for (int i = 0; i < 500; ++i) {
        const double a = (engine::randomNext() - 16384) * (engine::randomNext() + 1) / 977.0;
        const double b = (engine::randomNext() - 16384) / 31.0;
        const char* format = i % 2 ? "%f" : "%.3f";
        parts.emplace_back(engine::formatString(format, a), engine::formatString(format, b));
    }
    const std::vector<std::string> random = numberTexts(13, 4000);
    // Parts of their own only: a brace or comma in a part makes the pair malformed.
    auto plainPart = [](const std::string& part) { return part.find_first_of("{},") == std::string::npos; };
    for (std::size_t i = 0; i + 1 < random.size(); i += 2)
        if (plainPart(random[i]) && plainPart(random[i + 1])) parts.emplace_back(random[i], random[i + 1]);
    for (const auto& [a, b] : parts) {
        const std::string text = "{" + a + "," + b + "}";
        // The one-pass form takes plain decimals only, and reads them alike.
        float x = -1, y = -1;
        float plainA = 0, plainB = 0;
        // Plain means that parsePlainFloat takes each part to its last character. "1x" fails that,
        // so the one-pass form has to refuse "{1x,2}", while pointFromString still reads it as
        // (1,2).
        const bool plain = !a.empty() && !b.empty() && parsePlainFloat(a, plainA) == a.size() &&
                           parsePlainFloat(b, plainB) == b.size();
        EXPECT_EQ(parsePlainPair(text, x, y), plain) << text;
        if (plain) {
            EXPECT_EQ(Point(x, y), Point(plainA, plainB)) << text;
        }
        // An empty part counts as 0 here, so "{,1}" reads (0,1).
        EXPECT_EQ(pointFromString(text), Point(parseFloat(a), parseFloat(b))) << text;
        EXPECT_EQ(sizeFromString(text), Size(parseFloat(a), parseFloat(b))) << text;
    }
}

TEST(Containers, LargeDictionariesKeepOrderAndLookUpsThroughTheirIndex) {
    // Small dictionaries are searched in order, large ones through an index:
    // both must agree with a plain list of pairs while keys come and go.
    Dictionary* dict = Dictionary::create();
    std::vector<std::pair<std::string, std::string>> expected;
    auto set = [&](const std::string& key, const std::string& value) {
        dict->setString(value, key);
        auto found = std::find_if(expected.begin(), expected.end(), [&](const auto& e) { return e.first == key; });
        if (found != expected.end()) found->second = value;
        else expected.emplace_back(key, value);
    };
    auto remove = [&](const std::string& key) {
        dict->removeObjectForKey(key);
        expected.erase(std::remove_if(expected.begin(), expected.end(), [&](const auto& e) { return e.first == key; }),
                       expected.end());
    };
    auto check = [&](const char* when) {
        // The counts must agree before the loop, which indexes getEntries() by the length of the
        // list. A failed ASSERT leaves only this lambda; the test itself goes on.
        ASSERT_EQ(dict->count(), expected.size()) << when;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(dict->getEntries()[i].first, expected[i].first) << when;
            EXPECT_EQ(dict->valueForKey(expected[i].first), expected[i].second) << when << " " << expected[i].first;
        }
        EXPECT_FALSE(dict->hasKey("absent")) << when;
    };
    for (int i = 0; i < 12; ++i) set("key" + std::to_string(i), std::to_string(i));
    check("small");
    for (int i = 12; i < 40; ++i) set("key" + std::to_string(i), std::to_string(i));
    set("key3", "replaced");
    set("key30", "replaced too");
    check("large");
    // Takes out 14 of the 40 keys, the first and last among them. Entries behind a gap move up, so
    // an index that kept the old positions would now point at the wrong ones.
    for (int i = 0; i < 40; i += 3) remove("key" + std::to_string(i));
    remove("absent");
    check("after removals");
    // The keys come back at the end and not in their old places: the order is now key1, key2, key4
    // and so on, with key0, key3 up to key39 last.
    for (int i = 0; i < 40; i += 3) set("key" + std::to_string(i), "back");
    check("refilled");
    AutoreleasePool::sharedPool().drain();
}

TEST(Containers, DictionaryKeepsInsertionOrderAndTypes) {
    Dictionary* dict = Dictionary::create();
    dict->setString("1", "b");
    dict->setString("2", "a");
    dict->setObject(Array::create(), "list");
    dict->setString("3", "b");  // replacing keeps the position
    EXPECT_EQ(dict->allKeys(), (std::vector<std::string>{"b", "a", "list"}));
    EXPECT_EQ(dict->valueForKey("b"), "3");
    EXPECT_EQ(dict->valueForKey("missing"), "");
    // A key that holds an array has no text, so it reads like a missing key; asking for it as a
    // dictionary gives null.
    EXPECT_EQ(dict->valueForKey("list"), "");
    EXPECT_EQ(dict->dictionaryForKey("list"), nullptr);
    EXPECT_NE(dict->arrayForKey("list"), nullptr);
    dict->removeObjectForKey("b");
    EXPECT_EQ(dict->allKeys(), (std::vector<std::string>{"a", "list"}));
    EXPECT_EQ(dict->valueForKey("a"), "2");
    AutoreleasePool::sharedPool().drain();
}

TEST(Containers, MembersAreRetainedAndReleased) {
    String* text = String::create("x");
    // Without a reference of our own the drain below would destroy the string while the test still
    // reads its count.
    text->retain();
    {
        Array* array = Array::create();
        array->addObject(text);
        array->addObject(text);
        EXPECT_EQ(text->retainCount(), 4u);  // ours, the pool's, two slots
        // Just one of the two slots is emptied, so the count falls from 4 to 3. The drain then
        // takes the references of the other slot and of the pool, which leaves ours.
        array->removeObject(text);
        EXPECT_EQ(text->retainCount(), 3u);
    }
    AutoreleasePool::sharedPool().drain();  // the array goes, and the pool's reference
    EXPECT_EQ(text->retainCount(), 1u);
    text->release();
}

TEST(Random, FifteenBitsAndSeeded) {
    randomSeed(42);
    int first = randomNext();
    bool sawHigh = false;
    for (int i = 0; i < 10000; ++i) {
        int value = randomNext();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, randomMax);
        // In 15 bits, 2767 of the 32768 values lie above 30000, so 10000 draws are as good as
        // certain to meet one, while a generator with fewer bits could not.
        sawHigh = sawHigh || value > 30000;
    }
    EXPECT_TRUE(sawHigh);
    randomSeed(42);
    EXPECT_EQ(randomNext(), first);
}

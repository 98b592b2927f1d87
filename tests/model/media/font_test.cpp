/*
 * Checks a font model from two sides: the attributes it declares, fetched by name and cast to
 * their concrete types, and the label it builds from a font file picked by its id. The label test
 * writes real font data where the model looks for it, then settles who owns the label that comes
 * back.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/attributes/KZPAttributeBoolean.h"
#include "model/attributes/KZPAttributeColor.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "model/attributes/KZPAttributePoint.h"
#include "model/attributes/KZPAttributeString.h"
#include "model/media/KZModelFont.h"
#include "platform/graphics/LabelBMFont.h"
#include "tests/model/media/MediaFixture.h"

namespace {

class FontTest : public MediaFixture {};

TEST_F(FontTest, DeclaresTheRenderingValuesWithTheirDefaults) {
    auto* font = create<KZModelFont>("KZModelFont");
    EXPECT_EQ(font->getName(), "Default Font");
    auto attribute = [&](const char* name) { return font->getAttributeByName(name); };
    EXPECT_EQ(dynamic_cast<KZPAttributeString*>(attribute("Font name"))->getValue(), "Arial");
    auto* size = dynamic_cast<KZPAttributeFloat*>(attribute("Font size"));
    EXPECT_EQ(size->getValue(), 60);
    // Writing 500 reads back as 300, so the value is capped rather than refused; a refused write
    // would have left 60.
    size->setValue(500);
    EXPECT_EQ(size->getValue(), 300);
    EXPECT_EQ(dynamic_cast<KZPAttributePoint*>(attribute("Shadow Offset"))->getValue(), engine::Point(3, -3));
    EXPECT_EQ(dynamic_cast<KZPAttributePoint*>(attribute("Canvas size"))->getValue(), engine::Point(512, 512));
    EXPECT_EQ(dynamic_cast<KZPAttributeFloat*>(attribute("Padding"))->getValue(), 4);
    EXPECT_EQ(dynamic_cast<KZPAttributeColor*>(attribute("Shadow Color"))->getValue().a, 125);
    EXPECT_EQ(dynamic_cast<KZPAttributeColor*>(attribute("Main Color"))->getValue().r, 200);
    EXPECT_TRUE(dynamic_cast<KZPAttributeBoolean*>(attribute("Draw Gradient"))->getValue());
    EXPECT_FALSE(dynamic_cast<KZPAttributeBoolean*>(attribute("Draw Shadow"))->getValue());
    // The count also covers attributes not read by name above, so adding or dropping one has to
    // change this number.
    EXPECT_EQ(font->getAttributesCount(), 14);
}

TEST_F(FontTest, LabelsComeFromTheFontFileOfTheId) {
    load({record(7, "KZModelFont"), record(8, "KZModelFont")});
    const std::string fonts = std::string(TEST_SOURCE_DIR) + "/platform/data/";
    data.write("data/fonts/KZModelFont_ID7.fnt", testsupport::readFile(fonts + "blocks.fnt"));
    // The image keeps its own name while the .fnt is named after the id, because a BMFont file
    // itself names the page image it needs.
    data.write("data/fonts/blocks.png", testsupport::readFile(fonts + "blocks.png"));

    engine::LabelBMFont* label = model<KZModelFont>(7)->createLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "0");
    EXPECT_EQ(label->getAlignment(), engine::TextAlignment::left);
    EXPECT_EQ(label->getAnchorPoint(), engine::Point(0, 0.5f));
    // Draining first carries out any pending autorelease, so the count of 1 is a reference the
    // caller must release.
    engine::AutoreleasePool::sharedPool().drain();
    EXPECT_EQ(label->retainCount(), 1u);  // the caller's
    label->release();

    engine::ScopedLogCapture log;
    // Model 8 has a record but no .fnt file, which gives null instead of an empty label.
    EXPECT_EQ(model<KZModelFont>(8)->createLabel(), nullptr);
}

}  // namespace

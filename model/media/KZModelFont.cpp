/*
 * Declares a font's drawing settings as named attributes with defaults, and builds text labels
 * from the bitmap font file that belongs to the model's id. The two halves meet only through that
 * file: createLabel reads none of the attributes, so changing one here does not alter a label.
 */
#include "model/media/KZModelFont.h"

#include "model/attributes/KZPAttributeBoolean.h"
#include "model/attributes/KZPAttributeColor.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "model/attributes/KZPAttributePoint.h"
#include "model/attributes/KZPAttributeString.h"
#include "platform/graphics/LabelBMFont.h"

KZModelFont::KZModelFont() : KZModel(kClassName, "Default Font") {
    addAttribute<KZPAttributeString>("Font name")->setDefaultValue("Arial");
    KZPAttributeFloat* size = addAttribute<KZPAttributeFloat>("Font size");
    size->setMinValue(1);
    size->setMaxValue(300);
    size->setDefaultValue(60);
    addAttribute<KZPAttributePoint>("Shadow Offset")->setDefaultValue(engine::Point(3, -3));
    addAttribute<KZPAttributePoint>("Canvas size")->setDefaultValue(engine::Point(512, 512));
    addAttribute<KZPAttributeFloat>("Padding")->setDefaultValue(4);
    addAttribute<KZPAttributeFloat>("Stroke Width")->setDefaultValue(1);
    // Colours on a 0-255 scale.
    addAttribute<KZPAttributeColor>("Main Color")->setDefaultValue(200, 200, 200, 255);
    addAttribute<KZPAttributeColor>("Gradient Color")->setDefaultValue(100, 100, 100, 255);
    addAttribute<KZPAttributeColor>("Stroke Color")->setDefaultValue(255, 255, 255, 255);
    // An alpha of 125 out of 255 makes the shadow about half transparent.
    addAttribute<KZPAttributeColor>("Shadow Color")->setDefaultValue(0, 0, 0, 125);
    addAttribute<KZPAttributeBoolean>("Draw Shadow")->setDefaultValue(false);
    addAttribute<KZPAttributeBoolean>("Draw Stroke")->setDefaultValue(false);
    addAttribute<KZPAttributeBoolean>("Draw Gradient")->setDefaultValue(true);
}

KZModel* KZModelFont::clone() { return finishClone(new KZModelFont()); }

std::string KZModelFont::getFilePath() const {
    // The path depends on the id alone, so renaming the font keeps its file. Id 7 gives
    // "data/fonts/KZModelFont_ID7.fnt".
    return "data/fonts/KZModelFont_ID" + std::to_string(static_cast<int>(getId())) + ".fnt";
}

engine::LabelBMFont* KZModelFont::createLabel() const {
    engine::LabelBMFont* label = engine::LabelBMFont::create("0", getFilePath(), engine::LabelBMFont::automaticWidth,
                                                             engine::TextAlignment::left, engine::Point());
    if (!label) return nullptr;
    label->setAlignment(engine::TextAlignment::left);
    // With the anchor at the left middle, longer text grows to the right and stays vertically
    // centred on the label's position.
    label->setAnchorPoint(engine::Point(0, 0.5f));
    // This is the reference handed to the caller, who must release it when done with the label.
    label->retain();
    return label;
}

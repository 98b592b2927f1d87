#pragma once
// A bitmap font. The authoring tool renders it from the attributes below
// into "data/fonts/KZModelFont_ID<id>.fnt"; the player keeps the values but
// draws text from that file alone.
#include <string>

#include "model/KZModel.h"

namespace engine {
class LabelBMFont;
}

class KZModelFont : public KZModel {
public:
    static constexpr const char* kClassName = "KZModelFont";
    KZModelFont();

    KZModel* clone() override;

    std::string getFilePath() const;
    // A label showing "0", left aligned, anchored at its left middle; null
    // when the font file cannot be read. The caller owns one reference.
    engine::LabelBMFont* createLabel() const;
};

/*
 * Lists member sprites and computes their positions inside the atlas area. The members are linked
 * by id once the models can be looked up, and packSprites then writes a position into each sprite,
 * using a fresh packing tree on every run. No layout is kept between runs, so a change of
 * membership means packing everything again, as removeSpriteFromAtlases does.
 */
#include "model/media/KZModelAtlas.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "model/KZModelController.h"
#include "model/KZModelLinks.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "model/media/KZAtlasPackNode.h"
#include "model/media/KZModelSprite.h"
#include "platform/base/Numbers.h"

KZModelAtlas::KZModelAtlas() : KZModel(kClassName, std::string()) {
    // The bounds hold for the setters; the initial 0 and file values stand.
    width = addAttribute<KZPAttributeFloat>("width");
    width->setMinValue(128);
    width->setMaxValue(4096);
    height = addAttribute<KZPAttributeFloat>("height");
    height->setMinValue(128);
    height->setMaxValue(4096);
    padding = addAttribute<KZPAttributeFloat>("padding");
}

engine::Dictionary* KZModelAtlas::getConnectionsDictionary() {
    engine::Dictionary* dictionary = KZModel::getConnectionsDictionary();
    dictionary->setObject(modelIdArray(sprites, KZIdForm::signedText), "sprites");
    return dictionary;
}

void KZModelAtlas::initConnectionsWithDictionary(const engine::PlistDictionary& dictionary) {
    KZModel::initConnectionsWithDictionary(dictionary);
    KZModelController* controller = KZModelController::sharedModelController();
    for (unsigned id : linkedModelIds(dictionary, "sprites"))
        sprites.append(controller->getModelById<KZModelSprite>(id, "KZModelAtlas"));
}

KZModel* KZModelAtlas::clone() { return finishClone(new KZModelAtlas()); }

namespace {

// NaN heights sort last, so that the order stays a strict weak one.
float heightKey(const KZModelSprite* sprite) {
    const float h = sprite->getSize().height;
    return std::isnan(h) ? -std::numeric_limits<float>::infinity() : h;
}

}  // namespace

void KZModelAtlas::packSprites() {
    std::vector<KZModelSprite*> order = sprites.snapshot();
    // Cleared up front, so a sprite that finds no room does not keep its position from an earlier
    // run.
    for (KZModelSprite* sprite : order) sprite->setPos(engine::Point());
    std::stable_sort(order.begin(), order.end(), [](const KZModelSprite* a, const KZModelSprite* b) {
        const float ha = heightKey(a), hb = heightKey(b);
        if (ha != hb) return ha > hb;
        // The id settles equal heights, so the layout does not depend on the order in which
        // sprites were added.
        return a->getId() > b->getId();
    });
    // Size and padding drop their fractions, so a width of 256.7 packs as 256.
    KZAtlasPackNode root(static_cast<float>(engine::floatToInt(width->getValue())),
                         static_cast<float>(engine::floatToInt(height->getValue())));
    const float gap = static_cast<float>(engine::floatToInt(padding->getValue()));
    for (KZModelSprite* sprite : order) {
        const engine::Size& size = sprite->getSize();
        // With a padding of 2, a 30 x 20 sprite reserves 32 x 22, and a neighbour in the same row
        // starts at x = 32. Going from tall to short, later sprites are never too high for a strip
        // opened by an earlier one.
        if (auto placed = root.insert(size.width + gap, size.height + gap))
            sprite->setPos(engine::Point(placed->left, placed->top));
    }
}

void KZModelAtlas::removeSpriteFromAtlases(KZModelSprite* sprite) {
    if (!sprite) return;
    sprite->retain();  // an atlas may hold the last reference
    for (KZModel* model : KZModelController::sharedModelController()->getModelsOfClass(kClassName)) {
        auto* atlas = dynamic_cast<KZModelAtlas*>(model);
        if (!atlas) continue;
        // A sprite can be listed more than once, so removal repeats until none is left, and the
        // atlas packs once afterwards.
        bool listed = false;
        while (atlas->sprites.remove(sprite)) listed = true;
        if (listed) atlas->packSprites();
    }
    sprite->release();
}

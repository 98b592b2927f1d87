#pragma once
// A texture atlas as the authoring tool lays it out: its member sprites and
// its size and padding. The engine draws from the atlas's sprite-frame file
// "data/atlases/atlas_ID<id>.plist"; the model lays its members out again
// whenever one of them is removed.
#include "model/KZModel.h"
#include "model/KZModelList.h"

class KZModelSprite;
class KZPAttributeFloat;

class KZModelAtlas : public KZModel {
public:
    static constexpr const char* kClassName = "KZModelAtlas";
    KZModelAtlas();

    // "sprites": the member ids.
    engine::Dictionary* getConnectionsDictionary() override;
    // Appends the sprites listed by id; ids of no model or of a model that is
    // not a sprite are skipped.
    void initConnectionsWithDictionary(const engine::PlistDictionary& dictionary) override;
    // A registered atlas with the attribute values; the members stay here.
    KZModel* clone() override;

    // Sets every member's pos: tallest first (equal heights: greater id
    // first), each with the padding added right and below; a member that
    // finds no room stays at (0, 0).
    void packSprites();
    // Every registered atlas that lists the sprite drops it and packs again.
    static void removeSpriteFromAtlases(KZModelSprite* sprite);

    void addSprite(KZModelSprite* sprite) { sprites.append(sprite); }
    const KZModelList<KZModelSprite>& getSprites() const { return sprites; }
    KZPAttributeFloat* getWidthAttribute() const { return width; }
    KZPAttributeFloat* getHeightAttribute() const { return height; }
    KZPAttributeFloat* getPaddingAttribute() const { return padding; }

private:
    KZModelList<KZModelSprite> sprites;
    KZPAttributeFloat* width;
    KZPAttributeFloat* height;
    KZPAttributeFloat* padding;
};

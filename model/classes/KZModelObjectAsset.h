#pragma once
// One placement of an asset in a level: the transform of a placed object and
// an "Asset" link to the asset model it shows. The runtime reads the asset's
// data through the forwarders of the kinds.
//
// A link to a model that is not an asset reads as no asset (logged when the
// connections are read). Forwarders of the kinds give their unlinked answers
// when no asset, or an asset of another kind, is linked.
#include <string>
#include <vector>

#include "model/classes/KZModelAsset.h"
#include "model/classes/KZModelObject.h"

class KZModelComponent;
class KZModelSound;
class KZPAttributeAsset;

class KZModelObjectAsset : public KZModelObject {
public:
    explicit KZModelObjectAsset(const std::string& className);

    KZModel* clone() override;
    void initConnectionsWithDictionary(const engine::PlistDictionary& dictionary) override;

    // The linked asset's image; null without one.
    KZModelSpriteContainer* getSpriteContainer() const override;
    // The linked asset's outline; null without one.
    virtual KZModelPolygon* getCollisionShape() const;
    // 1 polygon, 2 circle; 0 without an asset.
    virtual int getCollisionShapeType() const;
    // Played while the object idles; the kinds with an idle sound return it.
    virtual KZModelSound* getIdleSound() const { return nullptr; }

    KZModelAsset* getAsset() const;
    // Runs the value-changed hook.
    void setAsset(KZModelAsset* asset);
    // A copy of the linked asset's component list; empty without one.
    std::vector<KZModelComponent*> getAssetComponents() const;
    // The asset's outline test at this object's Scale (time 0, state 0);
    // false without an asset.
    bool hasValidCollisionShape() const;

    KZPAttributeAsset* getAssetAttribute() const { return asset; }

protected:
    // The linked asset when it is of the kind, else null.
    template <class T>
    T* getAssetAs() const {
        return dynamic_cast<T*>(getAsset());
    }
    // The linked asset's answer when it is of the kind, else the empty value
    // of the answer's type.
    template <class Asset, class Result>
    Result forward(Result (Asset::*read)() const) const {
        const Asset* linked = getAssetAs<Asset>();
        return linked ? (linked->*read)() : Result();
    }

private:
    KZPAttributeAsset* asset;
};

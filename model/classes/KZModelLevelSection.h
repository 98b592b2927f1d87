#pragma once
// One level section of a game-field scene: a chunk of placed objects and the
// linkers between them that the game field places along the gameplay
// direction as the run advances, where it may be used (a start and an end
// distance), how long it is, how many placements pass before it may be used
// again, and whether it starts the run, is never picked or is a candidate at
// any distance. It names its scene by the scene model's id.
#include <string>
#include <vector>

#include "model/KZModel.h"
#include "model/KZModelLinker.h"
#include "model/KZModelList.h"
#include "model/classes/KZModelObject.h"

class KZPAttributeFloat;

class KZModelLevelSection : public KZModel {
public:
    explicit KZModelLevelSection(const std::string& name = "Untitled");

    // Adds the three flags and "parentScreenId"; a missing entry reads as
    // false, and as 0 for the screen id.
    void initWithDictionary(const engine::PlistDictionary& dictionary) override;
    engine::Dictionary* getDictionary() override;
    // Adds "children" and "childLinkers", the ids in list order.
    engine::Dictionary* getConnectionsDictionary() override;
    // Appends the listed placed objects and linkers that the registry holds;
    // an id of another kind of model is logged and skipped.
    void initConnectionsWithDictionary(const engine::PlistDictionary& dictionary) override;
    // Passes the flag on to every child.
    void setDisabled(bool value) override;
    KZModel* clone() override;
    // A registered copy right after this section in its class list, with
    // clones of the children and of the linkers whose two ends were cloned.
    KZModelLevelSection* duplicateSection();

    // The section holds a reference on each child and linker.
    const std::vector<KZModelObject*>& getChildren() const { return children.members(); }
    const std::vector<KZModelLinker*>& getChildLinkers() const { return childLinkers.members(); }
    void appendChild(KZModelObject* child) { children.append(child); }
    void appendChildLinker(KZModelLinker* linker) { childLinkers.append(linker); }

    float getStartDistance() const;
    // Below 0: no end.
    float getEndDistance() const;
    float getWidth() const;
    // Truncated toward zero.
    int getPlayCooldown() const;
    void setStartDistance(float value);
    void setEndDistance(float value);
    void setWidth(float value);
    void setPlayCooldown(float value);

    bool isInitSection() const { return initSection; }
    bool isMuted() const { return muted; }
    bool isSolo() const { return solo; }
    void setInitSection(bool value) { initSection = value; }
    void setMuted(bool value) { muted = value; }
    void setSolo(bool value) { solo = value; }
    int getParentScreenId() const { return parentScreenId; }
    void setParentScreenId(int id) { parentScreenId = id; }

    // Run time only, never saved: placements left before the section may be
    // picked again.
    int getCooldownCounter() const { return cooldownCounter; }
    void setCooldownCounter(int value) { cooldownCounter = value; }
    // Run time only: where the game field last placed the section.
    float placedDistance = 0;

    // The enabled sections of a scene, in registry order.
    static std::vector<KZModelLevelSection*> getSectionsOfScreen(int screenId);

private:
    KZModelList<KZModelObject> children;
    KZModelList<KZModelLinker> childLinkers;
    KZPAttributeFloat* startDistance;
    KZPAttributeFloat* endDistance;
    KZPAttributeFloat* width;
    KZPAttributeFloat* playCooldown;
    bool initSection = false;
    bool muted = false;
    bool solo = false;
    int cooldownCounter = 0;
    int parentScreenId = -1;
};

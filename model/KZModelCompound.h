#pragma once
// A model with an ordered list of component models (behaviour settings). The
// registry owns the components; a component belongs to at most one compound.
#include <string>
#include <vector>

#include "model/KZModel.h"

class KZModelComponent;

class KZModelCompound : public KZModel {
public:
    KZModelCompound(const std::string& className, const std::string& name);
    ~KZModelCompound() override;

    KZModel* clone() override;

    // Adds "components": the component ids in list order.
    engine::Dictionary* getConnectionsDictionary() override;
    // Adds the components listed by id; an id of no model, or of a model
    // that is not a component, adds nothing.
    void initConnectionsWithDictionary(const engine::PlistDictionary& dictionary) override;

    // Appends, taking the component from its former owner.
    virtual void addComponent(KZModelComponent* component);
    // Steps index times from the front in the circular list whose end counts
    // as one position: 0 is the front, the size and -1 the end, -2 before
    // the last element.
    virtual void insertComponent(KZModelComponent* component, int index);
    virtual void removeComponent(KZModelComponent* component);

    std::vector<KZModelComponent*> getComponents() const { return components; }
    KZModelComponent* getComponentOfClass(const std::string& className) const;
    // Adds a registered clone of each of other's components.
    void copyComponentsFrom(const KZModelCompound* other);

private:
    friend class KZModelComponent;
    bool hasComponent(const KZModelComponent* component) const;
    std::vector<KZModelComponent*> components;  // not retained
};

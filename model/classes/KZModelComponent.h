#pragma once
// Base of the behaviour-component models that a compound holds.
#include <string>

#include "model/KZModel.h"

class KZModelCompound;

class KZModelComponent : public KZModel {
public:
    KZModelComponent(const std::string& className, const std::string& name);
    ~KZModelComponent() override;

    KZModel* clone() override;

    KZModelCompound* getOwner() const { return owner; }
    // Takes the component out of its former owner's list. Joining the new
    // owner's list is KZModelCompound::addComponent's work.
    void setOwner(KZModelCompound* compound);

private:
    friend class KZModelCompound;
    KZModelCompound* owner = nullptr;  // not owned
};

#pragma once
// A behaviour its runtime object owns and runs in the object's fixed step.
// The object tells it of state and transform changes. The kinds are made by
// model class through createComponent; a component model of a kind without
// runtime code yields none.
#include <memory>

class KZModelComponent;
class KZPObject;

class KZComponent {
public:
    KZComponent() = default;
    KZComponent(const KZComponent&) = delete;
    KZComponent& operator=(const KZComponent&) = delete;
    virtual ~KZComponent() = default;

    // Null for a null model or one of a kind without runtime code.
    static std::unique_ptr<KZComponent> createComponent(KZModelComponent* model);

    virtual void update(float /*dt*/) {}
    virtual void ownerStateChanged(int /*state*/) {}
    virtual void ownerTransformChanged() {}
    // A component that keeps the owner's health takes the damage (and lets
    // the owner die when none is left) and says so; others do not.
    virtual bool absorbDamage(int /*damage*/, float /*delay*/) { return false; }
    virtual void setEnabled(bool value) { enabled = value; }
    bool isEnabled() const { return enabled; }
    // The object that owns the component; it outlives it.
    void setOwner(KZPObject* object) { owner = object; }
    KZPObject* getOwner() const { return owner; }

private:
    KZPObject* owner = nullptr;
    bool enabled = true;
};

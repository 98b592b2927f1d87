#pragma once
// What the user data of a physics body or fixture points at: the common base
// of every runtime thing that owns a body (asset objects, the camera). The
// data is only ever written through setBodyOwner, so reading it back as a
// given kind is a checked cast: a body of another kind, or one whose owner
// let go of it, reads as null, never as a bad pointer.
#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include <cstdint>

class KZPBodyOwner {
public:
    KZPBodyOwner(const KZPBodyOwner&) = delete;
    KZPBodyOwner& operator=(const KZPBodyOwner&) = delete;

protected:
    KZPBodyOwner() = default;
    virtual ~KZPBodyOwner() = default;
};

// Writes the owner into body, fixture or definition user data (null clears
// it); reads it back as Kind, null when the data holds nothing or another
// kind.
template <class UserData>
void setBodyOwner(UserData& data, KZPBodyOwner* owner) {
    data.pointer = reinterpret_cast<std::uintptr_t>(owner);
}

template <class Kind, class UserData>
Kind* getBodyOwner(const UserData& data) {
    return dynamic_cast<Kind*>(reinterpret_cast<KZPBodyOwner*>(data.pointer));
}

template <class Kind>
Kind* getBodyOwner(b2Body* body) {
    return body ? getBodyOwner<Kind>(body->GetUserData()) : nullptr;
}

template <class Kind>
Kind* getBodyOwner(b2Fixture* fixture) {
    return fixture ? getBodyOwner<Kind>(fixture->GetUserData()) : nullptr;
}

/*
 * Deletes an object when its count reaches zero, and keeps one shared pool whose list owes each
 * listed pointer one release, so an object added twice is released twice by drain.
 */
#include "platform/base/Ref.h"

#include <algorithm>
#include <cassert>

namespace engine {

Ref::~Ref() = default;

void Ref::retain() {
    assert(refCount > 0);
    ++refCount;
}

void Ref::release() {
    assert(refCount > 0);
    if (--refCount == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::sharedPool().addObject(this);
    return this;
}

AutoreleasePool& AutoreleasePool::sharedPool() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::addObject(Ref* object) {
    if (object) objects.push_back(object);
}

void AutoreleasePool::drain() {
    std::vector<Ref*> batch;
    while (!objects.empty()) {
        // A release can add to objects, so the walk runs over batch, which nothing else can reach.
        batch.swap(objects);
        for (Ref* object : batch) object->release();
        batch.clear();
    }
    // The next frame's objects go into the storage of this one's.
    if (batch.capacity() > objects.capacity()) objects.swap(batch);
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects.begin(), objects.end(), object) != objects.end();
}

}  // namespace engine

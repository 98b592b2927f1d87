/*
 * Implements look-up and reference counting for the string, dictionary and array objects. A
 * dictionary keeps its entries in a vector and, once it has grown past the threshold, a hash index
 * from key to vector position, so whatever moves an entry must also correct the index. Stored
 * objects are retained once per place they occupy, and removal takes an object out of the storage
 * before releasing it. The create functions return autoreleased objects, which a caller must
 * retain or store to keep.
 */
#include "platform/base/Containers.h"

#include <cstdarg>
#include <cstdio>
#include <typeinfo>

#include "platform/base/Numbers.h"

namespace engine {

String* String::create(const std::string& text) { return autoreleased(new String(text)); }

String* String::createWithFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = formatStringV(format, args);
    va_end(args);
    return create(out);
}

int String::intValue() const { return parseInt(text); }
unsigned String::uintValue() const { return parseUnsigned(text); }
int64_t String::int64Value() const { return parseInt64(text); }
float String::floatValue() const { return parseFloat(text); }
double String::doubleValue() const { return parseDouble(text); }
bool String::boolValue() const { return parseBool(text); }

Dictionary* Dictionary::create() { return autoreleased(new Dictionary()); }

Dictionary::~Dictionary() { removeAllObjects(); }

// A filled index covers every entry, so a miss there is final; an empty one means a scan in order.
// The index stays in use when removals bring the count back under the threshold, until the last
// entry goes.
std::size_t Dictionary::find(std::string_view key) const {
    if (!index.empty()) {
        auto found = index.find(std::string(key));
        return found == index.end() ? notFound : found->second;
    }
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].first == key) return i;
    return notFound;
}

// The caller's reference is consumed on both paths: it either takes the place of the old value,
// whose own reference is dropped, or goes into a new entry. The object must not be null, since
// later removal releases it unchecked.
void Dictionary::adoptObject(Ref* object, std::string key) {
    const std::size_t position = find(key);
    if (position != notFound) {
        Ref*& slot = entries[position].second;
        slot->release();
        slot = object;
        return;
    }
    entries.emplace_back(std::move(key), object);
    if (!index.empty()) {
        // The key was moved into the entry, so it is read back from there. The 17th entry builds
        // the index for all 17 at once; the 18th is then added alone, with position 17.
        index.emplace(entries.back().first, entries.size() - 1);
    } else if (entries.size() > indexThreshold) {
        for (std::size_t i = 0; i < entries.size(); ++i) index.emplace(entries[i].first, i);
    }
}

void Dictionary::setObject(Ref* object, const std::string& key) {
    if (!object) {
        removeObjectForKey(key);
        return;
    }
    // Retaining comes before the old value is released: setting the object a key already holds
    // takes its count from 1 to 2 and back to 1, where the other order would destroy it.
    object->retain();
    adoptObject(object, key);
}

void Dictionary::setString(const std::string& value, const std::string& key) {
    setObject(String::create(value), key);
}

void Dictionary::removeObjectForKey(std::string_view key) {
    const std::size_t position = find(key);
    if (position == notFound) return;
    Ref* object = entries[position].second;
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(position));
    if (!index.empty()) {
        index.erase(std::string(key));
        // Erasing moved the later entries down by one: with 20 entries and position 3 removed,
        // positions 4 to 19 become 3 to 18.
        for (auto& entry : index)
            if (entry.second > position) --entry.second;
    }
    // Released last, so that a destructor run from here finds entries and index in agreement.
    object->release();
}

void Dictionary::removeAllObjects() {
    std::vector<std::pair<std::string, Ref*>> old;
    // The members are released from a local vector, so code run by their destruction sees an empty
    // dictionary and cannot disturb the loop.
    old.swap(entries);
    index.clear();
    for (auto& entry : old) entry.second->release();
}

Ref* Dictionary::objectForKey(std::string_view key) const {
    const std::size_t position = find(key);
    return position == notFound ? nullptr : entries[position].second;
}

namespace {

// The three value classes have no subclasses: comparing the dynamic type is
// enough, and much cheaper than a cast that walks the class tree.
template <class T>
T* valueOfType(Ref* object) {
    // The null test has to come first, because typeid on a dereferenced null pointer throws.
    return object && typeid(*object) == typeid(T) ? static_cast<T*>(object) : nullptr;
}

}  // namespace

String* Dictionary::stringObjectForKey(std::string_view key) const { return valueOfType<String>(objectForKey(key)); }

Dictionary* Dictionary::dictionaryForKey(std::string_view key) const {
    return valueOfType<Dictionary>(objectForKey(key));
}

Array* Dictionary::arrayForKey(std::string_view key) const { return valueOfType<Array>(objectForKey(key)); }

const std::string& Dictionary::valueForKey(std::string_view key) const {
    // Gives the reference something lasting to refer to when there is no text. Otherwise it points
    // into the stored String and is good only while that object lives.
    static const std::string empty;
    String* value = stringObjectForKey(key);
    return value ? value->getString() : empty;
}

std::vector<std::string> Dictionary::allKeys() const {
    std::vector<std::string> keys;
    keys.reserve(entries.size());
    for (const auto& entry : entries) keys.push_back(entry.first);
    return keys;
}

Array* Array::create() { return autoreleased(new Array()); }

Array::~Array() { removeAllObjects(); }

void Array::addObject(Ref* object) {
    if (!object) return;
    object->retain();
    items.push_back(object);
}

void Array::insertObject(Ref* object, unsigned position) {
    if (!object) return;
    object->retain();
    // A position past the end appends: 9 in an array of three puts the object at index 3.
    if (position >= items.size()) items.push_back(object);
    else items.insert(items.begin() + position, object);
}

void Array::removeObjectAtIndex(unsigned position) {
    if (position >= items.size()) return;
    Ref* object = items[position];
    items.erase(items.begin() + position);
    object->release();
}

// An absent object gives npos, the largest unsigned value, which the bounds check in
// removeObjectAtIndex turns into no action.
void Array::removeObject(Ref* object) { removeObjectAtIndex(indexOfObject(object)); }

void Array::removeAllObjects() {
    std::vector<Ref*> old;
    old.swap(items);
    for (Ref* object : old) object->release();
}

Ref* Array::objectAtIndex(unsigned position) const {
    return position < items.size() ? items[position] : nullptr;
}

unsigned Array::indexOfObject(const Ref* object) const {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] == object) return static_cast<unsigned>(i);
    return npos;
}

}  // namespace engine

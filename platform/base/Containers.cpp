#include "platform/base/Containers.h"

#include <cstdarg>
#include <cstdio>

#include "platform/base/Numbers.h"

namespace engine {

String* String::create(const std::string& text) { return autoreleased(new String(text)); }

String* String::createWithFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out;
    if (length > 0) {
        out.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(out.data(), out.size(), format, args);
        out.resize(static_cast<size_t>(length));
    }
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

void Dictionary::setObject(Ref* object, const std::string& key) {
    if (!object) {
        removeObjectForKey(key);
        return;
    }
    object->retain();
    auto found = index.find(key);
    if (found != index.end()) {
        Ref*& slot = entries[found->second].second;
        slot->release();
        slot = object;
        return;
    }
    index.emplace(key, entries.size());
    entries.emplace_back(key, object);
}

void Dictionary::setString(const std::string& value, const std::string& key) {
    setObject(String::create(value), key);
}

void Dictionary::removeObjectForKey(const std::string& key) {
    auto found = index.find(key);
    if (found == index.end()) return;
    std::size_t position = found->second;
    Ref* object = entries[position].second;
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(position));
    index.erase(found);
    for (auto& entry : index)
        if (entry.second > position) --entry.second;
    object->release();
}

void Dictionary::removeAllObjects() {
    std::vector<std::pair<std::string, Ref*>> old;
    old.swap(entries);
    index.clear();
    for (auto& entry : old) entry.second->release();
}

Ref* Dictionary::objectForKey(const std::string& key) const {
    auto found = index.find(key);
    return found == index.end() ? nullptr : entries[found->second].second;
}

String* Dictionary::stringObjectForKey(const std::string& key) const {
    return dynamic_cast<String*>(objectForKey(key));
}

Dictionary* Dictionary::dictionaryForKey(const std::string& key) const {
    return dynamic_cast<Dictionary*>(objectForKey(key));
}

Array* Dictionary::arrayForKey(const std::string& key) const {
    return dynamic_cast<Array*>(objectForKey(key));
}

const std::string& Dictionary::valueForKey(const std::string& key) const {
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
    if (position >= items.size()) items.push_back(object);
    else items.insert(items.begin() + position, object);
}

void Array::removeObjectAtIndex(unsigned position) {
    if (position >= items.size()) return;
    Ref* object = items[position];
    items.erase(items.begin() + position);
    object->release();
}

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

#pragma once
// The engine's value objects: a string object with the data conversions, an
// ordered dictionary with text keys and an array. Containers retain their
// members. Property lists are made of these three.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/base/Ref.h"
#include "platform/base/SmallObjectPool.h"

namespace engine {

class String final : public Ref {
public:
    // Property lists make and drop these by the hundred thousand.
    static void* operator new(std::size_t size) { return allocateSmallObject(size); }
    static void operator delete(void* pointer, std::size_t size) { freeSmallObject(pointer, size); }

    static String* create(const std::string& text = std::string());
    static String* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

    const std::string& getString() const { return text; }
    const char* getCString() const { return text.c_str(); }
    int length() const { return static_cast<int>(text.size()); }
    bool isEqual(const String* other) const { return other && other->text == text; }

    int intValue() const;
    unsigned uintValue() const;
    int64_t int64Value() const;
    float floatValue() const;
    double doubleValue() const;
    bool boolValue() const;
    Point pointValue() const { return pointFromString(text); }
    Size sizeValue() const { return sizeFromString(text); }
    Rect rectValue() const { return rectFromString(text); }

private:
    friend class PropertyListReader;
    explicit String(std::string value) : text(std::move(value)) {}
    std::string text;
};

class Array;

// Small dictionaries (most of a model file) are searched in order; above
// indexThreshold entries a hash index keeps look-ups constant.
class Dictionary final : public Ref {
public:
    // Property lists make and drop these by the hundred thousand.
    static void* operator new(std::size_t size) { return allocateSmallObject(size); }
    static void operator delete(void* pointer, std::size_t size) { freeSmallObject(pointer, size); }

    static Dictionary* create();

    std::size_t count() const { return entries.size(); }
    // Replaces the value of an existing key in place (its position stays).
    void setObject(Ref* object, const std::string& key);
    // Shorthand for a text value.
    void setString(const std::string& value, const std::string& key);
    void removeObjectForKey(std::string_view key);
    void removeAllObjects();

    Ref* objectForKey(std::string_view key) const;
    // Typed look-ups: a value of another kind reads as absent.
    String* stringObjectForKey(std::string_view key) const;
    Dictionary* dictionaryForKey(std::string_view key) const;
    Array* arrayForKey(std::string_view key) const;
    // The text under a key; empty when absent or not a text.
    const std::string& valueForKey(std::string_view key) const;
    bool hasKey(std::string_view key) const { return find(key) != notFound; }

    std::vector<std::string> allKeys() const;
    const std::vector<std::pair<std::string, Ref*>>& getEntries() const { return entries; }

    ~Dictionary() override;

private:
    friend class PropertyListReader;
    static constexpr std::size_t indexThreshold = 16;
    static constexpr std::size_t notFound = static_cast<std::size_t>(-1);

    Dictionary() = default;
    std::size_t find(std::string_view key) const;
    // Takes over the caller's reference.
    void adoptObject(Ref* object, std::string key);

    std::vector<std::pair<std::string, Ref*>> entries;  // file order
    std::unordered_map<std::string, std::size_t> index;  // empty up to indexThreshold entries
};

class Array final : public Ref {
public:
    // Property lists make and drop these by the hundred thousand.
    static void* operator new(std::size_t size) { return allocateSmallObject(size); }
    static void operator delete(void* pointer, std::size_t size) { freeSmallObject(pointer, size); }

    static constexpr unsigned npos = UINT32_MAX;

    static Array* create();

    unsigned count() const { return static_cast<unsigned>(items.size()); }
    void reserve(unsigned capacity) { items.reserve(capacity); }
    void addObject(Ref* object);
    void insertObject(Ref* object, unsigned position);
    void removeObjectAtIndex(unsigned position);
    // Removes the first occurrence.
    void removeObject(Ref* object);
    void removeAllObjects();
    Ref* objectAtIndex(unsigned position) const;
    Ref* lastObject() const { return items.empty() ? nullptr : items.back(); }
    unsigned indexOfObject(const Ref* object) const;
    bool containsObject(const Ref* object) const { return indexOfObject(object) != npos; }

    const std::vector<Ref*>& getItems() const { return items; }
    std::vector<Ref*>::const_iterator begin() const { return items.begin(); }
    std::vector<Ref*>::const_iterator end() const { return items.end(); }

    ~Array() override;

private:
    friend class PropertyListReader;
    Array() = default;
    std::vector<Ref*> items;
};

}  // namespace engine

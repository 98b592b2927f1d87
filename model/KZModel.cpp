#include "model/KZModel.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "model/KZHelpers.h"
#include "model/KZModelController.h"
#include "model/attributes/KZPAttributeGroup.h"
#include "model/attributes/KZPAttributeString.h"
#include "platform/base/Numbers.h"

namespace {

// A class's attribute names, in list order and sorted (shorter first, then
// byte order), so that a record's keys are matched in one walk. Models of a
// class usually share one list; a model whose list differs (a test class
// under a real class name, attributes added later) builds the table anew.
class AttributeNameTable {
public:
    bool describes(const std::vector<KZPAttribute*>& attributes) const {
        if (names.size() != attributes.size()) return false;
        // Attribute names are shared texts: one name, one address.
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] != &attributes[i]->getName()) return false;
        return true;
    }

    void build(const std::vector<KZPAttribute*>& attributes) {
        ++builds;
        names.clear();
        lengths.clear();
        for (const KZPAttribute* attribute : attributes) {
            names.push_back(&attribute->getName());
            lengths.push_back(static_cast<uint32_t>(attribute->getName().size()));
        }
        sorted.resize(names.size());
        for (std::size_t i = 0; i < sorted.size(); ++i) sorted[i] = static_cast<uint32_t>(i);
        // Stable: attributes of one name stay in list order.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [this](uint32_t a, uint32_t b) { return before(*names[a], *names[b]); });
        // Where each attribute's name begins in the sorted order, and how
        // many attributes bear it.
        groupStart.resize(names.size());
        groupSize.resize(names.size());
        for (std::size_t start = 0, end = 0; start < sorted.size(); start = end) {
            for (end = start + 1; end < sorted.size() && *names[sorted[end]] == *names[sorted[start]];) ++end;
            for (std::size_t at = start; at < end; ++at) {
                groupStart[sorted[at]] = static_cast<uint32_t>(start);
                groupSize[sorted[at]] = static_cast<uint32_t>(end - start);
            }
        }
    }

    // The shared text of name, for the attribute at that place of a list:
    // models of a class declare their attributes in one order, so the name
    // at that place in the table is nearly always it.
    const std::string& sharedNameAt(std::size_t place, std::string_view name) const {
        if (place < names.size() && *names[place] == name) return *names[place];
        return sharedText(name);
    }

    // Counts the builds, so that a model that matched it knows whether it
    // still holds the list it matched.
    unsigned getBuilds() const { return builds; }

    // Calls found with the index of every attribute of that name. Records
    // list their keys in the order of the attribute list (they are written
    // so), leaving out attributes at their defaults: the few names after the
    // last one found (next) are tried before the search.
    template <class Found>
    void forEachNamed(std::string_view key, uint32_t& next, Found found) const {
        constexpr uint32_t lookAhead = 8;
        const uint32_t count = static_cast<uint32_t>(names.size());
        for (uint32_t i = next, stop = std::min(count, next + lookAhead); i < stop; ++i) {
            if (lengths[i] != key.size() || (!key.empty() && std::memcmp(names[i]->data(), key.data(), key.size()) != 0))
                continue;
            for (uint32_t at = groupStart[i], end = at + groupSize[i]; at < end; ++at) found(sorted[at]);
            next = i + 1;
            return;
        }
        auto at = std::lower_bound(sorted.begin(), sorted.end(), key,
                                   [this](uint32_t index, std::string_view name) { return before(*names[index], name); });
        if (at != sorted.end() && *names[*at] == key) next = *at + 1;
        for (; at != sorted.end() && *names[*at] == key; ++at) found(*at);
    }

private:
    static bool before(std::string_view a, std::string_view b) {
        return a.size() != b.size() ? a.size() < b.size() : a.compare(b) < 0;
    }

    std::vector<const std::string*> names;
    std::vector<uint32_t> lengths;  // of names, at hand
    std::vector<uint32_t> sorted;
    std::vector<uint32_t> groupStart;
    std::vector<uint32_t> groupSize;
    unsigned builds = 0;
};

// A model that matched its class's table and whose list has not changed
// since needs no comparison (that would visit every attribute again).
const AttributeNameTable& matchedTable(AttributeNameTable& table, const std::vector<KZPAttribute*>& attributes,
                                       KZModel::NameTableMatch& match) {
    if (match.table == &table && match.builds == table.getBuilds()) return table;
    if (!table.describes(attributes)) table.build(attributes);
    match.table = &table;
    match.builds = table.getBuilds();
    return table;
}

}  // namespace

// Class names are shared texts: one class, one address, one record.
struct KZModel::ClassShared {
    AttributeNameTable names;

    static ClassShared* of(const std::string* className) {
        static std::unordered_map<const std::string*, ClassShared> records;
        // Models of one class come in runs (a file holds one class).
        static const std::string* lastName = nullptr;
        static ClassShared* last = nullptr;
        if (last && lastName == className) return last;
        lastName = className;
        return last = &records[className];
    }
};

KZModel::KZModel(const std::string& className_, const std::string& name)
    : className(&sharedText(className_)),
      classShared(ClassShared::of(className)),
      id(KZModelController::sharedModelController()->nextModelId()) {
    attributes.reserve(16);  // most classes declare about as many
    // The list holds the reference that newWithType gives.
    nameAttribute = static_cast<KZPAttributeString*>(KZPAttribute::newWithType(this, KZPAttributeString::kType, 0));
    nameAttribute->setSharedName(classShared->names.sharedNameAt(0, "Name"));
    attributes.push_back(nameAttribute);
    nameAttribute->setValue(name);
}

KZModel::~KZModel() {
    // The registry keeps plain pointers to its models: one it still lists
    // must not go (remove it first, or let clean release it).
    assert(!KZModelController::isHeldByRegistry(this));
    std::vector<KZPAttribute*> held;
    held.swap(attributes);
    for (KZPAttribute* attribute : held) attribute->release();
}

void KZModel::update(float dt) {
    for (KZPAttribute* attribute : attributes) attribute->update(dt);
}

namespace {

// Each attribute's entry of a record, found in one walk over its keys; a key
// that comes twice gives its last value. Small lists stay on the stack.
class AttributeEntries {
public:
    AttributeEntries(const engine::PlistDictionary& record, const AttributeNameTable& table, unsigned count,
                     engine::PlistValue* idEntry)
        : count(count) {
        if (count > inlineCount) spilled.resize(count);
        else std::uninitialized_default_construct_n(local(), count);  // only the slots in use
        engine::PlistValue* slots = entries();
        uint32_t next = 0;
        for (const engine::PlistEntry& entry : record) {
            if (idEntry && entry.key == "id") *idEntry = entry.value;
            table.forEachNamed(entry.key, next, [&](uint32_t index) { slots[index] = entry.value; });
        }
    }

    // The attribute's entry when it is a dictionary, else no view.
    engine::PlistDictionary dictionaryAt(unsigned index) const { return entries()[index].dictionary(); }

private:
    static constexpr unsigned inlineCount = 48;
    static_assert(std::is_trivially_destructible_v<engine::PlistValue>, "slots are never destroyed");
    engine::PlistValue* local() { return std::launder(reinterpret_cast<engine::PlistValue*>(localSlots)); }
    const engine::PlistValue* local() const {
        return std::launder(reinterpret_cast<const engine::PlistValue*>(localSlots));
    }
    engine::PlistValue* entries() { return count > inlineCount ? spilled.data() : local(); }
    const engine::PlistValue* entries() const { return count > inlineCount ? spilled.data() : local(); }

    unsigned count;
    alignas(engine::PlistValue) unsigned char localSlots[inlineCount * sizeof(engine::PlistValue)];
    std::vector<engine::PlistValue> spilled;
};

}  // namespace

void KZModel::initWithDictionary(const engine::PlistDictionary& dictionary) {
    if (!dictionary) return;
    engine::PlistValue idEntry;
    const AttributeEntries entries(dictionary, matchedTable(classShared->names, attributes, nameTableMatch),
                                   static_cast<unsigned>(attributes.size()), &idEntry);
    const unsigned stored = idEntry.isText() ? idEntry.uintValue() : 0;
    KZModelController* controller = KZModelController::sharedModelController();
    // A model made later must not take an id that a file already uses.
    controller->reserveModelId(stored);
    if (stored != id) {
        const unsigned oldId = id;
        id = stored;
        controller->changeModelId(this, oldId);
    }
    for (std::size_t i = attributes.size(); i-- > 0;)
        if (const engine::PlistDictionary entry = entries.dictionaryAt(i)) attributes[i]->initWithDictionary(entry);
}

void KZModel::initConnectionsWithDictionary(const engine::PlistDictionary& dictionary) {
    if (!dictionary) return;
    const AttributeEntries entries(dictionary, matchedTable(classShared->names, attributes, nameTableMatch),
                                   static_cast<unsigned>(attributes.size()), nullptr);
    for (std::size_t i = attributes.size(); i-- > 0;)
        if (const engine::PlistDictionary entry = entries.dictionaryAt(i))
            attributes[i]->initConnectionsWithDictionary(entry);
}

namespace {

// Puts each attribute's sub-dictionary under its name when it holds a key; a
// later attribute of the same name replaces an earlier one's entry.
template <class Writer>
void writeAttributeEntries(engine::Dictionary* target, const std::vector<KZPAttribute*>& attributes, Writer writer) {
    for (KZPAttribute* attribute : attributes) {
        engine::Dictionary* entry = writer(attribute);
        if (entry && entry->count() > 0) target->setObject(entry, attribute->getName());
    }
}

}  // namespace

engine::Dictionary* KZModel::getDictionary() {
    engine::Dictionary* dictionary = engine::Dictionary::create();
    dictionary->setString(engine::formatString("%u", id), "id");
    dictionary->setString(*className, "className");
    writeAttributeEntries(dictionary, attributes, [](KZPAttribute* attribute) { return attribute->getDictionary(); });
    return dictionary;
}

engine::Dictionary* KZModel::getConnectionsDictionary() {
    engine::Dictionary* dictionary = engine::Dictionary::create();
    dictionary->setString(engine::formatString("%u", id), "id");
    writeAttributeEntries(dictionary, attributes,
                          [](KZPAttribute* attribute) { return attribute->getConnectionsDictionary(); });
    return dictionary;
}

void KZModel::remove() {
    KZModelController::sharedModelController()->removeModel(this);
    for (KZPAttribute* attribute : attributes) attribute->detach();
}

KZModel* KZModel::clone() { return finishClone(new KZModel(*className, std::string())); }

KZModel* KZModel::finishClone(KZModel* fresh) {
    KZModelController::sharedModelController()->addModel(fresh, KZModelController::kAppend);
    fresh->copyFrom(this);
    return fresh;
}

void KZModel::copyFrom(const KZModel* other) {
    if (!other) return;
    // Models of one class have corresponding lists; never read past the
    // shorter one.
    const std::size_t count = std::min(attributes.size(), other->attributes.size());
    for (std::size_t i = 0; i < count; ++i) attributes[i]->copyFrom(other->attributes[i]);
}

KZPAttribute* KZModel::addAttribute(std::string_view name, int type, int flags, KZPAttributeGroup* group, int kind) {
    KZPAttribute* attribute = KZPAttribute::newWithType(this, type, flags);
    if (!attribute) return nullptr;
    attribute->setSharedName(classShared->names.sharedNameAt(attributes.size(), name));
    attribute->setKind(kind);
    attributes.push_back(attribute);  // with the reference newWithType gives
    attributeRenamed();
    if (group) group->addChild(attribute);
    return attribute;
}

KZPAttribute* KZModel::getAttributeAtIndex(int index) const {
    if (index < 0 || index >= getAttributesCount()) return nullptr;
    return attributes[static_cast<std::size_t>(index)];
}

unsigned KZModel::indexOfAttribute(const KZPAttribute* attribute) const {
    auto found = std::find(attributes.begin(), attributes.end(), attribute);
    return found == attributes.end() ? engine::Array::npos : static_cast<unsigned>(found - attributes.begin());
}

KZPAttribute* KZModel::getAttributeByName(std::string_view name) const {
    for (KZPAttribute* attribute : attributes) {
        if (attribute->getName() == name) return attribute;
    }
    return nullptr;
}

void KZModel::moveAttribute(KZPAttribute* attribute, int index) {
    auto found = std::find(attributes.begin(), attributes.end(), attribute);
    if (!attribute || found == attributes.end()) return;
    // The list keeps its one reference throughout.
    attributes.erase(found);
    const std::size_t position = index < 0 ? attributes.size() : std::min(attributes.size(), static_cast<std::size_t>(index));
    attributes.insert(attributes.begin() + static_cast<std::ptrdiff_t>(position), attribute);
    attributeRenamed();
}

std::string KZModel::getName() const { return nameAttribute->getValue(); }

#pragma once
// Support for the attribute tests: a fixture with an owner model, and
// dictionaries as short texts (a written sub-dictionary compares as one line,
// "key=value;key=[...]"; read cases build their input from key and text
// pairs).
#include <initializer_list>
#include <string>
#include <utility>

#include "platform/base/Containers.h"
#include "tests/model/ModelFixture.h"

namespace attributetests {

inline std::string describe(const engine::Ref* value);

inline std::string describe(const engine::Dictionary* dictionary) {
    std::string text;
    for (const auto& entry : dictionary->getEntries()) {
        if (!text.empty()) text += ";";
        text += entry.first + "=" + describe(entry.second);
    }
    return text;
}

inline std::string describe(const engine::Ref* value) {
    if (!value) return "null";
    if (const auto* text = dynamic_cast<const engine::String*>(value)) return text->getString();
    if (const auto* dictionary = dynamic_cast<const engine::Dictionary*>(value)) return "{" + describe(dictionary) + "}";
    std::string list;
    for (const engine::Ref* item : *dynamic_cast<const engine::Array*>(value)) {
        if (!list.empty()) list += ",";
        list += describe(item);
    }
    return "[" + list + "]";
}

using Entries = std::initializer_list<std::pair<const char*, const char*>>;

inline engine::Dictionary* dictionaryWith(Entries entries) {
    engine::Dictionary* dictionary = engine::Dictionary::create();
    for (const auto& entry : entries) dictionary->setString(entry.second, entry.first);
    return dictionary;
}

// A one-curve "animations" list: state 2, one key of value 5 at time 0.
inline engine::Array* oneCurveList(const char* state = "2", const char* value = "5.000") {
    engine::Dictionary* curve = engine::Dictionary::create();
    engine::Array* points = engine::Array::create();
    points->addObject(engine::String::create(std::string("{0.000,") + value + "}"));
    points->addObject(engine::String::create(std::string("{") + value + "," + value + "}"));
    curve->setObject(points, "points");
    curve->setString("4", "preset");
    engine::Dictionary* element = engine::Dictionary::create();
    element->setString(state, "state");
    element->setObject(curve, "animation");
    engine::Array* list = engine::Array::create();
    list->addObject(element);
    return list;
}

// Each test gets an empty registry and a plain owner model; attributes come
// from the factory, so that every type code is checked too.
class AttributeFixture : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        owner = engine::autoreleased(new KZModel("KZModelTest", ""));
    }

    template <class T>
    T* make() {
        return dynamic_cast<T*>(KZPAttribute::createWithType(owner, T::kType, 0));
    }

    KZModel* owner = nullptr;
};

}  // namespace attributetests

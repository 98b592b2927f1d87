#pragma once
// Support for the model class tests: model dictionaries from short XML
// bodies, a model's attributes as one line of text, and file entries that
// change every attribute from its default.
#include <string>
#include <vector>

#include "model/KZModel.h"
#include "model/attributes/KZPAttributeAnimation.h"
#include "model/attributes/KZPAttributeBoolean.h"
#include "model/attributes/KZPAttributeEnum.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "model/attributes/KZPAttributePoint.h"
#include "model/attributes/KZPAttributeShape.h"
#include "model/attributes/KZPAttributeSound.h"
#include "model/attributes/KZPAttributeString.h"
#include "model/media/KZModelPolygon.h"
#include "platform/base/Numbers.h"
#include "platform/base/PropertyList.h"
#include "tests/support/PlistViews.h"

namespace classtests {

// A view for a reader, and the same content as an engine dictionary to
// compare what a model writes with.
inline testsupport::PlistView parse(const std::string& body) { return testsupport::viewOfText(body); }
inline engine::Dictionary* dictionaryOf(const std::string& body) {
    return engine::dictionaryWithContentsOfString("<plist version=\"1.0\"><dict>" + body + "</dict></plist>");
}
inline std::string key(const std::string& name, const std::string& value) {
    return "<key>" + name + "</key><string>" + value + "</string>";
}
inline std::string entry(const std::string& name, const std::string& body) {
    return "<key>" + name + "</key><dict>" + body + "</dict>";
}
inline std::string idList(const std::string& name, const std::vector<unsigned>& ids) {
    std::string list = "<key>" + name + "</key><array>";
    for (unsigned id : ids) list += "<string>" + std::to_string(id) + "</string>";
    return list + "</array>";
}

inline std::string number(float value) { return engine::formatString("%g", value); }
inline std::string point(const engine::Point& p) { return "(" + number(p.x) + "," + number(p.y) + ")"; }

// One attribute as "name=value", with " default D" where the default
// differs and the parts marked empty; disabled and hidden ones say so.
inline std::string describeAttribute(const KZPAttribute* attribute) {
    std::string value, fallback, marks;
    if (auto* f = dynamic_cast<const KZPAttributeFloat*>(attribute)) {
        value = number(f->getValue());
        fallback = number(f->getDefaultValue());
        if (f->isEmpty()) marks = " empty";
    } else if (auto* p = dynamic_cast<const KZPAttributePoint*>(attribute)) {
        value = point(p->getValue());
        fallback = point(p->getDefaultValue());
        if (p->isXEmpty()) marks += " x empty";
        if (p->isYEmpty()) marks += " y empty";
    } else if (auto* shape = dynamic_cast<const KZPAttributeShape*>(attribute)) {
        const KZModelPolygon* outline = shape->getValue();
        value = shape->getShapeType() == KZPAttributeShape::kShapeCircle ? "circle" : "polygon";
        if (outline) value += " of " + std::to_string(outline->getPointCount()) + " points";
        else value = "no outline";
        fallback = value;
    } else if (auto* b = dynamic_cast<const KZPAttributeBoolean*>(attribute)) {
        value = b->getValue() ? "yes" : "no";
        fallback = b->getDefaultValue() ? "yes" : "no";
    } else if (auto* e = dynamic_cast<const KZPAttributeEnum*>(attribute)) {
        value = fallback = e->getValue();
    } else if (auto* a = dynamic_cast<const KZPAttributeAnimation*>(attribute)) {
        value = fallback = a->getValue() ? "animation" : "no animation";
    } else if (auto* s = dynamic_cast<const KZPAttributeSound*>(attribute)) {
        value = fallback = s->getValue() ? "sound" : "no sound";
    } else {
        value = fallback = "group";
    }
    std::string text = attribute->getName() + "=" + value;
    if (fallback != value) text += " default " + fallback;
    text += marks;
    if (!attribute->isEnabled()) text += " disabled";
    else if (!attribute->isVisible()) text += " hidden";
    return text;
}

// The attributes from index first on, in list order, "; " between.
inline std::string describeAttributes(const KZModel* model, int first = 1) {
    std::string text;
    for (int i = first; i < model->getAttributesCount(); ++i) {
        if (!text.empty()) text += "; ";
        text += describeAttribute(model->getAttributeAtIndex(i));
    }
    return text;
}

// The body of an attribute's sub-dictionary holding a value that differs
// from its default; empty for kinds whose values are links.
inline std::string changedValue(const KZPAttribute* attribute) {
    if (auto* f = dynamic_cast<const KZPAttributeFloat*>(attribute))
        return key("value", engine::formatString("%f", f->getDefaultValue() + 2.5f));
    if (auto* p = dynamic_cast<const KZPAttributePoint*>(attribute))
        return key("value", engine::stringFromPoint(p->getDefaultValue() + engine::Point(1.5f, -2), "%.3f"));
    if (auto* b = dynamic_cast<const KZPAttributeBoolean*>(attribute)) return key("value", b->getDefaultValue() ? "0" : "1");
    if (dynamic_cast<const KZPAttributeEnum*>(attribute)) return key("selectedStringValue", "kChanged");
    if (dynamic_cast<const KZPAttributeString*>(attribute)) return key("value", "Renamed");
    return "";
}

// Entries for every attribute of the model that has a value of its own,
// each changed and, where the attribute writes it, hidden; in list order, as
// the model writes them.
inline std::string changedAttributes(const KZModel* model) {
    std::string body;
    for (int i = 0; i < model->getAttributesCount(); ++i) {
        const KZPAttribute* attribute = model->getAttributeAtIndex(i);
        const std::string changed = changedValue(attribute);
        if (changed.empty()) continue;
        body += entry(attribute->getName(), (attribute->isEnabled() ? key("visible", "0") : "") + changed);
    }
    return body;
}

}  // namespace classtests

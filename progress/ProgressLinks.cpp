#include "progress/ProgressLinks.h"

#include <ctime>

#include "model/KZModel.h"
#include "model/KZModelController.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "platform/base/Containers.h"
#include "platform/base/Numbers.h"

namespace {

// The attribute's entry as its model file would hold it.
const engine::Dictionary* attributeEntry(KZModel* model, const std::string& attribute) {
    KZPAttribute* a = model ? model->getAttributeByName(attribute) : nullptr;
    return a ? a->getDictionary() : nullptr;
}

KZModel* screenNamingChild(KZModel* child) {
    const std::string id = std::to_string(child->getId());
    for (KZModel* screen : KZModelController::sharedModelController()->getModelsOfClass("KZModelScreen")) {
        const engine::Dictionary* links = screen->getConnectionsDictionary();
        const engine::Array* children = links ? links->arrayForKey("children") : nullptr;
        if (!children) continue;
        for (engine::Ref* item : *children) {
            const auto* text = dynamic_cast<const engine::String*>(item);
            if (text && text->getString() == id) return screen;
        }
    }
    return nullptr;
}

}  // namespace

KZPProgressLinks& progressLinks() {
    static KZPProgressLinks links;
    return links;
}

std::string linkedCurrentSceneName() {
    auto& f = progressLinks().currentSceneName;
    return f ? f() : std::string();
}

std::string linkedDataVersion() {
    auto& f = progressLinks().dataVersion;
    if (f) return f();
    KZModel* settings = KZModelController::sharedModelController()->getFirstModelOfClass("KZModelGeneralSettings");
    const engine::Dictionary* d = settings ? settings->getDictionary() : nullptr;
    return d ? d->valueForKey("_vzVersion") : std::string();
}

KZModel* linkedScreenOfChild(KZModel* model) {
    if (!model) return nullptr;
    auto& f = progressLinks().screenOfChild;
    return f ? f(model) : screenNamingChild(model);
}

int64_t linkedCalendarTime() {
    auto& f = progressLinks().calendarTime;
    return f ? f() : static_cast<int64_t>(std::time(nullptr));
}

std::string modelAttributeText(KZModel* model, const std::string& attribute) {
    const engine::Dictionary* d = attributeEntry(model, attribute);
    if (!d) return std::string();
    return d->hasKey("selectedStringValue") ? d->valueForKey("selectedStringValue") : d->valueForKey("value");
}

float modelAttributeFloat(KZModel* model, const std::string& attribute) {
    KZPAttribute* a = model ? model->getAttributeByName(attribute) : nullptr;
    if (auto* number = dynamic_cast<KZPAttributeFloat*>(a)) return number->getValue();
    return engine::parseFloat(modelAttributeText(model, attribute));
}

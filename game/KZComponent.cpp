/*
 * Turns a component model into the runtime component for it: the model's class name is compared
 * with a fixed list of names, the match is built with its default constructor, and only then is it
 * given the model.
 */
#include "game/KZComponent.h"

#include <string>

#include "game/KZComponentHealth.h"
#include "game/KZComponentIsoJump.h"
#include "game/KZComponentMotor.h"
#include "game/KZComponentMove.h"
#include "game/KZComponentRotationMapper.h"
#include "game/KZComponentSlide.h"
#include "model/classes/KZModelComponent.h"

namespace {

// Exact class names, no inheritance; one line per kind.
std::unique_ptr<KZComponent> makeOfClass(const std::string& name) {
    if (name == "KZModelComponentMotor") return std::make_unique<KZComponentMotor>();
    if (name == "KZModelComponentIsoJump") return std::make_unique<KZComponentIsoJump>();
    if (name == "KZModelComponentSlide") return std::make_unique<KZComponentSlide>();
    if (name == "KZModelComponentMove") return std::make_unique<KZComponentMove>();
    if (name == "KZModelComponentRotationMapper") return std::make_unique<KZComponentRotationMapper>();
    if (name == "KZModelComponentHealth") return std::make_unique<KZComponentHealth>();
    // A new kind needs its own line above, or its models yield no component.
    return nullptr;
}

}  // namespace

std::unique_ptr<KZComponent> KZComponent::createComponent(KZModelComponent* model) {
    if (!model) return nullptr;
    std::unique_ptr<KZComponent> made = makeOfClass(model->getClassName());
    // The owner is still unset while initWithModel runs.
    if (made) made->initWithModel(model);
    return made;
}

#include "game/KZComponent.h"

std::unique_ptr<KZComponent> KZComponent::createComponent(KZModelComponent* /*model*/) {
    // The component kinds register here as their code arrives.
    return nullptr;
}

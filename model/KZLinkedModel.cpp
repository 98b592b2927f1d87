/*
 * Resolves ids through the shared model controller, caching nothing between calls.
 */
#include "model/KZLinkedModel.h"

#include "model/KZModelController.h"

KZModel* registeredModel(unsigned id) { return KZModelController::sharedModelController()->getModelById(id); }

// The model classes that files may name, in the order of the class table.
// Each class adds its registration here.
#include "model/KZModelController.h"

void KZModelController::registerModelClasses() {
    // The bases (KZModel, KZModelCompound, KZModelComponent) are not
    // registered: records of those classes are skipped.
}

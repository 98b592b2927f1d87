/*
 * Fixes the class name of a placed powerup and clones it.
 */
#include "model/classes/KZModelObjectAssetPowerup.h"

KZModelObjectAssetPowerup::KZModelObjectAssetPowerup() : KZModelObjectAsset("KZModelObjectAssetPowerup") {}

KZModel* KZModelObjectAssetPowerup::clone() { return finishClone(new KZModelObjectAssetPowerup()); }

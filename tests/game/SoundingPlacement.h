#pragma once
// A placed asset whose kind has an idle sound, under the class name
// "TestSoundingPlacement" (tests register its factory).
#include "model/KZLinkedModel.h"
#include "model/classes/KZModelObjectAsset.h"
#include "model/media/KZModelSound.h"

class SoundingPlacement : public KZModelObjectAsset {
public:
    SoundingPlacement() : KZModelObjectAsset("TestSoundingPlacement") {}
    KZModel* clone() override { return finishClone(new SoundingPlacement()); }
    KZModelSound* getIdleSound() const override { return sound.get(); }
    KZLinkedModel<KZModelSound> sound;
};

#pragma once
// The real model classes and a plain asset class for the tests of placed
// assets and asset kinds, with helpers that read records and check that
// every key a model writes reads back to the same file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/attributes/KZPAttributeAnimation.h"
#include "model/attributes/KZPAttributeBoolean.h"
#include "model/attributes/KZPAttributeEnum.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "model/attributes/KZPAttributePoint.h"
#include "model/attributes/KZPAttributeSound.h"
#include "model/attributes/KZPAttributeString.h"
#include "model/classes/KZModelAsset.h"
#include "model/media/KZModelAnimation.h"
#include "model/media/KZModelSound.h"
#include "platform/base/PropertyList.h"
#include "tests/model/ModelFixture.h"
#include "tests/model/classes/ClassTestSupport.h"

using classtests::entry;
using classtests::idList;
using classtests::key;
using classtests::parse;

using AttributeNames = std::vector<std::string>;

class AssetFixture : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        controller->registerModelClasses();
        controller->registerFactory("TestAsset", [] { return new KZModelAsset("TestAsset", "Untitled"); });
    }

    // Reads a record body into the model under its own id (a record without
    // "id" would give it id 0).
    static void read(KZModel* model, const std::string& body) {
        model->initWithDictionary(parse(key("id", std::to_string(model->getId())) + body));
    }
    // A connections entry linking the id.
    static std::string link(const std::string& name, unsigned id) {
        return entry(name, key("value", std::to_string(id)));
    }

    static AttributeNames attributeNames(const KZModel* model) {
        AttributeNames names;
        for (int i = 0; i < model->getAttributesCount(); ++i) names.push_back(model->getAttributeAtIndex(i)->getName());
        return names;
    }

    static std::string text(const engine::Dictionary* dictionary) { return engine::propertyListText(dictionary); }

    // Gives every value attribute a value other than its default, flips its
    // editor visibility and links every sound and animation attribute to a
    // registered model of its own.
    void setEveryValue(KZModel* model) {
        for (int i = 0; i < model->getAttributesCount(); ++i) {
            KZPAttribute* attribute = model->getAttributeAtIndex(i);
            if (attribute == model->getNameAttribute()) continue;
            attribute->setVisible(!attribute->isVisible());
            const float offset = 1.5f + static_cast<float>(i);
            if (auto* value = dynamic_cast<KZPAttributeFloat*>(attribute)) {
                value->setValue(value->getValue() + offset);
            } else if (auto* point = dynamic_cast<KZPAttributePoint*>(attribute)) {
                point->setValue(point->getValue() + engine::Point(offset, -offset));
            } else if (auto* flag = dynamic_cast<KZPAttributeBoolean*>(attribute)) {
                flag->setValue(!flag->getValue());
            } else if (auto* choice = dynamic_cast<KZPAttributeEnum*>(attribute)) {
                choice->setValue("kChosen" + std::to_string(i));
            } else if (auto* words = dynamic_cast<KZPAttributeString*>(attribute)) {
                words->setValue("text " + std::to_string(i));
            } else if (auto* sound = dynamic_cast<KZPAttributeSound*>(attribute)) {
                sound->setValue(create<KZModelSound>(KZModelSound::kClassName));
            } else if (auto* animation = dynamic_cast<KZPAttributeAnimation*>(attribute)) {
                animation->setValue(create<KZModelAnimation>(KZModelAnimation::kClassName));
            }
        }
    }

    // Sets every value of the model, writes both of its dictionaries, reads
    // them into a fresh model of the same kind and expects that one to write
    // the same; returns the written attributes dictionary.
    engine::Dictionary* expectRoundTrip(KZModel* model, KZModel* fresh) {
        setEveryValue(model);
        engine::Dictionary* written = model->getDictionary();
        engine::Dictionary* connections = model->getConnectionsDictionary();
        fresh->initWithDictionary(testsupport::viewOf(written));
        fresh->initConnectionsWithDictionary(testsupport::viewOf(connections));
        EXPECT_EQ(text(fresh->getDictionary()), text(written)) << model->getClassName();
        EXPECT_EQ(text(fresh->getConnectionsDictionary()), text(connections)) << model->getClassName();
        return written;
    }
};

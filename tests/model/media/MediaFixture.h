#pragma once
// Support for the media model tests: the media classes registered, a placed
// object with an image (also registered as "KZModelObjectImage", which the
// one-image animation builder makes), model files read through the
// registry, and the models that a test removed, which the registry no longer
// releases.
#include <string>
#include <vector>

#include "model/attributes/KZPAttributeSprite.h"
#include "model/classes/KZModelObject.h"
#include "model/media/KZModelAnimation.h"
#include "model/media/KZModelAtlas.h"
#include "model/media/KZModelFont.h"
#include "model/media/KZModelSound.h"
#include "model/media/KZModelSprite.h"
#include "model/media/KZModelSpriteContainer.h"
#include "tests/model/ModelFixture.h"

// A placed object with an image, as the image models are.
class TestObject : public KZModelObject {
public:
    explicit TestObject(const std::string& className = "TestObject") : KZModelObject(className, "Untitled") {
        image = addAttribute<KZPAttributeSprite>("Image");
    }
    KZModel* clone() override { return finishClone(new TestObject(getClassName())); }
    KZPAttributeSprite* image;
};

class MediaFixture : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        controller->registerFactory("KZModelAnimation", [] { return new KZModelAnimation(); });
        controller->registerFactory("KZModelAtlas", [] { return new KZModelAtlas(); });
        controller->registerFactory("KZModelFont", [] { return new KZModelFont(); });
        controller->registerFactory("KZModelSound", [] { return new KZModelSound(); });
        controller->registerFactory("KZModelSprite", [] { return new KZModelSprite(); });
        controller->registerFactory("KZModelSpriteContainer", [] { return new KZModelSpriteContainer(); });
        controller->registerFactory("TestObject", [] { return new TestObject(); });
        // What the one-image animation builder makes.
        controller->registerFactory("KZModelObjectImage", [] { return new TestObject("KZModelObjectImage"); });
    }

    void TearDown() override {
        ModelFixture::TearDown();
        for (KZModel* model : removed) model->release();
    }

    // Reads an attributes file, then a connections file, of the records.
    void load(const std::vector<std::string>& attributes, const std::vector<std::string>& connections = {}) {
        const std::string name = "Models." + std::to_string(files++);
        writeData(name + ".attributes.xml", modelFile(attributes));
        ASSERT_EQ(controller->loadData("data/" + name + ".attributes.xml", 0), 0);
        writeData(name + ".connections.xml", modelFile(connections));
        ASSERT_EQ(controller->loadData("data/" + name + ".connections.xml", 1), 0);
    }

    template <class T>
    T* model(unsigned id) {
        return dynamic_cast<T*>(controller->getModelById(id));
    }

    // "<key>key</key><string>text</string>".
    static std::string entry(const std::string& key, const std::string& text) {
        return "<key>" + key + "</key><string>" + text + "</string>";
    }
    // "<key>key</key><array>...ids...</array>".
    static std::string idList(const std::string& key, const std::vector<std::string>& ids) {
        std::string xml = "<key>" + key + "</key><array>";
        for (const std::string& id : ids) xml += "<string>" + id + "</string>";
        return xml + "</array>";
    }

    // A model taken out of the registry by the test: released at the end.
    void removedByTest(KZModel* model) { removed.push_back(model); }

private:
    std::vector<KZModel*> removed;
    int files = 0;
};

// Model loader: any input, read as a model file in both passes, loads
// without a fault; every model it made writes its dictionaries and clones;
// a clean leaves nothing behind. Records may name any registered class, so
// the real classes' readers are reached too.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/KZModelCompound.h"
#include "model/KZModelController.h"
#include "model/attributes/KZPAttributeGroup.h"
#include "model/attributes/KZPAttributeString.h"
#include "model/classes/KZModelComponent.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Log.h"
#include "shell/KZPLayerWiring.h"

namespace {

// Stand-ins with a group and string attributes, so that records reach
// attribute readers.
class FuzzModel : public KZModelCompound {
public:
    FuzzModel() : KZModelCompound("FuzzModel", "Untitled") {
        KZPAttributeGroup* group = addAttribute<KZPAttributeGroup>("Group");
        addAttribute<KZPAttributeString>("Text", 0, group)->setDefaultValue("default");
    }
    KZModel* clone() override { return finishClone(new FuzzModel()); }
};

class FuzzComponent : public KZModelComponent {
public:
    FuzzComponent() : KZModelComponent("FuzzComponent", "") {}
    KZModel* clone() override { return finishClone(new FuzzComponent()); }
};

std::string dataRoot;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](const std::string&) {});  // parse errors are expected here
    char pattern[] = "/tmp/kzplayer-model-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    dataRoot = pattern;
    std::filesystem::create_directories(dataRoot + "/data");
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(dataRoot, ignored);
    });
    engine::FileUtils::sharedFileUtils().setResourceRoot(dataRoot);
    // The hooks the player loads with, so that nodes reach their screens.
    static const KZPLayerWiring wiring = connectLayers();
    KZModelController* controller = KZModelController::sharedModelController();
    controller->registerFactory("FuzzModel", [] { return new FuzzModel(); });
    controller->registerFactory("FuzzComponent", [] { return new FuzzComponent(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        // The plain suffix is the fallback of both passes: one file serves both.
        std::ofstream out(dataRoot + "/data/FuzzModel.0.xml", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    KZModelController* controller = KZModelController::sharedModelController();
    controller->clean();
    // Two passes of one step per class, plus the general settings and the
    // two steps of the one file.
    const std::size_t limit = 2 * (controller->getFactoryCount() + 4);
    bool done = false;
    for (std::size_t step = 0; step < limit && !done; ++step) done = controller->loadStep("data");
    if (!done) {
        std::fprintf(stderr, "loader did not finish\n");
        std::abort();
    }
    for (const std::string& className : controller->getRegisteredClassNames()) {
        for (KZModel* model : controller->getModelsOfClass(className)) {
            model->getDictionary();
            model->getConnectionsDictionary();
            model->clone();
        }
    }
    controller->clean();
    return 0;
}

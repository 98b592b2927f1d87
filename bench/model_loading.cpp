// Loading a whole game through the registry's step loop against parsing the
// same files with pugixml alone.
//
//   model_loading [models] [trials]
//
// A generator first makes a synthetic game of every registered model class
// (the general settings once, the other classes sharing the model count),
// with values off their defaults, per-state curves, linked ports and linker
// objects, and writes it in the two-pass file layout into a temporary folder.
// Each trial then (a) loads the folder with loadStep until it reports
// completion, caches off and the pool drained after each step as the launch
// screen does, (b) parses every file of the folder with pugixml and (c)
// parses every file and visits each element once (its name, and its text
// when it holds one): the floor of any reader over pugixml's tree; every
// other trial runs (c), (b), (a). The figures are medians over the trials
// (the load/parse ratio is the median of the per-trial ratios); the last
// line is "load/parse ratio: X.XX".
//
// The parse paths use pugixml itself, the only code outside platform/ that
// does: they are the yardstick the loader is measured against. The timed
// bodies are functions of their own, so that a profiler can collect them
// alone (valgrind --tool=callgrind --toggle-collect='*loadGame*').
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "model/KZModelController.h"
#include "model/KZModelLinker.h"
#include "model/attributes/KZPAttributeAction.h"
#include "model/attributes/KZPAttributeBoolean.h"
#include "model/attributes/KZPAttributeColor.h"
#include "model/attributes/KZPAttributeFloat.h"
#include "model/attributes/KZPAttributeKey.h"
#include "model/attributes/KZPAttributePoint.h"
#include "model/attributes/KZPAttributeString.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Log.h"
#include "platform/base/PropertyList.h"
#include "platform/base/Random.h"
#include "shell/KZPLayerWiring.h"

namespace {

constexpr int modelsPerFile = 1000;
const char* const generalSettings = "KZModelGeneralSettings";

KZModelController* registry() { return KZModelController::sharedModelController(); }

float randomBetween(float low, float high) {
    return low + (high - low) * static_cast<float>(engine::randomNext()) / engine::randomMax;
}

int randomBelow(int count) { return count > 0 ? engine::randomNext() % count : 0; }

// Values off the defaults; one animated value in five has a curve for one or
// two states, of two to five keys.
void fillAttribute(KZPAttribute* attribute, int serial) {
    const bool animated = randomBelow(5) == 0;
    const int states = 1 + randomBelow(2);
    const int keys = 2 + randomBelow(4);
    if (auto* number = dynamic_cast<KZPAttributeFloat*>(attribute)) {
        number->setValue(randomBetween(-100, 100));
        if (randomBelow(4) == 0) number->setDefaultVariableValue(randomBetween(0, 5));
        for (int state = 0; animated && state < states; ++state)
            for (int key = 0; key < keys; ++key) number->addAnimationKey(randomBetween(-10, 10), key * 0.25f, state);
    } else if (auto* point = dynamic_cast<KZPAttributePoint*>(attribute)) {
        point->setValue(engine::Point(randomBetween(-2000, 2000), randomBetween(-2000, 2000)));
        for (int state = 0; animated && state < states; ++state)
            for (int key = 0; key < keys; ++key)
                point->addAnimationKey(engine::Point(randomBetween(-50, 50), randomBetween(-50, 50)), key * 0.2f,
                                       state);
    } else if (auto* flag = dynamic_cast<KZPAttributeBoolean*>(attribute)) {
        flag->setValue(randomBelow(2) == 0);
    } else if (auto* text = dynamic_cast<KZPAttributeString*>(attribute)) {
        text->setValue(attribute->getName() == "Name" ? "Model " + std::to_string(serial) : "text " + std::to_string(serial));
    } else if (auto* key = dynamic_cast<KZPAttributeKey*>(attribute)) {
        key->setValue(65 + randomBelow(26));
    } else if (auto* color = dynamic_cast<KZPAttributeColor*>(attribute)) {
        color->setValue(randomBetween(0, 1), randomBetween(0, 1), randomBetween(0, 1), 1);
    }
    if (randomBelow(10) == 0) attribute->hide();
}

std::vector<KZPAttributeAction*> portsOf(KZModel* model, int kind) {
    std::vector<KZPAttributeAction*> ports;
    for (int i = 0; i < model->getAttributesCount(); ++i)
        if (auto* port = dynamic_cast<KZPAttributeAction*>(model->getAttributeAtIndex(i)))
            if (port->getKind() == kind && port->isConnectable()) ports.push_back(port);
    return ports;
}

// Fills the registry with the synthetic game.
void generateModels(int total) {
    std::vector<std::string> classes;
    for (const std::string& name : registry()->getRegisteredClassNames())
        if (name != generalSettings) classes.push_back(name);
    std::vector<KZModel*> models;
    if (KZModel* settings = registry()->createModel(generalSettings)) models.push_back(settings);
    const int perClass = classes.empty() ? 0 : (total + static_cast<int>(classes.size()) - 1) / static_cast<int>(classes.size());
    for (const std::string& name : classes)
        for (int i = 0; i < perClass; ++i)
            if (KZModel* model = registry()->createModel(name)) models.push_back(model);

    std::vector<KZPAttributeAction*> inputs;
    for (KZModel* model : models) {
        // Outgoing ports that screen buttons would bring.
        if (!portsOf(model, KZPAttributeAction::kIncoming).empty())
            for (int button = randomBelow(4); button > 0; --button)
                model->addAttribute<KZPAttributeAction>("Button " + std::to_string(button), 0, nullptr,
                                                        KZPAttributeAction::kOutgoing);
        for (int i = 0; i < model->getAttributesCount(); ++i)
            fillAttribute(model->getAttributeAtIndex(i), static_cast<int>(model->getId()));
        for (KZPAttributeAction* port : portsOf(model, KZPAttributeAction::kIncoming)) inputs.push_back(port);
    }
    for (KZModel* model : models) {
        for (KZPAttributeAction* port : portsOf(model, KZPAttributeAction::kOutgoing))
            if (!inputs.empty()) port->connect(inputs[randomBelow(static_cast<int>(inputs.size()))]);
        if (auto* linker = dynamic_cast<KZModelLinker*>(model)) {
            linker->setObjectA(models[randomBelow(static_cast<int>(models.size()))]);
            if (randomBelow(5) != 0) linker->setObjectB(models[randomBelow(static_cast<int>(models.size()))]);
        }
    }
}

// Writes every class's models, modelsPerFile to a file, in both passes.
std::vector<std::string> writeGame(const std::string& root) {
    std::vector<std::string> files;
    for (const std::string& name : registry()->getRegisteredClassNames()) {
        const std::vector<KZModel*> models = registry()->getModelsOfClass(name);
        for (std::size_t first = 0, file = 0; first < models.size(); first += modelsPerFile, ++file) {
            engine::Array* attributes = engine::Array::create();
            engine::Array* connections = engine::Array::create();
            for (std::size_t i = first; i < std::min(models.size(), first + modelsPerFile); ++i) {
                attributes->addObject(models[i]->getDictionary());
                connections->addObject(models[i]->getConnectionsDictionary());
            }
            const std::string stem = root + "/data/" + name + "." + std::to_string(file);
            for (auto [suffix, list] : {std::make_pair(".attributes.xml", attributes),
                                        std::make_pair(".connections.xml", connections)}) {
                engine::Dictionary* content = engine::Dictionary::create();
                content->setObject(list, "ROOT");
                if (!engine::writePropertyListToFile(content, stem + suffix)) {
                    std::fprintf(stderr, "cannot write %s%s\n", stem.c_str(), suffix);
                    std::exit(1);
                }
                files.push_back(stem + suffix);
            }
            engine::AutoreleasePool::sharedPool().drain();
        }
    }
    return files;
}

double seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// (a): the launch screen's loop, caches off for every step and rebuilt once.
__attribute__((noinline)) void loadGame() {
    bool done = false;
    while (!done) {
        registry()->setCachesEnabled(false, false);
        done = registry()->loadStep("data");
        // One step per frame, and the pool drains once per frame.
        engine::AutoreleasePool::sharedPool().drain();
    }
    registry()->setCachesEnabled(true, true);
}

double timeLoading(std::size_t& loaded) {
    registry()->clean();
    const auto start = std::chrono::steady_clock::now();
    loadGame();
    const double elapsed = seconds(start);
    loaded = 0;
    for (const std::string& name : registry()->getRegisteredClassNames())
        loaded += registry()->getModelsOfClass(name).size();
    return elapsed;
}

void parseFile(pugi::xml_document& document, const std::string& file) {
    if (!document.load_file(file.c_str(), engine::propertyListParseOptions)) {
        std::fprintf(stderr, "pugixml cannot parse %s\n", file.c_str());
        std::exit(1);
    }
}

// (b): the same files, parsed into pugixml documents and nothing more.
__attribute__((noinline)) std::size_t parseFiles(const std::vector<std::string>& files) {
    std::size_t parsed = 0;
    for (const std::string& file : files) {
        pugi::xml_document document;
        parseFile(document, file);
        parsed += document.first_child() ? 1 : 0;
    }
    return parsed;
}

// Every element below node once: its name's first letter and, for an
// element that holds a text, the text's first letter.
std::size_t visitElements(const pugi::xml_node& node) {
    std::size_t sum = 0;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        sum += static_cast<unsigned char>(child.name()[0]);
        sum += static_cast<unsigned char>(child.child_value()[0]);
        sum += visitElements(child);
    }
    return sum;
}

// (c): parse and one visit of every element.
__attribute__((noinline)) std::size_t parseAndWalkFiles(const std::vector<std::string>& files) {
    std::size_t sum = 0;
    for (const std::string& file : files) {
        pugi::xml_document document;
        parseFile(document, file);
        sum += visitElements(document);
    }
    return sum;
}

// Keeps the visit from being optimised away.
volatile std::size_t visitSink = 0;

template <class Work>
double timed(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return seconds(start);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

}  // namespace

int main(int argc, char** argv) {
    const int total = argc > 1 ? std::max(1, std::atoi(argv[1])) : 24000;
    const int trials = argc > 2 ? std::max(1, std::atoi(argv[2])) : 11;
    engine::setLogSink([](const std::string&) {});
    // Loading runs with the hooks the player's loading runs with (the UI
    // nodes' caches, what a node reads of its screen).
    const KZPLayerWiring wiring = connectLayers();

    char pattern[] = "/tmp/kz-model-loading-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string root = pattern;
    ::mkdir((root + "/data").c_str(), 0755);
    engine::FileUtils::sharedFileUtils().setResourceRoot(root);

    engine::randomSeed(20140502);
    generateModels(total);
    const std::vector<std::string> files = writeGame(root);
    long bytes = 0;
    for (const std::string& file : files)
        if (FILE* f = std::fopen(file.c_str(), "rb")) {
            std::fseek(f, 0, SEEK_END);
            bytes += std::ftell(f);
            std::fclose(f);
        }
    std::printf("classes: %zu, files: %zu, %.1f MB\n", registry()->getRegisteredClassNames().size(), files.size(),
                bytes / 1e6);

    std::vector<double> loads, parses, walks, ratios;
    std::size_t loaded = 0, parsed = 0;
    for (int trial = 0; trial < trials; ++trial) {
        double load = 0, parse = 0, walk = 0;
        const auto runLoad = [&] { load = timeLoading(loaded); };
        const auto runParse = [&] { parse = timed([&] { parsed = parseFiles(files); }); };
        const auto runWalk = [&] { walk = timed([&] { visitSink = parseAndWalkFiles(files); }); };
        // Every other trial runs them in reverse order, so that none of them
        // always finds the caches and the heap that one same other left.
        if (trial % 2 == 0) {
            runLoad();
            runParse();
            runWalk();
        } else {
            runWalk();
            runParse();
            runLoad();
        }
        std::printf("trial %d: load %.1f ms (%zu models), parse %.1f ms (%zu files), parse+walk %.1f ms, "
                    "load/parse %.2f\n",
                    trial + 1, load * 1e3, loaded, parse * 1e3, parsed, walk * 1e3, load / parse);
        loads.push_back(load);
        parses.push_back(parse);
        walks.push_back(walk);
        ratios.push_back(load / parse);
    }
    registry()->clean();
    nftw(root.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);

    std::vector<double> walkRatios;
    for (std::size_t i = 0; i < walks.size(); ++i) walkRatios.push_back(walks[i] / parses[i]);
    std::printf("median of %d trials: load %.1f ms, parse %.1f ms, parse+walk %.1f ms (min %.1f, %.1f, %.1f)\n",
                trials, median(loads) * 1e3, median(parses) * 1e3, median(walks) * 1e3,
                *std::min_element(loads.begin(), loads.end()) * 1e3,
                *std::min_element(parses.begin(), parses.end()) * 1e3,
                *std::min_element(walks.begin(), walks.end()) * 1e3);
    std::printf("parse+walk/parse ratio: %.2f\n", median(walkRatios));
    std::printf("load/parse ratio: %.2f\n", median(ratios));
    return 0;
}

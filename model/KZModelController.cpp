/*
 * Keeps registered models in two tables, by id and by class, and loads them from numbered
 * property-list files. Each loadStep call reads at most one file: a first pass makes models
 * through the factory table and registers them, a second gives them their connections. Adding or
 * removing a model updates both tables and then notifies, which can run the cache rebuilds tied to
 * its class. The registry takes over the creator's reference, and clean releases it. The data
 * version at the end is parsed from a replaceable source and does not touch the registry.
 */
#include "model/KZModelController.h"

#include <algorithm>
#include <cctype>

#include "platform/base/FileUtils.h"
#include "platform/base/Numbers.h"
#include "platform/base/PropertyListView.h"

bool modelCachesEnabled = true;

namespace {

const char* const generalSettingsClass = "KZModelGeneralSettings";
const char* const particlesClass = "KZModelObjectAssetParticles";

KZModelController* sharedInstance = nullptr;

// The class whose models each cache lists; null: rebuilt on full rebuilds only.
const char* const cacheTriggers[static_cast<int>(KZModelCache::Count)] = {
    nullptr,
    "KZNodeScene",
    "KZModelObjectLockButton",
    "KZModelAssetCharacter",
    "KZModelAssetPowerup",
    "KZModelAssetPowerup",
    "KZModelAssetCharacter",
};

// A static inside a function is constructed on first use, so a source can be set even while other
// statics are still being initialised.
KZDataVersionSource& dataVersionSource() {
    static KZDataVersionSource source;
    return source;
}

}  // namespace

// Loader state

std::string KZModelLoaderState::getFileName(bool plain) const {
    if (stage >= 2) return std::string();
    // For class KZNodeUI and index 2 the names are KZNodeUI.2.attributes.xml in stage 0,
    // KZNodeUI.2.connections.xml in stage 1, and KZNodeUI.2.xml in either stage when plain.
    const char* suffix = plain ? ".xml" : stage == 0 ? ".attributes.xml" : ".connections.xml";
    return className + "." + std::to_string(fileIndex) + suffix;
}

// Starts the next pass from the general settings with no class finished, so that it walks the
// files in the same order as the pass before. Stage 2 means done and is not left here; only reset
// goes back.
int KZModelLoaderState::nextStage() {
    if (stage >= 2) return 2;
    className = generalSettingsClass;
    fileIndex = 0;
    finishedClasses.clear();
    ++stage;
    if (stage == 2) progress = 100;
    return stage;
}

void KZModelLoaderState::reset() { *this = KZModelLoaderState(); }

// Registry

KZModelController* KZModelController::sharedModelController() {
    // Never destroyed: models outlive every static that their destructors
    // might touch.
    if (!sharedInstance) new KZModelController();
    return sharedInstance;
}

KZModelController::KZModelController() {
    // Set before the table is filled, so that a call to sharedModelController from there finds
    // this instance instead of constructing another. sharedModelController relies on it too, as it
    // drops the result of its new.
    sharedInstance = this;
    registerModelClasses();
}

KZModelController::~KZModelController() {
    // The models are released while the shared pointer is still set, so a model's destructor that
    // asks for the controller does not make a new one.
    clean();
    if (sharedInstance == this) sharedInstance = nullptr;
}

// Registering a name again replaces its maker but keeps its first place in factoryOrder, which is
// the loader's reading order. A null name or an empty factory is ignored.
void KZModelController::registerFactory(const char* className, Factory factory) {
    if (!className || !factory) return;
    if (!factories.count(className)) factoryOrder.push_back(className);
    factories[className] = std::move(factory);
}

// Returns the old table in registration order, so passing the result back in restores both the
// makers and the reading order.
KZModelController::FactoryList KZModelController::replaceFactories(FactoryList table) {
    FactoryList previous;
    for (const std::string& className : factoryOrder) previous.emplace_back(className, factories[className]);
    factories.clear();
    factoryOrder.clear();
    for (auto& entry : table) registerFactory(entry.first.c_str(), std::move(entry.second));
    return previous;
}

// Null for an unknown class, for a maker that gives nothing, and for a model whose id is taken. On
// success the registry holds the creator's reference, so the caller must not release it.
KZModel* KZModelController::createModel(const std::string& className) {
    auto found = factories.find(className);
    if (found == factories.end()) return nullptr;
    KZModel* model = found->second();
    if (model && !addModel(model)) {
        model->release();
        return nullptr;
    }
    return model;
}

bool KZModelController::addModel(KZModel* model, unsigned index) {
    // The id table comes first: a taken id refuses the model before the class list is touched, and
    // the caller keeps its reference.
    if (!model || !modelsById.insert(model->getId(), model)) return false;
    std::vector<KZModel*>& list = modelsByClass[model->getClassName()];
    // In a list of 3, index 1 makes the model second; an index of 3 or more appends it.
    if (index < list.size()) list.insert(list.begin() + index, model);
    else list.push_back(model);
    modelAdded(model);
    return true;
}

// Each table is searched on its own, since a model may be in the class list without holding its id
// entry. The reference is not released here, and the model must still be alive for the
// notification.
void KZModelController::removeModel(KZModel* model) {
    if (!model) return;
    bool registered = false;
    // The id entry may belong to another model that took the id over.
    if (modelsById.find(model->getId()) == model) {
        modelsById.erase(model->getId());
        registered = true;
    }
    auto byClass = modelsByClass.find(model->getClassName());
    if (byClass != modelsByClass.end()) {
        auto found = std::find(byClass->second.begin(), byClass->second.end(), model);
        if (found != byClass->second.end()) {
            byClass->second.erase(found);
            registered = true;
        }
    }
    if (registered) modelRemoved(model);
}

// Asks sharedInstance directly, so the question does not create a controller.
bool KZModelController::isHeldByRegistry(const KZModel* model) {
    if (!sharedInstance || !model) return false;
    if (sharedInstance->modelsById.find(model->getId()) == model) return true;
    auto byClass = sharedInstance->modelsByClass.find(model->getClassName());
    return byClass != sharedInstance->modelsByClass.end() &&
           std::find(byClass->second.begin(), byClass->second.end(), model) != byClass->second.end();
}

// Call it after the model has taken its new id: the old one is passed in and the new one read from
// the model. If the new id is taken, the model stays only in its class list.
void KZModelController::changeModelId(KZModel* model, unsigned oldId) {
    if (modelsById.find(oldId) != model) return;
    modelsById.erase(oldId);
    modelsById.insert(model->getId(), model);  // a model holding the new id keeps it
    modelChanged(model);
}

KZModel* KZModelController::getModelById(unsigned id) const {
    return modelsById.find(id);
}

// Returns a copy, so the caller may add or remove models while walking it.
std::vector<KZModel*> KZModelController::getModelsOfClass(const std::string& className) const {
    auto found = modelsByClass.find(className);
    return found == modelsByClass.end() ? std::vector<KZModel*>() : found->second;
}

std::vector<KZModel*> KZModelController::getModelsOfClass(const engine::String* className) const {
    return className ? getModelsOfClass(className->getString()) : std::vector<KZModel*>();
}

KZModel* KZModelController::getFirstModelOfClass(const std::string& className) const {
    auto found = modelsByClass.find(className);
    return found == modelsByClass.end() || found->second.empty() ? nullptr : found->second.front();
}

int KZModelController::indexOfModel(const KZModel* model) const {
    if (!model) return -1;
    auto found = modelsByClass.find(model->getClassName());
    if (found == modelsByClass.end()) return -1;
    auto position = std::find(found->second.begin(), found->second.end(), model);
    return position == found->second.end() ? -1 : static_cast<int>(position - found->second.begin());
}

// Counts up past ids in use: with the counter at 5 and ids 6 and 7 registered, it returns 8.
unsigned KZModelController::nextModelId() {
    do ++idCounter;
    while (modelsById.contains(idCounter));
    return idCounter;
}

// Only raises the counter: reserving 40 and then 12 leaves it at 40.
void KZModelController::reserveModelId(unsigned id) { idCounter = std::max(idCounter, id); }

void KZModelController::clean() {
    debugLog("[KZModelController] -- Cleaning");
    // Every registered model once: also those that lost their id entry to
    // another model.
    std::vector<KZModel*> models;
    // A model normally stands in both tables but carries one registry reference, so it must be
    // collected, and later released, once.
    std::unordered_set<KZModel*> seen;
    for (const auto& entry : modelsByClass)
        for (KZModel* model : entry.second)
            if (seen.insert(model).second) models.push_back(model);
    modelsById.forEach([&](KZModel* model) {
        if (seen.insert(model).second) models.push_back(model);
    });

    // The tables are emptied before any release, so a destructor that looks up or removes a model
    // finds nothing registered and cannot reach one already freed.
    modelsByClass.clear();
    modelsById.clear();
    lastError.clear();
    modified = false;
    idCounter = 0;
    loaderState.reset();

    for (KZModel* model : models) model->release();
    // Drained now, so that objects already autoreleased go with the old models and not during a
    // later load.
    engine::AutoreleasePool::sharedPool().drain();
    if (!cachesEnabled) cachesEnabled = modelCachesEnabled = true;
}

// Notifications and caches

void KZModelController::modelChanged(KZModel* model) {
    if (model && modelsById.contains(model->getId())) modified = true;
}

void KZModelController::rebuildCachesFor(const std::string& className) {
    if (!cachesEnabled) return;
    // One class can feed several caches, so the loop does not stop at the first match:
    // KZModelAssetCharacter stands at places 3 and 6 and sets off both.
    for (int i = 0; i < static_cast<int>(KZModelCache::Count); ++i)
        if (cacheTriggers[i] && className == cacheTriggers[i] && cacheRebuilds[i]) cacheRebuilds[i]();
}

void KZModelController::modelAdded(KZModel* model) {
    modelChanged(model);
    if (model->hasClassName(particlesClass)) {
        if (!particleEmittersLister) return;
        // Each emitter goes through addModel and so gets its own notification. One whose id is
        // already registered is passed over.
        for (KZModel* emitter : particleEmittersLister(model))
            if (emitter && !modelsById.contains(emitter->getId())) addModel(emitter);
        return;
    }
    rebuildCachesFor(model->getClassName());
}

void KZModelController::modelRemoved(KZModel* model) {
    modelChanged(model);
    if (!model->hasClassName(particlesClass)) rebuildCachesFor(model->getClassName());
}

// Additions and removals made while caches are off rebuild nothing, so switching on with rebuild
// runs every installed function, also the one without a trigger class. Without rebuild the caches
// stay as they were.
void KZModelController::setCachesEnabled(bool enabled, bool rebuild) {
    if (enabled == cachesEnabled) return;
    cachesEnabled = modelCachesEnabled = enabled;
    if (!enabled || !rebuild) return;
    for (const auto& cacheRebuild : cacheRebuilds)
        if (cacheRebuild) cacheRebuild();
}

// Returns the function that was installed before, so the caller can put it back. Count is not a
// cache, and the argument is then handed back unused.
KZModelController::CacheRebuild KZModelController::setCacheRebuild(KZModelCache cache, CacheRebuild rebuild) {
    if (cache == KZModelCache::Count) return rebuild;
    std::swap(cacheRebuilds[static_cast<int>(cache)], rebuild);
    return rebuild;
}

void KZModelController::rebuildCache(KZModelCache cache) {
    if (!cachesEnabled || cache == KZModelCache::Count) return;
    if (const auto& rebuild = cacheRebuilds[static_cast<int>(cache)]) rebuild();
}

KZModelController::EmittersLister KZModelController::setParticleEmittersLister(EmittersLister lister) {
    std::swap(particleEmittersLister, lister);
    return lister;
}

// Loader

int KZModelController::loadData(const std::string& path, int pass) {
    // Results: 0 when the file was read, 1 when there is none, 2 when it exists but gives no
    // document. loadStep treats anything but 0 as a reason to try the next name.
    if (!engine::FileUtils::sharedFileUtils().isFileExist(path)) return 1;
    debugLog("[KZModelController] load data(%d) for class from file: %s", pass, path.c_str());
    // The document lives while this one file is read.
    const std::unique_ptr<engine::PlistDocument> document = engine::PlistDocument::fromFile(path);
    if (!document) {
        debugLog("[KZModelController] load data - fail");
        lastError = "Unable to load data";
        return 2;
    }
    readModelsFromDictionary(document->root(), pass);
    return 0;
}

void KZModelController::readModelsFromDictionary(const engine::PlistDictionary& dictionary, int pass) {
    const engine::PlistArray records = dictionary.arrayForKey("ROOT");
    if (pass == 0) {
        // Sized ahead (growing twofold at a time), not model by model.
        modelsById.reserve(modelsById.size() + records.count());
    }
    // The connections pass finds models made a whole pass earlier, all over
    // the heap: each is asked for some records ahead of its own, so that its
    // memory is on its way by the time its record is read.
    constexpr unsigned ahead = 4;
    const auto idOf = [](const engine::PlistDictionary& record) {
        return record.stringObjectForKey("id").uintValue();
    };
    unsigned index = 0;
    for (const engine::PlistEntry& item : records) {
        // Only a hint: a prefetch does not fault on the null pointer that an unknown id gives.
        if (pass == 1)
            if (const engine::PlistDictionary later = records.objectAtIndex(index + ahead).dictionary())
                __builtin_prefetch(getModelById(idOf(later)));
        // Counted before the checks below can skip the record, so that index stays in step with
        // the array.
        ++index;
        const engine::PlistDictionary record = item.value.dictionary();
        if (!record) continue;
        const unsigned id = idOf(record);
        if (pass == 0) {
            const engine::PlistValue className = record.stringObjectForKey("className");
            // Tested before anything is made: the first record with an id wins, and later ones
            // cost no construction.
            if (!className || modelsById.contains(id)) continue;
            auto factory = factories.find(className.getString());
            if (factory == factories.end()) continue;
            KZModel* model = factory->second();
            if (!model) continue;
            // Must come before addModel, which files the model under its id: until here it has the
            // id from its constructor, not the one in the record.
            model->initWithDictionary(record);
            if (!addModel(model)) model->release();
        } else if (KZModel* model = getModelById(id)) {
            model->initConnectionsWithDictionary(record);
        }
    }
}

double KZModelController::finishedFraction() const {
    if (factoryOrder.empty()) return 0;  // no table: no division by zero
    return static_cast<double>(loaderState.finishedClasses.size()) / static_cast<double>(factoryOrder.size());
}

// Call it repeatedly until it returns true, which happens once both passes are through. File
// numbers must run without a gap: with files 0, 1 and 3, the search for 2 ends the class.
bool KZModelController::loadStep(const std::string& directory) {
    // Calling again after the end empties the registry and starts a new load.
    if (loaderState.stage == 2) clean();
    KZModelLoaderState& state = loaderState;
    // Each pass is worth 50 points: with 5 of 10 classes finished in stage 1, this is 0.5 * 50 +
    // 50 = 75.
    state.progress = engine::floatToInt(finishedFraction() * 50 + state.stage * 50);

    const int pass = state.stage;
    int result = loadData(directory + "/" + state.getFileName(false), pass);
    // The plain file is looked up in both stages, so one file can supply the attributes in the
    // first pass and the connections in the second.
    if (result != 0) result = loadData(directory + "/" + state.getFileName(true), pass);
    if (result == 0) {
        ++state.fileIndex;
        return false;
    }

    state.finishedClasses.insert(state.className);
    // Takes the first unfinished class in registration order. The general settings, read ahead of
    // this loop, are passed over because they are already in the finished set.
    for (const std::string& className : factoryOrder) {
        if (!state.finishedClasses.count(className)) {
            state.className = className;
            state.fileIndex = 0;
            return false;
        }
    }
    return state.nextStage() == 2;
}

// Data version

KZDataVersionSource setDataVersionSource(KZDataVersionSource source) {
    std::swap(dataVersionSource(), source);
    return source;
}

namespace {

// Reads a decimal integer at position (leading blanks and a sign allowed);
// false when there is none.
bool readVersionNumber(const std::string& text, std::size_t& position, int& number) {
    std::size_t start = position;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    std::size_t end = start;
    if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
    // Marks where digits must begin, so a sign alone is no number. On failure position and number
    // stay unchanged; in " -7x" the number is -7 and position ends at 3, on the x.
    const std::size_t digits = end;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    if (end == digits) return false;
    number = engine::parseInt(text.substr(start, end - start));
    position = end;
    return true;
}

}  // namespace

// Starts from 2.0.0 and overwrites part by part, stopping at the first that cannot be read: "4.1"
// gives 4.1.0 and "3.x.5" gives 3.0.0. Without a source or a text the default stands.
void getDataVersion(int& major, int& minor, int& patch) {
    major = 2;
    minor = 0;
    patch = 0;
    const KZDataVersionSource& source = dataVersionSource();
    const std::optional<std::string> text = source ? source() : std::nullopt;
    if (!text) return;
    int* parts[] = {&major, &minor, &patch};
    std::size_t position = 0;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (position >= text->size()) return;
            ++position;  // one separator, whatever it is
        }
        int number = 0;
        if (!readVersionNumber(*text, position, number)) return;
        *parts[i] = number;
    }
}

#include "progress/ScoreRecords.h"

#include <algorithm>
#include <vector>

#include "platform/base/Numbers.h"
#include "progress/ProgressLinks.h"
#include "progress/ProgressText.h"

KZPScoreRecordMap scoreRecords;
KZPCheckpointRecordMap checkpointRecords;

namespace {

// The whole-run record's name in the text, where an empty name cannot stand.
const char* const kGlobalName = "<kzp_score_global>";

template <class T>
T readValue(const std::string& word);
template <>
float readValue<float>(const std::string& word) { return engine::parseFloat(word); }
template <>
int readValue<int>(const std::string& word) { return engine::parseInt(word); }

std::string writeValue(float value) { return progresstext::formatFloat(value); }
std::string writeValue(int value) { return std::to_string(value); }

template <class T>
void saveStatCheckpoint(KZPScoreStat<T>& stat) {
    if (!stat.snapshot) stat.snapshot = std::make_unique<KZPScoreStat<T>>();
    stat.snapshot->current = stat.current;
}

template <class T>
void restoreStatCheckpoint(KZPScoreStat<T>& stat) {
    stat.current = stat.snapshot ? stat.snapshot->current : T(0);
}

template <class T>
std::string writeStat(const KZPScoreStat<T>& stat) {
    std::string text = writeValue(stat.best) + ' ' + writeValue(stat.total);
    if (!stat.snapshot) return text + " 0";
    const KZPScoreStat<T>& s = *stat.snapshot;
    return text + " 1 " + writeValue(s.current) + ' ' + writeValue(s.best) + ' ' + writeValue(s.total);
}

// Reads words from a value text; a missing word reads 0.
class WordReader {
public:
    explicit WordReader(const std::string& text) : words(progresstext::splitWords(text)) {}
    template <class T>
    T next() {
        return position < words.size() ? readValue<T>(words[position++]) : T(0);
    }

private:
    std::vector<std::string> words;
    std::size_t position = 0;
};

template <class T>
void readStat(WordReader& in, KZPScoreStat<T>& stat, bool withSnapshot) {
    stat.best = in.next<T>();
    stat.total = in.next<T>();
    if (!withSnapshot) return;
    if (in.next<int>() == 1) {
        stat.snapshot = std::make_unique<KZPScoreStat<T>>();
        stat.snapshot->current = in.next<T>();
        stat.snapshot->best = in.next<T>();
        stat.snapshot->total = in.next<T>();
    } else {
        stat.snapshot.reset();
    }
}

// The legacy form has no snapshot flags.
KZPScoreRecord readRecord(const std::string& values, bool withSnapshots) {
    WordReader in(values);
    KZPScoreRecord record;
    readStat(in, record.distance, withSnapshots);
    readStat(in, record.points, withSnapshots);
    readStat(in, record.coins, withSnapshots);
    return record;
}

// The running value stays from memory; best and total are at least it.
template <class T>
void keepRunning(KZPScoreStat<T>& stat, T current) {
    stat.current = current;
    stat.best = std::max(stat.best, current);
    stat.total = std::max(stat.total, current);
}

// Shared by both readers: the record name, the running values of the
// previous records, first occurrence wins.
void insertRead(KZPScoreRecordMap& into, const KZPScoreRecordMap& previous, std::string name,
                KZPScoreRecord record) {
    if (name == kGlobalName) name.clear();
    auto before = previous.find(name);
    if (before != previous.end()) {
        keepRunning(record.distance, before->second.distance.current);
        keepRunning(record.points, before->second.points.current);
        keepRunning(record.coins, before->second.coins.current);
    } else {
        keepRunning(record.distance, 0.0f);
        keepRunning(record.points, 0);
        keepRunning(record.coins, 0);
    }
    into.emplace(std::move(name), std::move(record));
}

std::size_t countBlanks(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), ' '));
}

}  // namespace

void KZPScoreRecord::saveCheckpoint() {
    saveStatCheckpoint(distance);
    saveStatCheckpoint(points);
    saveStatCheckpoint(coins);
}

void KZPScoreRecord::restoreCheckpoint() {
    restoreStatCheckpoint(distance);
    restoreStatCheckpoint(points);
    restoreStatCheckpoint(coins);
}

KZPScoreRecord& currentWorldScoreRecord() {
    return scoreRecords[linkedCurrentSceneName()];
}

std::string serializeScores() {
    std::vector<std::string> pieces;
    for (const auto& [name, record] : scoreRecords) {
        pieces.push_back((name.empty() ? std::string(kGlobalName) : name) + ':' + writeStat(record.distance) +
                         ' ' + writeStat(record.points) + ' ' + writeStat(record.coins));
    }
    return progresstext::joinEntries(pieces);
}

void loadScores(const std::string& storedVersion, const std::string& text) {
    if (storedVersion == linkedDataVersion())
        parseScores(text);
    else if (storedVersion.empty())
        parseLegacyScores(text);
    // Scores of another data version are left alone; the next save replaces them.
}

void parseScores(const std::string& text) {
    KZPScoreRecordMap previous = std::move(scoreRecords);
    scoreRecords.clear();
    for (const std::string& piece : progresstext::splitEntries(text)) {
        progresstext::NamedEntry entry = progresstext::splitNamed(piece);
        if (entry.name.empty()) continue;
        insertRead(scoreRecords, previous, entry.name, readRecord(entry.values, true));
    }
}

void parseLegacyScores(const std::string& text) {
    KZPScoreRecordMap previous = scoreRecords;
    KZPScoreRecordMap read;
    for (const std::string& piece : progresstext::splitEntries(text)) {
        progresstext::NamedEntry entry = progresstext::splitNamed(piece);
        if (entry.name.empty()) continue;
        // Any entry with snapshots means the whole text is of the current form.
        if (countBlanks(entry.values) > 5) {
            parseScores(text);
            return;
        }
        insertRead(read, previous, entry.name, readRecord(entry.values, false));
    }
    scoreRecords = std::move(read);
}

KZPCheckpointRecord& checkpointRecordForWorld(const std::string& world) {
    return checkpointRecords[world];
}

KZPCheckpointRecord* currentWorldCheckpointRecord() {
    std::string scene = linkedCurrentSceneName();
    if (scene.empty()) return nullptr;
    return &checkpointRecordForWorld(scene);
}

std::string serializeCheckpoints() {
    using progresstext::formatFloat;
    std::vector<std::string> pieces;
    for (const auto& [name, r] : checkpointRecords) {
        pieces.push_back(name + ':' + formatFloat(r.position.x) + ' ' + formatFloat(r.position.y) + ' ' +
                         formatFloat(r.cameraPosition.x) + ' ' + formatFloat(r.cameraPosition.y) + ' ' +
                         formatFloat(r.sectionDistance) + ' ' + std::to_string(r.levelSectionId));
    }
    return progresstext::joinEntries(pieces);
}

void parseCheckpoints(const std::string& text) {
    checkpointRecords.clear();
    for (const std::string& piece : progresstext::splitEntries(text)) {
        progresstext::NamedEntry entry = progresstext::splitNamed(piece);
        if (entry.name.empty()) continue;
        std::vector<std::string> words = progresstext::splitWords(entry.values);
        KZPCheckpointRecord record;
        float* floats[] = {&record.position.x, &record.position.y, &record.cameraPosition.x,
                           &record.cameraPosition.y, &record.sectionDistance};
        // Words that are not numbers keep the new record's defaults.
        for (std::size_t i = 0; i < 5 && i < words.size(); ++i)
            if (progresstext::isNumber(words[i])) *floats[i] = engine::parseFloat(words[i]);
        if (words.size() > 5 && progresstext::isNumber(words[5])) record.levelSectionId = engine::parseInt(words[5]);
        checkpointRecords.emplace(entry.name, record);
    }
}

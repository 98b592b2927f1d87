/*
 * Every line goes through one process-wide sink, which can be swapped and put back.
 */
#include "platform/base/Log.h"

#include <cstdio>

namespace engine {
namespace {

void writeToStderr(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

// The local static is built on first call, so logging works even during static initialization
// elsewhere.
LogSink& currentSink() {
    static LogSink sink = writeToStderr;
    return sink;
}

}  // namespace

void writeLogLine(const std::string& line) { currentSink()(line); }

LogSink setLogSink(LogSink sink) {
    LogSink previous = currentSink();
    currentSink() = sink ? std::move(sink) : LogSink(writeToStderr);
    return previous;
}

ScopedLogCapture::ScopedLogCapture() {
    // The sink keeps this object's address, so nested captures must end in reverse order, each
    // restoring what it replaced.
    previous = setLogSink([this](const std::string& line) { captured.push_back(line); });
}

ScopedLogCapture::~ScopedLogCapture() { setLogSink(previous); }

bool ScopedLogCapture::contains(const std::string& fragment) const {
    for (const auto& line : captured)
        if (line.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace engine

#pragma once
// Where log lines go: standard error by default; tests install their own sink.
#include <functional>
#include <string>
#include <vector>

namespace engine {

using LogSink = std::function<void(const std::string& line)>;

// Writes one line (the sink adds nothing but what it needs to separate lines).
void writeLogLine(const std::string& line);
// Installs a sink and returns the previous one; an empty sink restores stderr.
LogSink setLogSink(LogSink sink);

// Captures log lines for the lifetime of the object (tests).
class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    const std::vector<std::string>& lines() const { return captured; }
    bool contains(const std::string& fragment) const;

private:
    std::vector<std::string> captured;
    LogSink previous;
};

}  // namespace engine

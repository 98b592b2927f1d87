/*
 * Gives tests their surroundings: files in throwaway folders, generated WAV bytes, changed
 * environment variables and a hold on X windows. TempDir and ScopedEnv make their change in the
 * constructor and undo it in the destructor. The window helpers read the output of shell tools
 * through commandOutput, so a tool that fails to run looks like a window that is not there.
 */
#include "tests/support/TestSupport.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace testsupport {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kzplayer-test-XXXXXX").string();
    // mkdtemp writes the real name over the X's, so it needs a writable buffer, and pattern holds
    // the folder's path afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root = pattern;
}

TempDir::~TempDir() {
    // With an error code remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

std::string TempDir::write(const std::string& relative, const std::string& content) const {
    // An absolute path would replace root here instead of going below it.
    std::filesystem::path path = std::filesystem::path(root) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << content;
    return path.string();
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::string constantWav(int frames, int16_t value) {
    const uint32_t rate = 44100;
    std::string out;
    // Lowest byte first, as WAV wants: 44100 is 0xAC44 and goes out as 44 AC 00 00.
    auto put32 = [&out](uint32_t v) { for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF); };
    auto put16 = [&out](uint16_t v) { out += static_cast<char>(v & 0xFF); out += static_cast<char>(v >> 8); };
    // Two channels of two bytes make four bytes a frame: 10 frames give 40 data bytes and a RIFF
    // size of 76.
    const uint32_t dataBytes = static_cast<uint32_t>(frames) * 4;
    out += "RIFF";
    put32(36 + dataBytes);
    out += "WAVEfmt ";
    put32(16);
    put16(1);  // PCM
    put16(2);
    put32(rate);
    put32(rate * 4);
    put16(4);
    put16(16);
    out += "data";
    put32(dataBytes);
    for (int i = 0; i < frames * 2; ++i) put16(static_cast<uint16_t>(value));
    return out;
}

ScopedEnv::ScopedEnv(const char* variable, const char* value) : name(variable) {
    // Copied at once, since setenv may invalidate the pointer. An unset variable leaves previous
    // empty, unlike one set to "".
    if (const char* old = std::getenv(variable)) previous = std::string(old);
    if (value) setenv(variable, value, 1);
    else unsetenv(variable);
}

ScopedEnv::~ScopedEnv() {
    if (previous) setenv(name.c_str(), previous->c_str(), 1);
    else unsetenv(name.c_str());
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit,
               std::chrono::milliseconds pause) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(pause);
    }
    return condition();
}

std::string commandOutput(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        // Longer lines arrive in pieces and are joined again by the appending.
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
        pclose(pipe);
    }
    return output;
}

bool clickInWindow(unsigned long window, int x, int y) {
    const std::string id = std::to_string(window);
    const std::string at = " " + std::to_string(x) + " " + std::to_string(y);
    const bool over = waitUntil(
        [&] {
            commandOutput("xdotool windowraise " + id + " mousemove --sync --window " + id + at);
            // The newline ends the number, so that window 12 does not match WINDOW=123.
            return commandOutput("xdotool getmouselocation --shell").find("WINDOW=" + id + "\n") != std::string::npos;
        },
        waitLimit, std::chrono::milliseconds(50));
    if (!over) return false;
    // Moved again in the same call as the click: another test may have moved
    // the pointer since.
    commandOutput("xdotool mousemove --window " + id + at + " click 1");
    return true;
}

bool windowShows(unsigned long window) {
    return commandOutput("xwininfo -id " + std::to_string(window) + " 2>/dev/null").find("Map State: IsViewable") !=
           std::string::npos;
}

bool haveDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

}  // namespace testsupport

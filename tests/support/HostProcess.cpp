#include "support/HostProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace {

size_t FindKey(const std::string &line, const char *key, const char *from) {
    size_t start = from ? line.find(from) : 0;
    if (start == std::string::npos) return std::string::npos;
    std::string quoted = std::string("\"") + key + "\":";
    size_t at = line.find(quoted, start);
    return at == std::string::npos ? at : at + quoted.size();
}

// The other width's host when the run asks for it with LMR_OTHER_HOST, so
// that the same tests check a client against a host of either width.
std::string HostPath() {
    return (std::getenv("LMR_OTHER_HOST") ? OtherBinDir() : BinDir()) + "lmrhost.exe";
}

}  // namespace

long long JsonNumber(const std::string &line, const char *key, const char *from) {
    size_t at = FindKey(line, key, from);
    EXPECT_NE(at, std::string::npos) << "no " << key << " in " << line;
    return at == std::string::npos ? -999999 : std::strtoll(line.c_str() + at, nullptr, 10);
}

std::vector<long long> JsonWords(const std::string &line, const char *from) {
    std::vector<long long> words;
    size_t at = FindKey(line, "words", from);
    if (at == std::string::npos || line[at] != '[') return words;
    const char *p = line.c_str() + at + 1;
    while (*p && *p != ']') {
        char *end;
        words.push_back(std::strtoll(p, &end, 10));
        p = *end == ',' ? end + 1 : end;
    }
    return words;
}

bool IsEvent(const std::string &line, const char *event) {
    return line.find(std::string("{\"event\":\"") + event + "\"") == 0;
}

HostProcess::HostProcess(std::initializer_list<std::string> script) {
    std::string command = "\"" + HostPath() + "\" --json";
    for (const std::string &line : script) command += " -e \"" + line + "\"";
    child_ = StartChild(command, true);
    // A host that did not start has no reports to read: the test then fails
    // on its own checks instead of waiting for a report.
    ended_ = !child_.process;
    if (child_.process) reader_ = std::thread(&HostProcess::ReadReports, this);
    // The first window of a fresh Wine prefix can take seconds to appear.
    std::string started = Next("started", 30000);
    EXPECT_FALSE(started.empty()) << "the stand-in host did not start";
    if (!started.empty()) window_ = (DWORD)JsonNumber(started, "window");
}

HostProcess::~HostProcess() { Stop(); }

// Polls rather than blocks: Wine's helper processes may inherit the write end
// of the pipe, so it need not close when the host ends.
void HostProcess::ReadReports() {
    std::string pending;
    for (;;) {
        bool open = ReadAvailable(child_.stdoutRead, pending);
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, end);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            pending.erase(0, end + 1);
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back(line);
            changed_.notify_all();
        }
        if (!open) break;
        if (WaitForSingleObject(child_.process, 10) == WAIT_OBJECT_0) {
            std::string rest;
            if (!ReadAvailable(child_.stdoutRead, rest) || rest.empty()) break;
            pending += rest;
        }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    ended_ = true;
    changed_.notify_all();
}

std::string HostProcess::WaitFor(const std::function<bool(const std::string &)> &match,
                                 DWORD timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        for (; taken_ < lines_.size(); ++taken_) {
            if (match(lines_[taken_])) return lines_[taken_++];
        }
        if (ended_ || changed_.wait_until(lock, deadline) == std::cv_status::timeout) {
            if (taken_ == lines_.size()) return "";
        }
    }
}

std::string HostProcess::Next(const char *event, DWORD timeoutMs) {
    return WaitFor([event](const std::string &line) { return IsEvent(line, event); }, timeoutMs);
}

std::vector<std::string> HostProcess::Lines() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

bool HostProcess::Send(const std::string &line) { return IsEvent(Answer(line), "applied"); }

std::string HostProcess::Answer(const std::string &line) { return Write(line + "\n") ? NextAnswer() : ""; }

bool HostProcess::Write(const std::string &input) {
    DWORD written;
    return child_.stdinWrite && WriteFile(child_.stdinWrite, input.data(), (DWORD)input.size(), &written, nullptr);
}

std::string HostProcess::NextAnswer(DWORD timeoutMs) {
    return WaitFor([](const std::string &l) { return IsEvent(l, "applied") || IsEvent(l, "error"); }, timeoutMs);
}

void HostProcess::Stop() {
    if (!child_.process) return;
    DWORD written;
    if (child_.stdinWrite) WriteFile(child_.stdinWrite, "quit\n", 5, &written, nullptr);
    int code = WaitChild(child_, 10000);
    if (code == -1) TerminateProcess(child_.process, 99);
    if (reader_.joinable()) reader_.join();
    CloseChild(child_);
    EXPECT_EQ(code, 0) << "the stand-in host did not end cleanly";
}

void HostProcess::Kill() {
    if (!child_.process) return;
    TerminateProcess(child_.process, 98);
    WaitForSingleObject(child_.process, 5000);
    if (reader_.joinable()) reader_.join();
    CloseChild(child_);
}

// The stand-in host run as a child process, driven over its stdin and
// watched through its JSON report lines.
#ifndef LMRTEST_HOST_PROCESS_H
#define LMRTEST_HOST_PROCESS_H

#include <windows.h>

#include <condition_variable>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/Process.h"

// Numbers out of one JSON report line. `key` is found after `from` (so that
// JsonNumber(line, "status", "\"reply\"") reads the reply's status).
long long JsonNumber(const std::string &line, const char *key, const char *from = nullptr);
std::vector<long long> JsonWords(const std::string &line, const char *from = nullptr);
bool IsEvent(const std::string &line, const char *event);

class HostProcess {
public:
    // Starts lmrhost.exe with one -e option per script line and waits until
    // it has published its window.
    explicit HostProcess(std::initializer_list<std::string> script = {});
    ~HostProcess();
    HostProcess(const HostProcess &) = delete;
    HostProcess &operator=(const HostProcess &) = delete;

    // Applies a script line in the running host; false if it was refused.
    bool Send(const std::string &line);
    // As Send, giving the host's answer: its "applied" or "error" report.
    std::string Answer(const std::string &line);
    // Writes raw bytes to the host's input (lines and their ends as given).
    bool Write(const std::string &input);
    // The next "applied" or "error" report, or "".
    std::string NextAnswer(DWORD timeoutMs = 10000);
    // The next report of this event (after those already taken), or "".
    std::string Next(const char *event, DWORD timeoutMs = 10000);
    // Every report so far, taken or not.
    std::vector<std::string> Lines();
    // Ends the host the clean way and waits for it to exit.
    void Stop();
    // Ends the host at once, as a crash would: no clean-up of its own.
    void Kill();

    DWORD window() const { return window_; }

private:
    void ReadReports();
    std::string WaitFor(const std::function<bool(const std::string &)> &match, DWORD timeoutMs);

    ChildProcess child_;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
    size_t taken_ = 0;
    bool ended_ = false;
    DWORD window_ = 0;
};

#endif

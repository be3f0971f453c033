'use strict';
// Waiting for a synchronous speech's completion event without holding a
// thread: the event is tested with a zero time-out on a timer of the event
// loop. A wait on a thread of libuv's pool would hold that thread for the
// whole speech, and four speeches (the pool's default size) would stall
// every fs, dns, crypto and zlib callback of the process meanwhile.

const WaitObject0 = 0;
const WaitTimeout = 0x102;
// Each test is one kernel call; a speech lasts seconds, so a completion seen
// up to one period late costs nothing a listener notices.
const PollMs = 10;

// Resolves once `event` is set, or rejects after `timeoutMs`. The event is
// closed once set; on a time-out or a failed test it is left open, since
// the library may still set it.
function waitForEvent(kernel, event, timeoutMs) {
    const deadline = performance.now() + timeoutMs;
    return new Promise((resolve, reject) => {
        let timer;
        const test = () => {
            const status = kernel.WaitForSingleObject(event, 0);
            if (status === WaitObject0) {
                kernel.CloseHandle(event);
                resolve();
            } else if (status !== WaitTimeout) {
                reject(new Error(`testing the completion event failed (${status})`));
            } else if (performance.now() >= deadline) {
                reject(new Error(`the completion event was not set within ${timeoutMs} ms`));
            } else {
                return false;
            }
            clearInterval(timer);
            return true;
        };
        if (!test()) timer = setInterval(test, PollMs);
    });
}

module.exports = { waitForEvent, PollMs };

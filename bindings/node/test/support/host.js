'use strict';
// Drives the stand-in host (lmrhost.exe --json) for the tests: starts it with
// its scenario, reads its reports, changes the scenario through its standard
// input and ends it. Every wait is bounded.

const { spawn } = require('node:child_process');
const path = require('node:path');

const hostPath = () => {
    if (!process.env.LMRMANIP_HOST) throw new Error('LMRMANIP_HOST must name lmrhost.exe');
    return process.env.LMRMANIP_HOST;
};

// The first window in a fresh prefix can take several seconds.
const StartTimeoutMs = 30000;
const ReportTimeoutMs = 10000;

const running = new Set();
process.on('exit', () => {
    for (const child of running) child.kill();
});

class Host {
    constructor(child) {
        this.child = child;
        this.reports = [];
        this.waiters = [];
        this.exited = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
        // Neither the host nor its pipes keep node running: a process that
        // inherits the pipes (Wine's desktop process, when the host made the
        // prefix's first window) may hold them open long after the host has
        // gone. Every wait of this class runs a timer of its own instead, and
        // a host still running when node ends is ended with it, so that it
        // never holds the prefix for the next suite.
        child.unref();
        for (const stream of [child.stdin, child.stdout, child.stderr]) stream.unref();
        running.add(child);
        child.on('exit', () => running.delete(child));
        let partial = '';
        child.stdout.setEncoding('utf8');
        child.stdout.on('data', (data) => {
            const lines = (partial + data).split('\n');
            partial = lines.pop();
            for (const line of lines) if (line.trim()) this.arrived(JSON.parse(line));
        });
        child.stderr.setEncoding('utf8');
        child.stderr.on('data', (data) => process.stderr.write(`lmrhost: ${data}`));
    }

    static async start(lines = []) {
        const child = spawn(hostPath(), ['--json', ...lines.flatMap((line) => ['-e', line])]);
        const host = new Host(child);
        const started = host.next('started', StartTimeoutMs);
        const code = await Promise.race([started.then(() => null), host.exited]);
        if (code !== null) throw new Error(`lmrhost.exe exited with code ${code} before it started`);
        return host;
    }

    arrived(report) {
        this.reports.push(report);
        for (const waiter of [...this.waiters]) waiter();
    }

    // Takes (removes) the first report matching `event` (a name or a
    // predicate), waiting for it at most timeoutMs.
    next(event, timeoutMs = ReportTimeoutMs) {
        const matches = typeof event === 'function' ? event : (r) => r.event === event;
        return new Promise((resolve, reject) => {
            const look = () => {
                const index = this.reports.findIndex(matches);
                if (index < 0) return false;
                const [report] = this.reports.splice(index, 1);
                done();
                resolve(report);
                return true;
            };
            const timer = setTimeout(() => {
                done();
                reject(new Error(`no ${typeof event === 'string' ? event : 'matching'} report within ${timeoutMs} ms; ` +
                                 `reports: ${JSON.stringify(this.reports)}`));
            }, timeoutMs);
            const done = () => {
                clearTimeout(timer);
                this.waiters = this.waiters.filter((w) => w !== look);
            };
            if (!look()) this.waiters.push(look);
        });
    }

    // The reports of `event` that have come so far, taken.
    take(event) {
        const taken = this.reports.filter((r) => r.event === event);
        this.reports = this.reports.filter((r) => r.event !== event);
        return taken;
    }

    forget() {
        this.reports = [];
    }

    // Applies script lines one by one, each confirmed by the host.
    async apply(...lines) {
        for (const line of lines) {
            this.child.stdin.write(`${line}\n`);
            const answer = await this.next((r) => (r.event === 'applied' && r.line === line) || r.event === 'error');
            if (answer.event === 'error') throw new Error(`lmrhost refused '${line}': ${answer.message}`);
        }
    }

    async quit() {
        if (this.child.exitCode !== null) return this.child.exitCode;
        this.child.stdin.write('quit\n');
        const timer = setTimeout(() => this.child.kill(), ReportTimeoutMs);
        const code = await this.exited;
        clearTimeout(timer);
        return code;
    }
}

// Leaves a host failure's code (5) in the library's last error, as an
// earlier call of an application would, for a later call to be judged
// without it. The host must be running; it keeps a rule for status 99.
async function leaveStaleCode(host, lmr) {
    await host.apply('reply get-status 99 status=0x8000');
    try {
        lmr.getStatus(99);
    } catch (err) {
        if (!(err instanceof lmr.ReplyError)) throw err;
    }
    if (lmr.lastError() !== lmr.ErrorCode.ReplyError) throw new Error(`last error ${lmr.lastError()}, not 5`);
    host.take('command');
}

// Holds the library's transaction lock as another client would: lmrclient
// (beside the host) asks for a reading, which the host answers at once but
// signals `ms` later, so that the client keeps the lock until then. Resolves
// once the host has the request; `ended` gives the client's exit code. The
// caller sets the reading mode back.
async function holdTransaction(host, ms = 1500) {
    await host.apply(`reading-mode late=${ms}`);
    const client = spawn(path.join(path.dirname(hostPath()), 'lmrclient.exe'), ['reading', '65'], { stdio: 'ignore' });
    const ended = new Promise((resolve, reject) => {
        client.on('exit', resolve);
        client.on('error', reject);
    });
    await host.next((r) => r.event === 'reading' && r.mode === 'late');
    return { ended };
}

module.exports = { Host, leaveStaleCode, holdTransaction };

#!/usr/bin/env node
'use strict';
// A poor link between the console and the stand-in, for tests and the soak run:
//   node tests/support/flaky_link.js --target PORT --settings FILE [--seed N]
//        [--latency MS] [--jitter MS] [--flaps PER_MINUTE] [--stall-min MS] [--stall-max MS]
// Every chunk is held latency ± jitter ms (in order per direction). A flap either
// resets every connection (TCP reset both ways, what was held dropped) or stalls
// all traffic for a while; with --flaps they come on a seeded schedule.
// Prints "listening <port> <control port>". The control port takes GET requests:
//   /reset               every connection reset now
//   /down?ms=N           every connection reset, and new ones reset as they come, for N ms
//   /stall?ms=N          nothing moves for N ms, closes neither ("ms=0" ends a stall)
//   /link?latency=&jitter=&flaps=   changes the figures
//   /cut-request?operation=PATH     the next request of that operation is reset before it goes on
//   /cut-answer?operation=PATH      the next one goes on; its answer is reset before it comes back
//   /stats               {"connections", "resets", "stalls", "flaps": [{"at", "kind", "ms"}], "cut": [...],
//                         "sent": {operation or upload path: how many the console sent},
//                         "texts": [{"at", "operation", "data"}] the requests that carried a text, as sent,
//                         "dropped": [{"at", "operation", "data"}] requests a reset dropped on their way,
//                         "open": connections, "plain": of those not upgraded to a websocket,
//                         "closing": of those one side closed, its close held,
//                         "held": chunks held, "heldRequests"/"heldAnswers": the operations whose request/answer is held}
// The stand-in's envelope is opened with the settings file to tell operations apart.
// Ends when its stdin closes.
const net = require('net');
const http = require('http');
const { readSettings } = require('../../devserver/lib/settings');
const { openEnvelope } = require('../../devserver/lib/envelope');

function option(name, fallback) {
  const i = process.argv.indexOf(`--${name}`);
  return i >= 0 ? process.argv[i + 1] : fallback;
}

const target = Number(option('target'));
const settings = readSettings(option('settings'));
let latency = Number(option('latency', '0'));
let jitter = Number(option('jitter', '0'));
let flapsPerMinute = Number(option('flaps', '0'));
const stallMin = Number(option('stall-min', '2000'));
const stallMax = Number(option('stall-max', '8000'));

// Seeded, so that a run can be told again.
let seed = Number(option('seed', '1')) >>> 0;
function random() {
  seed = (seed + 0x6d2b79f5) >>> 0;
  let t = seed;
  t = Math.imul(t ^ (t >>> 15), t | 1);
  t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
  return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
}

const envelopePath = '/' + settings.path.replace(/^\/+/, '');
const links = new Set();
let stalledUntil = 0;
let downUntil = 0;
let stallTimer = null;
const stats = { connections: 0, resets: 0, stalls: 0, flaps: [], cut: [], sent: {}, texts: [], dropped: [] };
const cutRequest = new Set();
const cutAnswer = new Set();

function delay() {
  return Math.max(0, latency + (jitter ? (random() * 2 - 1) * jitter : 0));
}

// One direction of one connection: chunks go out in order, each no sooner
// than its own delay and never during a stall.
class Lane {
  constructor(link, to) {
    this.link = link;
    this.to = to;
    this.queue = [];
    this.timer = null;
    this.lastDue = 0;
  }
  // `operation`: the request, or the answer, this chunk starts.
  push(chunk, operation = null, data = null) {
    const due = Math.max(Date.now() + delay(), this.lastDue);
    this.lastDue = due;
    this.queue.push({ chunk, due, operation, data });
    this.pump();
  }
  // Its wait is worked out again: a stall may have ended before the time it waits for.
  wake() {
    if (this.timer) clearTimeout(this.timer);
    this.timer = null;
    this.pump();
  }
  held() { return this.queue.filter((e) => e.operation).map((e) => e.operation); }
  pump() {
    if (this.timer || this.link.closed) return;
    const now = Date.now();
    while (this.queue.length) {
      const wait = Math.max(this.queue[0].due, stalledUntil) - now;
      if (wait > 0) {
        this.timer = setTimeout(() => { this.timer = null; this.pump(); }, wait);
        return;
      }
      const { chunk } = this.queue.shift();
      if (!this.to.destroyed) this.to.write(chunk);
    }
  }
  drop() {
    if (this.timer) clearTimeout(this.timer);
    this.timer = null;
    this.queue = [];
  }
}

// Reads requests off the console's side of a plain HTTP connection, whole,
// so that a rule can stop one before any byte of it goes on.
class RequestReader {
  constructor() { this.buffer = Buffer.alloc(0); this.upgraded = false; }
  // Whole requests (and, once upgraded, raw bytes) in order: [{bytes, operation, whole}]
  take(chunk) {
    if (this.upgraded) return [{ bytes: chunk, operation: null, whole: false }];
    this.buffer = Buffer.concat([this.buffer, chunk]);
    const out = [];
    for (;;) {
      const end = this.buffer.indexOf('\r\n\r\n');
      if (end < 0) break;
      const head = this.buffer.subarray(0, end).toString('latin1');
      if (/^upgrade:\s*websocket/im.test(head)) {
        this.upgraded = true;
        out.push({ bytes: this.buffer, operation: null, whole: true });
        this.buffer = Buffer.alloc(0);
        break;
      }
      const length = Number((/^content-length:\s*(\d+)/im.exec(head) || [])[1] || 0);
      if (this.buffer.length < end + 4 + length) break;
      const bytes = this.buffer.subarray(0, end + 4 + length);
      this.buffer = this.buffer.subarray(end + 4 + length);
      out.push({ bytes, ...requestOf(head, bytes.subarray(end + 4)), whole: true });
    }
    return out;
  }
}

// An envelope's operation and the text it carries (a message's "data"), or
// any other post (an upload) by its path.
function requestOf(head, body) {
  const line = head.split('\r\n')[0].split(' ');
  if (line[0] !== 'POST') return { operation: null, data: null };
  const path = decodeURIComponent(line[1] || '').replace(/\/{2,}/g, '/');
  if (path !== envelopePath) return { operation: path.replace(/^\/+/, '').split('?')[0], data: null };
  try {
    const opened = openEnvelope(settings, body);
    const data = opened.payload && typeof opened.payload.data === 'string' ? opened.payload.data : null;
    return { operation: opened.path, data };
  } catch {
    return { operation: null, data: null };
  }
}

class Link {
  constructor(client) {
    this.closed = false;
    this.client = client;
    this.server = net.connect(target, '127.0.0.1');
    this.up = new Lane(this, this.server);
    this.down = new Lane(this, this.client);
    this.reader = new RequestReader();
    this.closing = false;       // one side closed; the other is told once the link lets it
    this.cutNextAnswer = null;  // the operation whose answer is reset when it comes
    this.waitingAnswers = [];   // operations sent, oldest first, on this connection
    for (const s of [client, this.server]) {
      s.setNoDelay(true);
      s.on('error', () => this.reset());
      s.on('close', () => this.end());
    }
    client.on('data', (chunk) => {
      for (const request of this.reader.take(chunk)) {
        if (request.operation) stats.sent[request.operation] = (stats.sent[request.operation] || 0) + 1;
        if (request.data !== null) stats.texts.push({ at: Date.now(), operation: request.operation, data: request.data });
        if (request.operation && cutRequest.delete(request.operation)) {
          stats.cut.push({ at: Date.now(), kind: 'request', operation: request.operation, data: request.data });
          this.reset();
          return;
        }
        if (request.whole) this.waitingAnswers.push(request.operation || '');
        this.up.push(request.bytes, request.operation, request.data);
      }
    });
    this.server.on('data', (chunk) => {
      // One request at a time per connection: an answer starts a chunk.
      const starts = chunk.toString('latin1', 0, 9) === 'HTTP/1.1 ';
      const operation = starts ? this.waitingAnswers.shift() : null;
      if (operation && cutAnswer.delete(operation)) {
        stats.cut.push({ at: Date.now(), kind: 'answer', operation });
        this.reset();
        return;
      }
      this.down.push(chunk, operation);
    });
    links.add(this);
    stats.connections += 1;
  }
  reset() {
    if (this.closed) return;
    this.closed = true;
    // Requests still on their way never reach the server.
    for (const e of this.up.queue) {
      if (e.operation) stats.dropped.push({ at: Date.now(), operation: e.operation, data: e.data });
    }
    this.up.drop();
    this.down.drop();
    for (const s of [this.client, this.server]) {
      if (!s.destroyed) s.resetAndDestroy();
    }
    links.delete(this);
  }
  end() {
    // A side that closed on its own closes the other once what was held went
    // out, and not during a stall: a server's close of an idle connection is
    // held as its data would be, and a request may cross it.
    if (this.closed || this.closing) return;
    this.closing = true;
    const finish = () => {
      if (this.up.queue.length || this.down.queue.length || Date.now() < stalledUntil) {
        setTimeout(finish, 20);
        return;
      }
      this.closed = true;
      for (const s of [this.client, this.server]) if (!s.destroyed) s.end();
      links.delete(this);
    };
    finish();
  }
}

function resetAll(reason) {
  stats.resets += 1;
  stats.flaps.push({ at: Date.now(), kind: 'reset', reason });
  for (const link of [...links]) link.reset();
}

function stall(ms, reason) {
  stalledUntil = ms > 0 ? Date.now() + ms : 0;
  if (ms > 0) {
    stats.stalls += 1;
    stats.flaps.push({ at: Date.now(), kind: 'stall', ms, reason });
  }
  if (stallTimer) clearTimeout(stallTimer);
  stallTimer = setTimeout(() => { stallTimer = null; for (const l of links) { l.up.wake(); l.down.wake(); } },
                          Math.max(0, ms));
}

// About `flapsPerMinute` flaps a minute, at seeded times, half of them resets.
let scheduleTimer = null;
function schedule() {
  if (scheduleTimer) clearTimeout(scheduleTimer);
  scheduleTimer = null;
  if (!(flapsPerMinute > 0)) return;
  const mean = 60000 / flapsPerMinute;
  const wait = mean * (0.5 + random());
  scheduleTimer = setTimeout(() => {
    if (random() < 0.5) resetAll('scheduled');
    else stall(stallMin + random() * (stallMax - stallMin), 'scheduled');
    schedule();
  }, wait);
}

const proxy = net.createServer((client) => {
  if (Date.now() < downUntil) { client.on('error', () => {}); client.resetAndDestroy(); return; }
  new Link(client);  // eslint-disable-line no-new
});
const control = http.createServer((req, res) => {
  const url = new URL(req.url, 'http://link');
  const reply = (body) => {
    const bytes = Buffer.from(JSON.stringify(body));
    res.writeHead(200, { 'Content-Type': 'application/json', 'Content-Length': bytes.length });
    res.end(bytes);
  };
  const q = (k) => url.searchParams.get(k);
  switch (url.pathname) {
    case '/reset': resetAll('asked'); return reply({ ok: true });
    case '/down': downUntil = Date.now() + Number(q('ms') || 0); resetAll('down'); return reply({ ok: true });
    case '/stall': stall(Number(q('ms') || 0), 'asked'); return reply({ ok: true });
    case '/link':
      if (q('latency') !== null) latency = Number(q('latency'));
      if (q('jitter') !== null) jitter = Number(q('jitter'));
      if (q('flaps') !== null) { flapsPerMinute = Number(q('flaps')); schedule(); }
      return reply({ ok: true });
    case '/cut-request': cutRequest.add(q('operation')); return reply({ ok: true });
    case '/cut-answer': cutAnswer.add(q('operation')); return reply({ ok: true });
    case '/stats': {
      let held = 0;
      let closing = 0;
      let plain = 0;
      const heldRequests = [];
      const heldAnswers = [];
      for (const l of links) {
        held += l.up.queue.length + l.down.queue.length;
        closing += l.closing;
        plain += !l.reader.upgraded;
        heldRequests.push(...l.up.held());
        heldAnswers.push(...l.down.held());
      }
      return reply({ ...stats, open: links.size, plain, closing, held, heldRequests, heldAnswers,
                     stalled: stalledUntil > Date.now(), down: downUntil > Date.now() });
    }
    default: res.writeHead(404); res.end(); return undefined;
  }
});

process.stdin.on('end', () => process.exit(0));
process.stdin.resume();
proxy.listen(0, '127.0.0.1', () => {
  control.listen(0, '127.0.0.1', () => {
    console.log(`listening ${proxy.address().port} ${control.address().port}`);
    schedule();
  });
});

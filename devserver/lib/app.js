'use strict';
// The stand-in for the hosted service: one HTTP server that opens the console's
// envelopes, answers its operations from an in-memory state and serves uploads
// and per-widget documents. The real-time socket attaches to the same server.
const fs = require('fs');
const http = require('http');
const path = require('path');
const { openEnvelope, EnvelopeError } = require('./envelope');
const { parseMultipart } = require('./multipart');
const { createBindings } = require('./bindings');
const { createPublisher } = require('./realtime');
const { createStateFile } = require('./persist');

const OPS_DIR = path.join(__dirname, '..', 'ops');

// Operations that only read: their replies need no write of the state file,
// which with a large state costs more than the reply.
const READ_ONLY = new Set([
  'conv/get.php', 'vi/get-vi.php', 'vi/get-vi-statics.php', 'vi/get-vi-rate.php', 'vi/visits.php',
  'chat/receive.php', 'chat/op-chat-click.php', 'op/get-op.php', 'op/get-di.php', 'wi/get.php', 'wi/get-di.php',
  'quick-reply/get.php', 'analytics/wi.php', 'analytics/op.php', 'util/ip-information.php',
  'invoice/get-remaining.php', 'invoice/get-ai-remaining.php', 'invoice/get-invoices.php',
]);
const READ_ONLY_CONTROLS = new Set(['received', 'served', 'state', 'broadcasts', 'sockets', 'bindings']);
// Kept for benchmarks: the service's own share of a request's time.
const SERVED_LIMIT = 20000;

function epochMs() { return performance.timeOrigin + performance.now(); }

function ok(data) { return { status_message: 'Ok', data }; }
function refused(message = 'No') { return { status_message: message, data: null }; }

// What a gateway that lost its upstream mid-reply leaves behind.
const kBadGatewayPage = '<html>\r\n<head><title>502 Bad Gateway</title></head>\r\n<body>\r\n'
  + '<center><h1>502 Bad Gateway</h1></center>\r\n<hr><center>nginx</center>\r\n</body>\r\n</html>\r\n';

// The reply's text with a NUL and that page after the eighth element of its "data" list.
function cutByPage(reply) {
  const { data, ...rest } = reply;
  const elements = data.map((e) => JSON.stringify(e));
  const list = [elements.slice(0, 8).join(',') + '\u0000' + kBadGatewayPage, ...elements.slice(8)].join(',');
  return JSON.stringify({ ...rest, data: [] }).replace('"data":[]', () => `"data":[${list}]`);
}

class Routes {
  constructor() {
    this.post = new Map();     // enveloped post: path -> (payload, ctx)
    this.get = new Map();      // enveloped get: path -> (query, ctx)
    this.upload = new Map();   // multipart: path -> ({fields, files}, ctx, req)
    this.plain = new Map();    // "GET path" or "POST path" without envelope -> (req, body, ctx)
    this.control = new Map();  // test control below /__stand-in/: name -> (req, body, ctx, url)
  }
}

function loadOperations(routes) {
  if (!fs.existsSync(OPS_DIR)) return;
  for (const file of fs.readdirSync(OPS_DIR).sort()) {
    if (file.endsWith('.js')) require(path.join(OPS_DIR, file)).register(routes);
  }
}

function createStandIn({ settings, data, storageDir, testControl = false, stateFile = null }) {
  const routes = new Routes();
  loadOperations(routes);
  require('./scripted_visitor').registerControls(routes);
  const seed = JSON.stringify(data);
  const file = stateFile ? createStateFile(stateFile) : null;
  const ctx = {
    state: JSON.parse(seed),
    settings,
    storageDir,
    ok,
    refused,
    received: [],
    served: [],          // per request: its path, when it came (ms since the epoch) and ms spent answering it
    faults: new Map(),   // operation path -> "refuse" | "refuse-once" | "refuse-N" | "malformed" | "drop" | "error" | "missing" (404)
    // "page-in-list": the answer's "data" list with a NUL and a gateway's error page after its eighth element.
    // "hold": answers kept back until the path's fault changes, then given under the new one.
    held: new Map(),     // operation path -> answers waiting
    bindings: createBindings(),
    broadcasts: [],      // every published record with its rooms, in order
    sockets: () => [],   // the connected sockets, once the socket server is attached
    reading: false,      // the request being answered changes nothing
    // Called after every change; keeps the state file current.
    changed() {
      if (!file || ctx.reading) return;
      file.write({ state: ctx.state, bindings: ctx.bindings.toJSON(), recordTime: ctx.publisher.lastTime });
    },
    // Files written by the service (uploads, documents): always inside storageDir.
    storagePath(name) {
      const clean = path.normalize(name).replace(/^([/\\])+/, '');
      const full = path.join(storageDir, clean);
      if (!full.startsWith(path.resolve(storageDir) + path.sep)) throw new Error('path outside storage');
      return full;
    },
  };
  ctx.publisher = createPublisher(ctx);
  ctx.publish = ctx.publisher.publish;
  fs.mkdirSync(storageDir, { recursive: true });
  const saved = file && file.read();
  if (saved) {
    ctx.state = saved.state;
    ctx.bindings.load(saved.bindings);
    ctx.publisher.lastTime = saved.recordTime;
  }

  const envelopePath = '/' + settings.path.replace(/^\/+/, '');

  function send(res, status, body, type = 'application/json; charset=utf-8') {
    // What the reply acknowledges is on disk before the reply leaves.
    ctx.changed();
    const bytes = Buffer.isBuffer(body) ? body : Buffer.from(typeof body === 'string' ? body : JSON.stringify(body));
    res.writeHead(status, { 'Content-Type': type, 'Content-Length': bytes.length });
    res.end(bytes);
  }

  // Faults a test asked for, by operation path.
  function answer(res, opPath, produce, request = null) {
    const fault = ctx.faults.get(opPath);
    if (fault === 'hold') {
      if (!ctx.held.has(opPath)) ctx.held.set(opPath, []);
      ctx.held.get(opPath).push(() => answer(res, opPath, produce, request));
      return;
    }
    if (fault === 'drop') { res.socket.destroy(); return; }
    if (fault === 'malformed') { send(res, 200, '{"status_message": "Ok", "data": '); return; }
    if (fault === 'refuse') { send(res, 200, refused()); return; }
    const counted = /^refuse-(once|\d+)$/.exec(fault || '');
    if (counted) {
      // The next N requests are refused; the path then answers as usual.
      const left = (counted[1] === 'once' ? 1 : Number(counted[1])) - 1;
      if (left > 0) ctx.faults.set(opPath, `refuse-${left}`); else ctx.faults.delete(opPath);
      send(res, 200, refused());
      return;
    }
    if (fault === 'error') { send(res, 500, { error: 'fault' }); return; }
    if (fault === 'missing') { send(res, 404, 'Not Found', 'text/plain; charset=utf-8'); return; }
    if (ctx.bindings.refuses(ctx.state, opPath, request)) { send(res, 200, refused('Not signed in as this operator')); return; }
    const reply = produce();
    if (fault === 'page-in-list' && reply && Array.isArray(reply.data)) { send(res, 200, cutByPage(reply)); return; }
    if (reply && reply.raw !== undefined) send(res, reply.status || 200, reply.raw, reply.type);
    else send(res, 200, reply);
  }

  function releaseHeld(opPath) {
    const waiting = ctx.held.get(opPath) || [];
    ctx.held.delete(opPath);
    for (const give of waiting) give();
  }

  function control(req, res, url, body) {
    if (url.pathname === '/__stand-in/received') return send(res, 200, ctx.received);
    if (url.pathname === '/__stand-in/served') return send(res, 200, ctx.served);
    if (url.pathname === '/__stand-in/state') return send(res, 200, ctx.state);
    if (url.pathname === '/__stand-in/reset') {
      ctx.state = JSON.parse(seed);
      ctx.received = [];
      ctx.served = [];
      ctx.faults.clear();
      for (const op of [...ctx.held.keys()]) releaseHeld(op);
      ctx.bindings.clear();
      ctx.broadcasts = [];
      if (ctx.resetSockets) ctx.resetSockets();
      return send(res, 200, { ok: true });
    }
    if (url.pathname === '/__stand-in/broadcasts') return send(res, 200, ctx.broadcasts);
    if (url.pathname === '/__stand-in/sockets') return send(res, 200, ctx.sockets());
    if (url.pathname === '/__stand-in/bindings') return send(res, 200, ctx.bindings.toJSON());
    const extra = routes.control.get(url.pathname.slice('/__stand-in/'.length));
    if (extra) {
      let reply;
      try {
        reply = extra(req, body, ctx, url);
      } catch (e) {
        return send(res, 400, { error: e.message });
      }
      return send(res, 200, reply);
    }
    if (url.pathname === '/__stand-in/fault') {
      const op = url.searchParams.get('operation');
      const kind = url.searchParams.get('kind');
      if (kind) ctx.faults.set(op, kind); else ctx.faults.delete(op);
      if (kind !== 'hold') releaseHeld(op);
      if (ctx.faultChanged) ctx.faultChanged(op, kind);
      return send(res, 200, { ok: true });
    }
    if (url.pathname === '/__stand-in/socket-timing' && ctx.setSocketTiming) {
      ctx.setSocketTiming(Number(url.searchParams.get('interval')), Number(url.searchParams.get('timeout')));
      return send(res, 200, { ok: true });
    }
    if (url.pathname === '/__stand-in/state-patch' && req.method === 'POST') {
      Object.assign(ctx.state, JSON.parse(body.toString('utf8')));
      return send(res, 200, { ok: true });
    }
    return send(res, 404, { error: 'unknown control' });
  }

  function handle(req, res, body) {
    const url = new URL(req.url, 'http://stand-in');
    const pathname = decodeURIComponent(url.pathname).replace(/\/{2,}/g, '/');
    const controlName = pathname.startsWith('/__stand-in/') ? pathname.slice('/__stand-in/'.length) : null;
    ctx.reading = READ_ONLY_CONTROLS.has(controlName);
    if (testControl && pathname.startsWith('/__stand-in/')) return control(req, res, url, body);

    if (req.method === 'POST' && pathname === envelopePath) {
      let env;
      try {
        env = openEnvelope(settings, body);
      } catch (e) {
        if (e instanceof EnvelopeError) return send(res, 400, { error: e.message });
        throw e;
      }
      const table = env.mode === '1' ? routes.post : routes.get;
      const handler = table.get(env.path);
      ctx.received.push({ kind: 'envelope', operation: env.operation, path: env.path, mode: env.mode,
                          time: env.time, payload: env.payload, query: env.query });
      if (!handler) return send(res, 404, { error: `unknown operation ${env.path}` });
      const request = env.mode === '1' ? env.payload : env.query;
      ctx.reading = READ_ONLY.has(env.path);
      return answer(res, env.path, () => handler(request, ctx), request);
    }

    const rel = pathname.replace(/^\//, '');
    if (req.method === 'POST' && routes.upload.has(rel)) {
      let form;
      try {
        form = parseMultipart(body, req.headers['content-type']);
      } catch (e) {
        return send(res, 400, { error: e.message });
      }
      ctx.received.push({ kind: 'upload', path: rel, fields: form.fields, order: form.order,
                          files: Object.fromEntries(Object.entries(form.files).map(([k, f]) =>
                            [k, { filename: f.filename, type: f.type, size: f.content.length }])) });
      return answer(res, rel, () => routes.upload.get(rel)(form, ctx, req), form.fields);
    }

    const plain = routes.plain.get(`${req.method} ${rel}`);
    if (plain) {
      ctx.received.push({ kind: 'plain', method: req.method, path: rel, query: Object.fromEntries(url.searchParams),
                          type: req.headers['content-type'] ?? null,
                          body: body.length ? body.toString('utf8') : null });
      return answer(res, rel, () => plain(req, body, ctx, url));
    }

    // Stored files: uploads and per-widget documents; reading one changes nothing.
    if (req.method === 'GET') {
      ctx.reading = true;
      let file;
      try {
        file = ctx.storagePath(rel);
      } catch {
        return send(res, 404, { error: 'not found' });
      }
      if (fs.existsSync(file) && fs.statSync(file).isFile()) {
        const type = file.endsWith('.json') ? 'application/json; charset=utf-8' : 'application/octet-stream';
        return send(res, 200, fs.readFileSync(file), type);
      }
    }
    return send(res, 404, { error: 'not found' });
  }

  const server = http.createServer((req, res) => {
    const chunks = [];
    const came = epochMs();
    req.on('data', (c) => chunks.push(c));
    req.on('end', () => {
      ctx.publisher.hold();
      const received = ctx.received.length;
      try {
        handle(req, res, Buffer.concat(chunks));
        if (!req.url.startsWith('/__stand-in/')) {
          const entry = ctx.received.length > received ? ctx.received[ctx.received.length - 1] : null;
          ctx.served.push({ path: entry ? entry.path : req.url, came, ms: epochMs() - came });
          if (ctx.served.length > SERVED_LIMIT) ctx.served.splice(0, ctx.served.length - SERVED_LIMIT);
        }
      } catch (e) {
        console.error(`stand-in: ${req.method} ${req.url}: ${e.stack || e}`);
        if (!res.headersSent) send(res, 500, { error: 'stand-in failure' });
      } finally {
        ctx.reading = false;
        ctx.publisher.release();
      }
    });
  });
  return { server, ctx, routes };
}

module.exports = { createStandIn, ok, refused };

'use strict';
// The real-time side of the stand-in: records the service publishes to rooms,
// and the socket.io server on the web side's own HTTP server that delivers
// them. A record goes out as the event "message" whose one argument is the
// JSON text {"data": record}.
const { Server } = require('socket.io');
const { encipher } = require('./envelope');

// The last records published, for tests; older ones fall off.
const LOG_LIMIT = 20000;

// Record times are integers that only grow, also across a restart (the
// persisted time is handed in): consoles drop a record not newer than the last.
function createPublisher(ctx) {
  let lastTime = 0;
  const listeners = [];
  // While a request is handled, records wait until its changes are on disk:
  // no console hears of a change that a restart could lose.
  let holding = 0;
  let held = [];

  function deliver(entries) {
    if (!entries.length) return;
    ctx.changed();
    for (const entry of entries) for (const listener of listeners) listener(entry);
  }

  function nextTime() {
    lastTime = Math.max(Date.now(), lastTime + 1);
    return lastTime;
  }

  // A record of `type` to `rooms`. `data` is a text (or an object, written as
  // its JSON text); ciphered unless `plain`, which marks it "node": "true".
  // `receivers` defaults to the rooms; `except` is a socket id left out.
  function publish({ rooms, type, data, from, receivers, plain = false, except = null, extra = null }) {
    const text = typeof data === 'string' ? data : JSON.stringify(data);
    const record = {
      ...(extra || {}),
      time: nextTime(),
      type,
      data: plain ? text : encipher(ctx.settings, text),
      receivers: JSON.stringify(receivers ?? rooms),
      from: String(from ?? ''),
    };
    if (plain) record.node = 'true';
    const entry = { rooms: [...rooms], record, except };
    ctx.broadcasts.push(entry);
    if (ctx.broadcasts.length > LOG_LIMIT) ctx.broadcasts.splice(0, ctx.broadcasts.length - LOG_LIMIT);
    if (holding) held.push(entry); else deliver([entry]);
    return record;
  }

  return {
    publish,
    hold() { holding += 1; },
    release() {
      holding = Math.max(0, holding - 1);
      if (holding) return;
      const entries = held;
      held = [];
      deliver(entries);
    },
    onPublish(listener) { listeners.push(listener); },
    get lastTime() { return lastTime; },
    set lastTime(t) { if (Number.isInteger(t) && t > lastTime) lastTime = t; },
  };
}

function textList(value) {
  return Array.isArray(value) && value.every((r) => typeof r === 'string') ? value : null;
}

// The socket.io server: "join" {"rooms"} adds rooms, "share" {"rooms", "data"}
// passes an operator's presence to the others in those rooms.
function attach(server, ctx) {
  const io = new Server(server, { transports: ['websocket'], serveClient: false });
  // Under a test: the fault "socket.io" "refuse" drops every connection and
  // refuses new ones until it is cleared; the ping timing applies to the
  // connections made after it is set.
  const defaultTiming = { pingInterval: io.engine.opts.pingInterval, pingTimeout: io.engine.opts.pingTimeout };
  io.use((socket, next) => (ctx.faults.get('socket.io') === 'refuse' ? next(new Error('refused')) : next()));
  ctx.faultChanged = (op, kind) => {
    if (op !== 'socket.io' || kind !== 'refuse') return;
    for (const s of io.of('/').sockets.values()) s.conn.close();
  };
  ctx.setSocketTiming = (interval, timeout) => {
    if (Number.isInteger(interval) && interval > 0) io.engine.opts.pingInterval = interval;
    if (Number.isInteger(timeout) && timeout > 0) io.engine.opts.pingTimeout = timeout;
  };
  ctx.resetSockets = () => Object.assign(io.engine.opts, defaultTiming);
  ctx.sockets = () => [...io.of('/').sockets.values()].map((s) => ({
    id: s.id,
    rooms: [...s.rooms].filter((r) => r !== s.id),
    joins: s.data.joins || [],
    joinedAt: s.data.joinedAt || [],  // ms since the epoch, one per join
  }));

  ctx.publisher.onPublish(({ rooms, record, except }) => {
    if (!rooms.length) return;
    const text = JSON.stringify({ data: record });
    const target = except ? io.to(rooms).except(except) : io.to(rooms);
    target.emit('message', text);
  });

  io.on('connection', (socket) => {
    socket.data.joins = [];
    socket.data.joinedAt = [];
    socket.on('join', (payload) => {
      const rooms = textList(payload && payload.rooms);
      if (!rooms) return;
      socket.data.joins.push(rooms);
      socket.data.joinedAt.push(performance.timeOrigin + performance.now());
      socket.join(rooms);
    });

    socket.on('share', (payload) => {
      const rooms = textList(payload && payload.rooms);
      const data = payload && payload.data;
      if (!rooms || !data || typeof data !== 'object' || typeof data.data !== 'string') return;
      // The console's own presence text travels as it came: it is not ciphered.
      const { channels, receivers, from } = data;
      ctx.publisher.publish({
        rooms, type: 'online', data: data.data, from,
        receivers: typeof receivers === 'string' ? safeList(receivers) ?? rooms : rooms,
        plain: true, except: socket.id, extra: Array.isArray(channels) ? { channels } : null,
      });
    });
  });
  return io;
}

function safeList(text) {
  try {
    const list = JSON.parse(text);
    return Array.isArray(list) ? list : null;
  } catch {
    return null;
  }
}

module.exports = { createPublisher, attach };

// What the operations publish when they accept a change.

// A stored message to its conversation's room: the widget's room for a
// visitor conversation, the channel for a chat of two operators.
function publishMessage(ctx, message, room, { plain = false } = {}) {
  return ctx.publish({ rooms: [room], type: 'message', data: message, from: message.from, plain });
}

// A changed conversation head to its widget's room, from the operator whose
// console asked for the change, else from the widget.
function publishVisitor(ctx, head, browser) {
  const widget = head['widget-au'];
  return ctx.publish({
    rooms: [widget], type: 'visitor_changed', data: head, from: ctx.bindings.operatorOf(browser) ?? widget,
  });
}

module.exports.publishMessage = publishMessage;
module.exports.publishVisitor = publishVisitor;

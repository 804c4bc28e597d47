'use strict';
// A visitor played by the stand-in, as his widget would act: he opens a
// conversation on a widget (his record and first message), tells the
// operators which page he is on and whether he types, and writes. Driven by
// test controls, or by a schedule for the demo.
const crypto = require('crypto');
const ws = require('./widget_state');
const { publishVisitor } = require('./realtime');
const { nowText, visitors: visitorsOf, findVisitor, record: headOf } = require('../ops/visitor');

class ControlError extends Error {}

// The fields of a visitor's record that a change may carry.
const CHANGEABLE = ['name', 'phone', 'mail', 'descr', 'tags', 'ip', 'os', 'browser'];

function bodyOf(body) {
  if (!body || !body.length) return {};
  const value = JSON.parse(body.toString('utf8'));
  if (!value || typeof value !== 'object' || Array.isArray(value)) throw new ControlError('body is not an object');
  return value;
}

function text(value, name, fallback) {
  if (value === undefined || value === null) {
    if (fallback !== undefined) return fallback;
    throw new ControlError(`${name} is missing`);
  }
  if (typeof value !== 'string') throw new ControlError(`${name} is not a text`);
  return value;
}

// The widget's first department waits for an operator.
function waitingText(widget) {
  const config = typeof widget.config === 'string' ? JSON.parse(widget.config || '{}') : widget.config || {};
  const first = (config.departements || [])[0];
  return JSON.stringify([`${first && first.code ? first.code : 'firstDefault'}:waiting`]);
}

// Sends as the widget does, through the service's own "chat/send.php".
function send(ctx, routes, v, { type = 'TEXT', data, plain = false }) {
  const handler = routes.post.get('chat/send.php');
  const reply = withPlainMessages(ctx, plain, () => handler({
    browser: `widget-${v.au}`, chone: v.au, chtwo: v['widget-au'], type, data, wiau: v['widget-au'], reply: '0',
    department: JSON.parse(v['active-op'] || '[]')[0]?.split(':')[0] ?? null, from: v.au, client: v['widget-au'],
    freceivers: 'null', mail: ['TEXT', 'VOICE', 'FILE'].includes(type) ? null : '',
  }, ctx));
  if (reply.status_message !== 'Ok') throw new ControlError(`refused: ${reply.status_message}`);
  return reply.data;
}

// Messages published meanwhile go out plain ("node": "true").
function withPlainMessages(ctx, plain, run) {
  if (!plain) return run();
  const original = ctx.publish;
  ctx.publish = (args) => original({ ...args, plain: args.type === 'message' ? true : args.plain });
  try {
    return run();
  } finally {
    ctx.publish = original;
  }
}

function openConversation(ctx, routes, { widget: widgetAu, name, page, title, text: first, plain }) {
  const widget = ws.findWidget(ctx.state, widgetAu);
  if (!widget) throw new ControlError('no such widget');
  const list = visitorsOf(ctx.state);
  const now = nowText(ctx.state);
  const v = {
    id: String(list.reduce((max, x) => Math.max(max, Number(x.id) || 0), 100) + 1),
    au: `vi${ws.code(8)}`,
    'widget-au': widget.au,
    name: name || null, phone: null, mail: null, descr: '', tags: '[]',
    ip: `10.0.${crypto.randomInt(256)}.${crypto.randomInt(1, 255)}`, os: 'Linux', browser: 'Firefox 128',
    'active-op': waitingText(widget),
    'last-message-ts': null, 'last-message': null, 'last-action': now,
    visits: [],
    rates: {},
  };
  list.push(v);
  publishVisitor(ctx, headOf(v), null);
  if (page) presence(ctx, v, { page, title: title || '', typing: false, typingVal: '' });
  const message = send(ctx, routes, v, { data: first || 'سلام', plain });
  return { au: v.au, widget: v['widget-au'], channel: message.channel, message };
}

// Presence goes to the widget's presence room; its first receiver is the
// widget, which the consoles use to fetch a visitor they do not hold yet.
function presence(ctx, v, { page, title, typing, typingVal }) {
  const widget = v['widget-au'];
  // A page he had not just been on is a visit.
  if (!Array.isArray(v.visits)) v.visits = [];
  if (page && v.visits.at(-1)?.page !== page) {
    v.visits.push({ id: String(crypto.randomInt(10000, 99999)), page, time: nowText(ctx.state) });
  }
  const data = JSON.stringify({
    name: 'widget', 'is-typing': !!typing, 'is-typing-val': typingVal || '', 'pg-url': page || '', 'pg-tit': title || '',
  });
  return ctx.publish({ rooms: [`${widget}onlineLi`], receivers: [widget], type: 'online', data, from: v.au, plain: true });
}

function visitorNamed(ctx, au) {
  const v = findVisitor(ctx.state, text(au, 'au'));
  if (!v) throw new ControlError('no such visitor');
  return v;
}

function registerControls(routes) {
  const post = (name, run) => routes.control.set(name, (req, body, ctx) => {
    if (req.method !== 'POST') throw new ControlError('POST only');
    return run(ctx, bodyOf(body));
  });

  // {"widget", "name"?, "page"?, "title"?, "text"?, "plain"?} -> {"au", "widget", "channel", "message"}
  post('visitor/open', (ctx, b) => openConversation(ctx, routes, {
    widget: text(b.widget, 'widget'), name: text(b.name, 'name', ''), page: text(b.page, 'page', ''),
    title: text(b.title, 'title', ''), text: text(b.text, 'text', 'سلام'), plain: b.plain === true,
  }));
  // {"au", "page", "title", "typing", "typingVal"?} -> the record sent
  post('visitor/presence', (ctx, b) => presence(ctx, visitorNamed(ctx, b.au), {
    page: text(b.page, 'page', ''), title: text(b.title, 'title', ''), typing: b.typing === true,
    typingVal: text(b.typingVal, 'typingVal', ''),
  }));
  // {"au", "text", "type"?, "plain"?} -> {"id", "time", "channel"}
  post('visitor/message', (ctx, b) => {
    const m = send(ctx, routes, visitorNamed(ctx, b.au), {
      type: text(b.type, 'type', 'TEXT'), data: text(b.text, 'text'), plain: b.plain === true,
    });
    return { id: m.id, time: m.time, channel: m.channel };
  });
  // {"au", "texts": [...], "plain"?} -> [{"id", "time", "channel"}]: a burst, published back to back
  post('visitor/messages', (ctx, b) => {
    const v = visitorNamed(ctx, b.au);
    if (!Array.isArray(b.texts)) throw new ControlError('texts is not a list');
    const texts = b.texts.map((t) => text(t, 'text'));
    return texts.map((data) => {
      const m = send(ctx, routes, v, { data, plain: b.plain === true });
      return { id: m.id, time: m.time, channel: m.channel };
    });
  });
  // {"au", "fields": {"name"?, "tags"?, ...}} -> the head sent: his record changes as the service
  // changes it (a form he filled in, an operator elsewhere) and goes out as "visitor_changed"
  post('visitor/change', (ctx, b) => {
    const v = visitorNamed(ctx, b.au);
    const fields = b.fields && typeof b.fields === 'object' && !Array.isArray(b.fields) ? b.fields : {};
    for (const [key, value] of Object.entries(fields)) {
      if (!CHANGEABLE.includes(key)) throw new ControlError(`${key} cannot be changed`);
      v[key] = value === null ? null : text(value, key);
    }
    ctx.changed();
    return publishVisitor(ctx, headOf(v), null);
  });
  // {"type"?: "toAllMessage", "rooms"?} -> the record sent; by default to every widget's room
  post('broadcast', (ctx, b) => {
    const type = text(b.type, 'type', 'toAllMessage');
    const rooms = Array.isArray(b.rooms) ? b.rooms.map((r) => text(r, 'room')) : ws.widgets(ctx.state).map((w) => w.au);
    return ctx.publish({ rooms, type, data: text(b.data, 'data', ''), from: 'service', plain: true });
  });
}

// The demo's visitors: each comes to a widget, looks at pages, types and
// writes a few messages some seconds apart, then leaves; then the next comes.
const CAST = [
  { widget: 'wishop0001', name: 'نگار کریمی', pages: [['https://books.example.test/', 'کتاب‌فروشی'],
    ['https://books.example.test/book/masnavi', 'مثنوی معنوی'], ['https://books.example.test/cart', 'سبد خرید']],
    lines: ['سلام، این کتاب موجود است؟', 'چاپ جدیدش را می‌خواهم.', 'ارسال به شیراز چند روز طول می‌کشد؟', 'ممنون!'] },
  { widget: 'wiblog0002', name: 'Liam Walker', pages: [['https://travel.example.test/', 'Travel notes'],
    ['https://travel.example.test/iran/isfahan', 'Isfahan in spring']],
    lines: ['Hi! Is the Isfahan tour still open?', 'How many people per group?', 'Great, thanks.'] },
];

function schedule(ctx, routes, { everyMs = 4000 } = {}) {
  let cast = 0;
  let current = null;   // {v, who, step}
  const returning = [];  // the au of each of the cast once he came
  const tick = () => {
    try {
      if (!current) {
        const index = cast++ % CAST.length;
        const who = CAST[index];
        if (!ws.findWidget(ctx.state, who.widget)) return;
        const [page, title] = who.pages[0];
        // Each of the cast opens his conversation once and comes back to it after.
        let v = returning[index] && findVisitor(ctx.state, returning[index]);
        if (v) {
          presence(ctx, v, { page, title, typing: false, typingVal: '' });
          send(ctx, routes, v, { data: who.lines[0] });
        } else {
          v = findVisitor(ctx.state, openConversation(ctx, routes, { widget: who.widget, name: who.name, page, title,
            text: who.lines[0] }).au);
          returning[index] = v.au;
        }
        ctx.changed();
        current = { v, who, step: 1 };
        return;
      }
      const { v, who } = current;
      const [page, title] = who.pages[current.step % who.pages.length];
      if (current.step >= who.lines.length) {
        current = null;   // he leaves: no more presence, the consoles let him expire
        return;
      }
      const line = who.lines[current.step];
      presence(ctx, v, { page, title, typing: true, typingVal: line.slice(0, 6) });
      setTimeout(() => {
        try {
          presence(ctx, v, { page, title, typing: false, typingVal: '' });
          send(ctx, routes, v, { data: line });
          ctx.changed();
        } catch (e) {
          console.error(`scripted visitor: ${e.message}`);
        }
      }, Math.min(1500, everyMs / 2));
      current.step += 1;
    } catch (e) {
      console.error(`scripted visitor: ${e.message}`);
    }
  };
  const timer = setInterval(tick, everyMs);
  timer.unref();
  return () => clearInterval(timer);
}

module.exports = { registerControls, schedule, ControlError };

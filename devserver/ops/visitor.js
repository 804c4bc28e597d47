'use strict';
// Visitors and their conversation heads: the lists the console loads, one
// visitor's record, visits and rating, ownership, details, tags and blocking.
// State: state.visitors, a list of visitor records in their JSON form, each
// with two fields of the service's own: "visits" (the pages he saw) and
// "rates" (his rating of each operator).

const SEPARATOR = '&^:-spli-ter&^:-';
const { publishVisitor } = require('../lib/realtime');

// Server time in the console's form, strictly after every time handed out
// before, so that "after this time" never skips a message.
let lastTime = '';
function formatTime(d) {
  const pad = (n) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())} `
    + `${pad(d.getHours())}:${pad(d.getMinutes())}:${pad(d.getSeconds())}`;
}
function nowText(state) {
  const latest = [lastTime, ...(state.messages || []).map((m) => m.time || '')].reduce((a, b) => (a > b ? a : b));
  let text = formatTime(new Date());
  if (text <= latest) {
    const [y, mo, d, h, mi, s] = latest.split(/[- :]/).map(Number);
    const next = new Date(y, mo - 1, d, h, mi, s + 1);
    if (!Number.isNaN(next.getTime())) text = formatTime(next);
  }
  lastTime = text;
  return text;
}

// A visitor conversation's channel: an id that already is a channel wins,
// otherwise both ids in code-unit order, joined by "-".
function channelIdMaker(a, b) {
  if (a.includes('-')) return a;
  if (b.includes('-')) return b;
  return b < a ? `${b}-${a}` : `${a}-${b}`;
}

// The first of the keys that is not a text, or null when all are.
function missingText(payload, keys) {
  for (const key of keys) if (typeof payload[key] !== 'string') return key;
  return null;
}

function badRequest(ctx, key) {
  return ctx.refused(`Bad request: ${key} is missing or not a text`);
}

// A JSON text of a list of texts, or null when it is anything else.
function textList(text) {
  try {
    const list = JSON.parse(text);
    return Array.isArray(list) && list.every((x) => typeof x === 'string') ? list : null;
  } catch {
    return null;
  }
}

function visitors(state) {
  if (!state.visitors) state.visitors = [];
  return state.visitors;
}

function findVisitor(state, au, widgetAu) {
  return visitors(state).find((v) => v.au === au && (widgetAu === undefined || v['widget-au'] === widgetAu));
}

// The record as the console reads it, without the service's own fields.
function record(v) {
  const { visits, rates, ...head } = v;
  return head;
}

function withVisits(v) {
  return { ...record(v), visits: v.visits || [] };
}

// Called by the chat operations whenever a conversation gets a message.
function noteMessage(v, message) {
  v['last-message-ts'] = message.time;
  v['last-message'] = `${message.from}${SEPARATOR}${message.data}`;
  v['last-action'] = message.time;
}

// Runs `change` on the visitor named by the payload, or refuses.
function onVisitor(ctx, payload, keys, auKey, widgetKey, change) {
  const missing = missingText(payload, keys);
  if (missing) return badRequest(ctx, missing);
  const v = findVisitor(ctx.state, payload[auKey], payload[widgetKey]);
  if (!v) return ctx.refused('No such visitor');
  return change(v);
}

// The visitors of the widgets whose aus the key holds as a JSON text.
function ofWidgets(ctx, payload, key, form) {
  if (typeof payload[key] !== 'string') return badRequest(ctx, key);
  const widgets = textList(payload[key]);
  if (!widgets) return ctx.refused(`Bad request: ${key} is not a JSON list of texts`);
  return ctx.ok(visitors(ctx.state).filter((v) => widgets.includes(v['widget-au'])).map(form));
}

function register(routes) {
  routes.post.set('conv/get.php', (p, ctx) => ofWidgets(ctx, p, 'widget', record));

  routes.post.set('vi/get-vi.php', (p, ctx) =>
    onVisitor(ctx, p, ['browser', 'au', 'wiau'], 'au', 'wiau', (v) => ctx.ok(record(v))));

  routes.get.set('vi/get-vi-statics.php', (q, ctx) => {
    const missing = missingText(q, ['browser', 'viAu']);
    if (missing) return badRequest(ctx, missing);
    const v = findVisitor(ctx.state, q.viAu);
    return v ? ctx.ok(v.visits || []) : ctx.refused('No such visitor');
  });

  routes.post.set('vi/get-vi-rate.php', (p, ctx) =>
    onVisitor(ctx, p, ['browser', 'viau', 'opau', 'wiau'], 'viau', 'wiau',
      (v) => ctx.ok(String((v.rates || {})[p.opau] ?? '0'))));

  routes.post.set('vi/set-op.php', (p, ctx) =>
    onVisitor(ctx, p, ['browser', 'vi', 'op', 'wi'], 'vi', 'wi', (v) => {
      v['active-op'] = p.op;
      publishVisitor(ctx, record(v), p.browser);
      return ctx.ok(record(v));
    }));

  routes.post.set('vi/set-data.php', (p, ctx) =>
    onVisitor(ctx, p, ['browser', 'au', 'wiau', 'name', 'mail', 'phone', 'desc'], 'au', 'wiau', (v) => {
      Object.assign(v, { name: p.name, phone: p.phone, mail: p.mail, descr: p.desc });
      publishVisitor(ctx, record(v), p.browser);
      return ctx.ok(record(v));
    }));

  routes.post.set('vi/set-tags.php', (p, ctx) =>
    onVisitor(ctx, p, ['browser', 'au', 'tags', 'wiau'], 'au', 'wiau', (v) => {
      const tags = textList(p.tags);
      if (!tags) return ctx.refused('Bad request: tags is not a JSON list of texts');
      v.tags = JSON.stringify(tags);
      publishVisitor(ctx, record(v), p.browser);
      return ctx.ok(v.tags);
    }));

  routes.post.set('vi/visits.php', (p, ctx) => ofWidgets(ctx, p, 'au', withVisits));

  routes.post.set('conv/block.php', (p, ctx) =>
    onVisitor(ctx, p, ['browser', 'vi', 'wi'], 'vi', 'wi', (v) => {
      v['active-op'] = 'blocked';
      v['last-action'] = nowText(ctx.state);
      publishVisitor(ctx, record(v), p.browser);
      return ctx.ok(true);
    }));
}

module.exports = {
  register, nowText, channelIdMaker, missingText, badRequest, textList, findVisitor, visitors, record, noteMessage,
  onVisitor,
};

'use strict';
// Chat messages and the end of conversations: sending, fetching what came
// after a time, closing one or many conversations and the group message.
// State: state.messages, a list of messages in their JSON form with their
// channel; state.chatCredit (optional), the conversations a widget may
// still start: a widget at 0 or below answers "No Charge", one without an
// entry is not limited.
const {
  nowText, channelIdMaker, missingText, badRequest, findVisitor, visitors, record, noteMessage, onVisitor,
} = require('./visitor');
const { publishMessage, publishVisitor } = require('../lib/realtime');

// The pair id of two operators holds this mark (see operator.js).
const PAIR_MARK = 'aannnnnnddd';

const MAIL_TYPES = new Set(['TEXT', 'VOICE', 'FILE']);
// Records that change other messages rather than being messages themselves.
const LOG_TYPES = new Set(['EDIT', 'DELETE']);
const TIME = /^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}$/;

function messages(state) {
  if (!state.messages) state.messages = [];
  return state.messages;
}

function nextId(state) {
  const top = messages(state).reduce((max, m) => Math.max(max, Number(m.id) || 0), 5000);
  return String(top + 1);
}

function store(state, fields) {
  const message = {
    id: nextId(state), type: fields.type, data: fields.data, reply: fields.reply ?? '0', from: fields.from,
    time: nowText(state), visitor: fields.visitor ?? null, channel: fields.channel,
    department: fields.department ?? null,
  };
  messages(state).push(message);
  return message;
}

function outOfCredit(state, widgetAu) {
  const credit = (state.chatCredit || {})[widgetAu];
  return typeof credit === 'number' && credit <= 0;
}

// The active-op text once the department's entries are dropped: "closed"
// when nothing is left or the text holds no list.
function closeDepartment(activeOp, department) {
  if (department === 'allDelete') return 'closed';
  let entries;
  try {
    entries = JSON.parse(activeOp);
  } catch {
    return 'closed';
  }
  if (!Array.isArray(entries)) return 'closed';
  const left = entries.filter((e) => typeof e !== 'string' || e.split(':')[0] !== department);
  return left.length ? JSON.stringify(left) : 'closed';
}

function register(routes) {
  routes.post.set('chat/send.php', (p, ctx) => {
    const missing = missingText(p, ['browser', 'chone', 'chtwo', 'type', 'data', 'wiau', 'reply', 'from', 'client',
      'freceivers']);
    if (missing) return badRequest(ctx, missing);
    if (p.department !== null && typeof p.department !== 'string') return badRequest(ctx, 'department');
    const mailOk = MAIL_TYPES.has(p.type) ? p.mail === null || (typeof p.mail === 'object' && !Array.isArray(p.mail))
      : p.mail === '';
    if (!mailOk) return ctx.refused('Bad request: mail does not suit the message type');
    if (outOfCredit(ctx.state, p.wiau)) return ctx.refused('No Charge');

    const operatorChat = p.client === 'opop';
    const visitor = operatorChat ? null : findVisitor(ctx.state, p.chone, p.chtwo);
    if (!operatorChat && !visitor) return ctx.refused('No such conversation');
    const channel = channelIdMaker(p.chone, p.chtwo);
    // In a chat of two operators the conversation's "visitor" is their pair
    // id: the consoles find the conversation head by it.
    const pair = operatorChat && p.chone.includes(PAIR_MARK) ? p.chone : null;
    const message = store(ctx.state, {
      type: p.type, data: p.data, reply: p.reply, from: p.from, visitor: visitor ? visitor.au : pair,
      channel, department: p.department,
    });
    if (visitor && !LOG_TYPES.has(p.type)) noteMessage(visitor, message);
    publishMessage(ctx, message, visitor ? visitor['widget-au'] : channel);
    return ctx.ok(message);
  });

  routes.post.set('chat/receive.php', (p, ctx) => {
    const missing = missingText(p, ['browser', 'chone', 'chtwo', 'after']);
    if (missing) return badRequest(ctx, missing);
    if (!TIME.test(p.after)) return ctx.refused('Bad request: after is not a time');
    const channel = channelIdMaker(p.chone, p.chtwo);
    const newer = messages(ctx.state).filter((m) => m.channel === channel && (m.time || '') > p.after);
    newer.sort((a, b) => (a.time === b.time ? Number(a.id) - Number(b.id) : (a.time < b.time ? -1 : 1)));
    return ctx.ok(newer);
  });

  routes.post.set('chat/close.php', (p, ctx) =>
    onVisitor(ctx, p, ['browser', 'viau', 'widget', 'department'], 'viau', 'widget', (v) => {
      v['active-op'] = closeDepartment(v['active-op'], p.department);
      v['last-action'] = nowText(ctx.state);
      publishVisitor(ctx, record(v), p.browser);
      return ctx.ok(record(v));
    }));

  routes.post.set('chat/close-g.php', (p, ctx) => {
    if (typeof p.browser !== 'string') return badRequest(ctx, 'browser');
    const pairs = p.visau;
    const widgets = p.wisau;
    const isPair = (x) => Array.isArray(x) && x.length === 2 && x.every((s) => typeof s === 'string');
    if (!Array.isArray(pairs) || !pairs.every(isPair)) return ctx.refused('Bad request: visau is not a list of pairs');
    if (!Array.isArray(widgets) || !widgets.every((s) => typeof s === 'string')) {
      return ctx.refused('Bad request: wisau is not a list of texts');
    }
    let closed = 0;
    for (const [widgetAu, visitorAu] of pairs) {
      const v = widgets.includes(widgetAu) && findVisitor(ctx.state, visitorAu, widgetAu);
      if (!v) continue;
      v['active-op'] = 'closed';
      v['last-action'] = nowText(ctx.state);
      publishVisitor(ctx, record(v), p.browser);
      closed += 1;
    }
    return ctx.ok(closed);
  });

  // hd: only visitors who left a phone or a mail; hc: only those who have
  // talked; vc: at least that many visits.
  routes.post.set('chat/send-to-all.php', (p, ctx) => {
    const missing = missingText(p, ['browser', 'im', 'wi', 'vc', 'hd', 'hc']);
    if (missing) return badRequest(ctx, missing);
    if (!/^\d+$/.test(p.vc)) return ctx.refused('Bad request: vc is not a count');
    if (!['0', '1'].includes(p.hd) || !['0', '1'].includes(p.hc)) return ctx.refused('Bad request: hd and hc are 0 or 1');
    if (!p.im.trim()) return ctx.refused('Bad request: im is empty');
    const reached = visitors(ctx.state).filter((v) => v['widget-au'] === p.wi
      && (v.visits || []).length >= Number(p.vc)
      && (p.hd === '0' || Boolean(v.phone || v.mail))
      && (p.hc === '0' || Boolean(v['last-message-ts'])));
    for (const v of reached) {
      const message = store(ctx.state, {
        type: 'TEXT', data: p.im, from: p.wi, visitor: v.au, channel: channelIdMaker(v.au, p.wi),
      });
      noteMessage(v, message);
      publishMessage(ctx, message, p.wi);
    }
    return ctx.ok(reached.length);
  });
}

module.exports = { register, closeDepartment };

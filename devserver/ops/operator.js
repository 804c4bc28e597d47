'use strict';
// Operator accounts: sign-in, sign-up and password recovery, the operator
// record, his memberships and the operators of a widget.
//
// state.operators holds the records as the console reads them, with "pass"
// always empty; the passwords live apart in state.passwords (au -> password),
// in memory only, so no reply can carry one.
const ws = require('../lib/widget_state');
const { allMessages } = require('../lib/widget_analytics');
const { passwordEquals } = require('../lib/persist');

const randomCode = ws.code;

// Whether every named value is a non-empty text.
function has(values, ...keys) {
  return !!values && keys.every((k) => typeof values[k] === 'string' && values[k] !== '');
}

function operators(ctx) {
  if (!Array.isArray(ctx.state.operators)) ctx.state.operators = [];
  return ctx.state.operators;
}

function passwords(ctx) {
  if (!ctx.state.passwords || typeof ctx.state.passwords !== 'object') ctx.state.passwords = {};
  return ctx.state.passwords;
}

function findOperator(ctx, au) {
  return operators(ctx).find((op) => op.au === au);
}

function findOperatorByMail(ctx, mail) {
  const wanted = String(mail).toLowerCase();
  return operators(ctx).find((op) => String(op.mail).toLowerCase() === wanted);
}

// The record as it goes out: never a password.
function publicOperator(op) {
  return { ...op, pass: '' };
}

function passwordMatches(ctx, au, given) {
  return passwordEquals(passwords(ctx)[au], given);
}

const DEFAULT_SETTINGS = JSON.stringify({
  newMessageSound: '9', newMessageFromVisitorSound: '11', newMessageInConversation: '17',
  notifWaiting: 'true', notifForMe: 'true', tokens: [],
});

function createOperator(ctx, { name, mail, password }) {
  const list = operators(ctx);
  const op = {
    id: String(list.reduce((max, o) => Math.max(max, Number(o.id) || 0), 0) + 1),
    au: `op${randomCode(10)}`,
    picture: 'none',
    name: name || null,
    mail: mail.toLowerCase(),
    pass: '',
    post: null,
    'first-step': '1',
    'connection-status': 'offline',
    'app-settings': DEFAULT_SETTINGS,
  };
  list.push(op);
  passwords(ctx)[op.au] = password;
  return op;
}

// The head of a conversation of two operators: the channel holds their pair
// id, the two aus joined by the pair mark.
const PAIR_MARK = 'aannnnnnddd';

function operatorChatHead(ctx, channel) {
  const pair = channel.split('-').find((part) => part.includes(PAIR_MARK));
  if (!pair || channel !== [pair, 'operatorsChat'].sort().join('-')) return null;
  const aus = pair.split(PAIR_MARK);
  if (aus.length !== 2 || aus[0] === aus[1] || !aus.every((au) => findOperator(ctx, au))) return null;
  const messages = allMessages(ctx.state).filter((m) => m.channel === channel && typeof m.time === 'string')
    .sort((a, b) => (a.time < b.time ? -1 : a.time > b.time ? 1 : 0));
  const last = messages[messages.length - 1];
  return {
    id: 'operator', au: pair, 'widget-au': 'operatorsChat', name: null, phone: null, mail: null,
    descr: 'Nan', tags: '[]', ip: 'NaN', os: 'NaN', browser: 'NaN', 'active-op': 'NaN',
    'last-message-ts': last ? last.time : null,
    'last-message': last ? `${last.from}&^:-spli-ter&^:-${last.data}` : null,
    'last-action': last ? last.time : 'NaN',
  };
}

function registerOperator(routes) {
  routes.get.set('op/get-op.php', ws.needs(['browser', 'au'], (r, ctx) => {
    const op = findOperator(ctx, r.au);
    return op ? ctx.ok(publicOperator(op)) : ctx.refused();
  }));

  routes.get.set('op/get-di.php', ws.needs(['browser', 'au'], (r, ctx) => {
    if (!findOperator(ctx, r.au)) return ctx.refused();
    const mine = ws.memberships(ctx.state).filter((d) => d['op-au'] === r.au);
    return ctx.ok(mine.map((d) => ws.membershipReply(ctx.state, d)));
  }));

  routes.post.set('op/change-op.php', ws.needs(['browser', 'au', 'name', 'post'], (r, ctx) => {
    const op = findOperator(ctx, r.au);
    if (!op) return ctx.refused();
    op.name = r.name;
    op.post = r.post;
    // A saved profile is the first step done: the console stops asking for it.
    op['first-step'] = '0';
    return ctx.ok(publicOperator(op));
  }));

  routes.get.set('chat/op-chat-click.php', ws.needs(['browser', 'channel', 'wiAu'], (r, ctx) => {
    const head = r.wiAu === 'operatorsChat' ? operatorChatHead(ctx, r.channel) : null;
    return head ? ctx.ok(head) : ctx.refused();
  }));
}

// Operators of a widget. Members are added as "operator"; the creator stays.
function registerMembers(routes) {
  routes.post.set('op/check-di.php', ws.onWidget(['browser', 'widget', 'mail'], 'widget', (r, ctx) =>
    ctx.ok(!!findOperatorByMail(ctx, r.mail))));

  // An existing account is added without a password; a new one needs one.
  routes.post.set('op/create.php', ws.onWidget(['browser', 'widget', 'mail', 'pass'], 'widget', (r, ctx) => {
    if (!r.mail.includes('@')) return ctx.refused();
    let op = findOperatorByMail(ctx, r.mail);
    const list = ws.memberships(ctx.state);
    if (op && list.some((d) => d.au === r.widget && d['op-au'] === op.au)) return ctx.refused('Exists');
    if (!op && !r.pass) return ctx.refused();
    if (!op) op = createOperator(ctx, { name: null, mail: r.mail, password: r.pass });
    list.push({ id: ws.nextId(list), au: r.widget, grade: 'operator', 'op-au': op.au });
    return ctx.ok(true);
  }));

  routes.post.set('op/delete-di.php', ws.onWidget(['browser', 'widget', 'op'], 'widget', (r, ctx) => {
    const list = ws.memberships(ctx.state);
    const i = list.findIndex((d) => d.au === r.widget && d['op-au'] === r.op);
    if (i < 0 || list[i].grade === 'creator') return ctx.refused();
    list.splice(i, 1);
    return ctx.ok(true);
  }));
}

// Reset codes waiting for their one use: code -> operator au.
function resetCodes(ctx) {
  if (!ctx.state.resetCodes || typeof ctx.state.resetCodes !== 'object') ctx.state.resetCodes = {};
  return ctx.state.resetCodes;
}

function registerSignIn(routes) {
  // An unknown mail and a wrong password get the same answer.
  routes.get.set('sign/in.php', (q, ctx) => {
    if (!has(q, 'browser', 'mail', 'password')) return ctx.refused();
    const op = findOperatorByMail(ctx, q.mail);
    if (!op || !passwordMatches(ctx, op.au, q.password)) return ctx.refused();
    ctx.bindings.bind(q.browser, op.au);
    return ctx.ok(publicOperator(op));
  });

  routes.post.set('sign/up.php', (p, ctx) => {
    if (!has(p, 'browser', 'name', 'mail', 'password')) return ctx.refused();
    if (findOperatorByMail(ctx, p.mail)) return ctx.refused('Exists');
    createOperator(ctx, p);
    return ctx.ok(1);
  });

  // The mail itself is not sent; the code waits in the state for the reset.
  routes.get.set('sign/forget.php', (q, ctx) => {
    if (!has(q, 'mail')) return ctx.refused();
    const op = findOperatorByMail(ctx, q.mail);
    if (!op) return ctx.refused();
    const codes = resetCodes(ctx);
    for (const [code, au] of Object.entries(codes)) if (au === op.au) delete codes[code];
    codes[randomCode(24)] = op.au;
    return ctx.ok(true);
  });

  routes.get.set('sign/reset-pass.php', (q, ctx) => {
    if (!has(q, 'rp', 'pass')) return ctx.refused();
    const codes = resetCodes(ctx);
    const au = Object.prototype.hasOwnProperty.call(codes, q.rp) ? codes[q.rp] : undefined;
    if (!au || !findOperator(ctx, au)) return ctx.refused();
    delete codes[q.rp];
    passwords(ctx)[au] = q.pass;
    return ctx.ok(true);
  });
}

function register(routes) {
  registerSignIn(routes);
  registerOperator(routes);
  registerMembers(routes);
}

module.exports = { register, has, operators, findOperator, findOperatorByMail, publicOperator,
                   passwords, createOperator };

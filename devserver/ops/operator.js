'use strict';
// Operator accounts: sign-in, sign-up and password recovery, the operator
// record, his memberships and the operators of a widget.
//
// state.operators holds the records as the console reads them, with "pass"
// always empty; the passwords live apart in state.passwords (au -> password),
// in memory only, so no reply can carry one.
const crypto = require('crypto');
const { code: randomCode } = require('../lib/widget_state');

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
  const stored = passwords(ctx)[au];
  if (typeof stored !== 'string' || typeof given !== 'string') return false;
  const a = crypto.createHash('sha256').update(stored, 'utf8').digest();
  const b = crypto.createHash('sha256').update(given, 'utf8').digest();
  return crypto.timingSafeEqual(a, b);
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

// Reset codes waiting for their one use: code -> operator au.
function resetCodes(ctx) {
  if (!ctx.state.resetCodes || typeof ctx.state.resetCodes !== 'object') ctx.state.resetCodes = {};
  return ctx.state.resetCodes;
}

function register(routes) {
  // An unknown mail and a wrong password get the same answer.
  routes.get.set('sign/in.php', (q, ctx) => {
    if (!has(q, 'browser', 'mail', 'password')) return ctx.refused();
    const op = findOperatorByMail(ctx, q.mail);
    if (!op || !passwordMatches(ctx, op.au, q.password)) return ctx.refused();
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

module.exports = { register, has, operators, findOperator, findOperatorByMail, publicOperator,
                   passwords, createOperator };

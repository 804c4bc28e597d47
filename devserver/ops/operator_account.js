'use strict';
// The operator's account beyond signing in: plan and AI credit, invoices,
// the dollar price, his statistics and his application settings.
//
// state.credit: {"plans": {operator au: invoice}, "ai": {widget au: invoice},
// "dollarPrice": integer}; state.invoices: a list of invoices. An invoice is
// {"code", "account", "data": {ten texts}}.
const ws = require('../lib/widget_state');
const { messagesInRange, timeText, secondsOf } = require('../lib/widget_analytics');
const { findOperator, publicOperator } = require('./operator');

const INVOICE_KEYS = ['conversations', 'operators', 'archive', 'upload', 'modifyDate', 'buyDate', 'expDate',
  'price', 'status', 'noBrand'];

function credit(ctx) {
  const c = ctx.state.credit && typeof ctx.state.credit === 'object' ? ctx.state.credit : (ctx.state.credit = {});
  for (const part of ['plans', 'ai']) if (!c[part] || typeof c[part] !== 'object') c[part] = {};
  return c;
}

function invoices(ctx) {
  if (!Array.isArray(ctx.state.invoices)) ctx.state.invoices = [];
  return ctx.state.invoices;
}

// As a list element: "data" as its JSON text.
function listedInvoice(invoice) {
  const data = typeof invoice.data === 'string' ? invoice.data : JSON.stringify(invoice.data);
  return { code: invoice.code, account: invoice.account, data };
}

// As a credit record: "data" as an object.
function creditRecord(invoice) {
  const data = typeof invoice.data === 'string' ? JSON.parse(invoice.data) : invoice.data;
  return { code: invoice.code, account: invoice.account, data };
}

// The "data" of a new invoice: an object of the ten texts, nothing else.
function invoiceData(text) {
  let data;
  try {
    data = JSON.parse(text);
  } catch {
    return null;
  }
  if (!data || typeof data !== 'object' || Array.isArray(data)) return null;
  const keys = Object.keys(data);
  if (keys.length !== INVOICE_KEYS.length || !INVOICE_KEYS.every((k) => typeof data[k] === 'string')) return null;
  return data;
}

function accountExists(ctx, au) {
  return !!findOperator(ctx, au) || !!ws.findWidget(ctx.state, au);
}

function freePlan(au, now) {
  return {
    code: `free-${au}`, account: au,
    data: { conversations: '50.0', operators: '1', archive: '1', upload: '5', modifyDate: String(now),
      buyDate: String(now), expDate: String(now + 30 * 24 * 3600 * 1000), price: '0', status: 'purchased',
      noBrand: 'false' },
  };
}

// One operator's work in one widget over a range of epoch seconds.
function operatorAnalytics(state, au, wi, st, et) {
  const mine = (m) => m.from === au;
  const { inRange, byChannel } = messagesInRange(state, wi, st, et);
  let accepted = 0;
  let activeMs = 0;
  const responses = [];
  for (const list of byChannel.values()) {
    list.sort((a, b) => secondsOf(a.time) - secondsOf(b.time));
    const answers = list.filter(mine);
    if (!answers.length) continue;
    accepted += 1;
    activeMs += (secondsOf(answers[answers.length - 1].time) - secondsOf(answers[0].time)) * 1000;
    const asked = list.find((m) => !mine(m));
    const answer = asked && answers.find((m) => secondsOf(m.time) >= secondsOf(asked.time));
    if (answer) responses.push((secondsOf(answer.time) - secondsOf(asked.time)) * 1000);
  }
  const sent = inRange.filter(mine).length;
  const days = Math.max(1, Math.ceil((et - st) / 86400));
  return {
    startTime: timeText(st),
    endTime: timeText(et),
    ppr: byChannel.size ? Math.round((accepted * 100) / byChannel.size) : 0,
    at: activeMs,
    mtpd: Math.round(activeMs / days),
    ps: '0',
    ac: accepted,
    mtr: responses.length ? Math.round(responses.reduce((a, b) => a + b, 0) / responses.length) : 0,
    mtc: 0,
    cs: sent,
    cr: inRange.length - sent,
    am: inRange.length,
  };
}

function register(routes) {
  routes.get.set('invoice/get-remaining.php', ws.needs(['browser', 'au'], (r, ctx) => {
    const plan = credit(ctx).plans[r.au];
    return plan ? ctx.ok(creditRecord(plan)) : ctx.refused();
  }));

  routes.get.set('invoice/get-ai-remaining.php', ws.needs(['browser', 'au'], (r, ctx) => {
    const ai = credit(ctx).ai[r.au];
    return ai ? ctx.ok(creditRecord(ai)) : ctx.refused();
  }));

  routes.get.set('invoice/get-invoices.php', ws.needs(['browser', 'au'], (r, ctx) => {
    if (!accountExists(ctx, r.au)) return ctx.refused();
    return ctx.ok(invoices(ctx).filter((i) => i.account === r.au).map(listedInvoice));
  }));

  // A free plan for an account that has none yet.
  routes.get.set('invoice/free.php', ws.needs(['browser', 'au'], (r, ctx) => {
    const plans = credit(ctx).plans;
    if (!findOperator(ctx, r.au) || plans[r.au]) return ctx.refused();
    plans[r.au] = freePlan(r.au, Date.now());
    return ctx.ok(true);
  }));

  routes.get.set('invoice/add.php', ws.needs(['browser', 'au', 'code', 'data'], (r, ctx) => {
    const data = invoiceData(r.data);
    const list = invoices(ctx);
    if (!data || !/^[0-9]{10}(-aibot)?$/.test(r.code) || !accountExists(ctx, r.au)
        || list.some((i) => i.code === r.code)) return ctx.refused();
    list.push({ code: r.code, account: r.au, data });
    return ctx.ok(true);
  }));

  // The price goes out as it is kept (an integer in the sample data).
  routes.plain.set('GET php/bot/dollar-price.php', (req, body, ctx) => {
    const price = credit(ctx).dollarPrice;
    return price === undefined || price === null ? ctx.refused() : ctx.ok(price);
  });

  routes.post.set('analytics/op.php', ws.needs(['browser', 'au', 'wi', 'st', 'et'], (r, ctx) => {
    if (!/^[0-9]+$/.test(r.st) || !/^[0-9]+$/.test(r.et) || !findOperator(ctx, r.au)
        || !ws.findWidget(ctx.state, r.wi)) return ctx.refused();
    return ctx.ok(operatorAnalytics(ctx.state, r.au, r.wi, Number(r.st), Number(r.et)));
  }));

  routes.post.set('op/set-settings.php', ws.needs(['browser', 'au', 'settings'], (r, ctx) => {
    const op = findOperator(ctx, r.au);
    if (!op || !ws.isConfigText(r.settings)) return ctx.refused();
    op['app-settings'] = r.settings;
    return ctx.ok(publicOperator(op));
  }));
}

module.exports = { register };

'use strict';
// What the widget operations share: the widgets, their memberships, quick
// replies and documents in the service's state, and random codes.
const crypto = require('crypto');

const CODE_ALPHABET = 'mqr75av9wbcijkl4utxyes8opzf36n1d2gh';

function code(n) {
  let out = '';
  for (let i = 0; i < n; i++) out += CODE_ALPHABET[crypto.randomInt(CODE_ALPHABET.length)];
  return out;
}

// The named entries of a request when every one is a text, else null.
function texts(source, ...keys) {
  if (!source || typeof source !== 'object') return null;
  const out = {};
  for (const key of keys) {
    if (typeof source[key] !== 'string') return null;
    out[key] = source[key];
  }
  return out;
}

function widgets(state) {
  if (!Array.isArray(state.widgets)) state.widgets = [];
  return state.widgets;
}

function findWidget(state, au) {
  return widgets(state).find((w) => w.au === au) || null;
}

function memberships(state) {
  if (!Array.isArray(state.dis)) state.dis = [];
  return state.dis;
}

function nextId(list) {
  return String(list.reduce((max, e) => Math.max(max, Number(e.id) || 0), 0) + 1);
}

function configText(config) {
  return typeof config === 'string' ? config : JSON.stringify(config ?? {});
}

// A widget as the console reads it: the configuration as one JSON text.
function widgetReply(widget) {
  return {
    id: String(widget.id), au: widget.au, name: widget.name, title: widget.title, content: widget.content,
    config: configText(widget.config),
  };
}

// The configuration must be the JSON text of an object.
function isConfigText(text) {
  try {
    const value = JSON.parse(text);
    return value !== null && typeof value === 'object' && !Array.isArray(value);
  } catch {
    return false;
  }
}

function operatorsOf(state) {
  const ops = state.operators;
  if (Array.isArray(ops)) return ops;
  if (ops && typeof ops === 'object') return Object.values(ops);
  return [];
}

// An operator inside a membership, in the console's form. The password never
// leaves the service: its key is there because the console's reader needs it.
function operatorReply(op) {
  const settings = op['app-settings'] ?? op.settings ?? {};
  return {
    id: String(op.id ?? ''),
    au: op.au,
    name: op.name ?? null,
    mail: op.mail ?? '',
    pass: '',
    post: op.post ?? null,
    'first-step': String(op['first-step'] ?? op.firstStep ?? '0'),
    'connection-status': String(op['connection-status'] ?? 'offline'),
    'app-settings': typeof settings === 'string' ? settings : JSON.stringify(settings),
    picture: op.picture ?? 'none',
  };
}

function membershipReply(state, di) {
  const out = { id: String(di.id), au: di.au, grade: di.grade, 'op-au': di['op-au'] };
  const op = operatorsOf(state).find((o) => o && o.au === di['op-au']);
  if (op) out['op-obj'] = operatorReply(op);
  return out;
}

function quickRepliesOf(state, au) {
  if (!state['quick-replies'] || typeof state['quick-replies'] !== 'object') state['quick-replies'] = {};
  const all = state['quick-replies'];
  if (!Array.isArray(all[au])) all[au] = [];
  return all[au];
}

// The four per-widget documents, each kept as the JSON text the console sent.
const DOCUMENT_KINDS = ['help-center', 'hooks', 'qa', 'flows'];

function documentsOf(state, kind) {
  if (!state.documents || typeof state.documents !== 'object') state.documents = {};
  if (!state.documents[kind] || typeof state.documents[kind] !== 'object') state.documents[kind] = {};
  return state.documents[kind];
}

function documentText(state, kind, wi) {
  const doc = documentsOf(state, kind)[wi];
  if (doc === undefined || doc === null) return null;
  return typeof doc === 'string' ? doc : JSON.stringify(doc);
}

function removeWidget(state, au) {
  state.widgets = widgets(state).filter((w) => w.au !== au);
  state.dis = memberships(state).filter((d) => d.au !== au);
  quickRepliesOf(state, au);
  delete state['quick-replies'][au];
  for (const kind of DOCUMENT_KINDS) delete documentsOf(state, kind)[au];
}

// A handler that answers a refusal unless the request carries every key as a text.
function needs(keys, handler) {
  return (request, ctx) => {
    const r = texts(request, ...keys);
    return r ? handler(r, ctx) : ctx.refused();
  };
}

// As needs, and the widget named by `widgetKey` must exist.
function onWidget(keys, widgetKey, handler) {
  return needs(keys, (r, ctx) => {
    const widget = findWidget(ctx.state, r[widgetKey]);
    return widget ? handler(r, ctx, widget) : ctx.refused();
  });
}

module.exports = {
  needs, onWidget,
  code, texts, widgets, findWidget, memberships, nextId, widgetReply, isConfigText, membershipReply,
  quickRepliesOf, DOCUMENT_KINDS, documentsOf, documentText, removeWidget,
};

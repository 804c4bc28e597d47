'use strict';
// The four per-widget documents: help centre, hooks, chat menu and dialog
// flow. Each is uploaded whole as a JSON text of a list and read back as
// that text; a widget without one reads as the empty text.
const ws = require('../lib/widget_state');

const JSON_TYPE = 'application/json; charset=utf-8';

function documentAnswer(state, kind, wi) {
  const text = ws.documentText(state, kind, wi);
  return text === null ? { raw: '', type: 'text/plain; charset=utf-8' } : { raw: text, type: JSON_TYPE };
}

function isListText(text) {
  try {
    return Array.isArray(JSON.parse(text));
  } catch {
    return false;
  }
}

function store(kind) {
  return ws.onWidget(['browser', 'widget', 'json'], 'widget', (r, ctx) => {
    if (!isListText(r.json)) return ctx.refused();
    ws.documentsOf(ctx.state, kind)[r.widget] = r.json;
    return ctx.ok(true);
  });
}

// Document addresses carry the widget's au, so their routes are found by
// pattern when no fixed route matches.
function addPatternRoutes(table, find) {
  const fixed = table.get.bind(table);
  table.get = (key) => fixed(key) || find(key);
}

const ENVELOPED = /^(help-center|hooks)\/jsons\/([^/]+)\.json$/;
const STATIC = /^GET php\/(qa|flows)\/jsons\/([^/]+)\.json$/;

function register(routes) {
  routes.post.set('help-center/upload.php', store('help-center'));
  routes.post.set('qa/upload.php', store('qa'));
  routes.post.set('flows/upload.php', store('flows'));

  // The hooks come as a plain JSON body, without the envelope.
  const storeHooks = store('hooks');
  routes.plain.set('POST php/hooks/upload.php', (req, body, ctx) => {
    let request;
    try {
      request = JSON.parse(body.toString('utf8'));
    } catch {
      return ctx.refused();
    }
    return storeHooks(request, ctx);
  });

  addPatternRoutes(routes.get, (path) => {
    const m = ENVELOPED.exec(path || '');
    return m ? (query, ctx) => documentAnswer(ctx.state, m[1], m[2]) : undefined;
  });
  addPatternRoutes(routes.plain, (key) => {
    const m = STATIC.exec(key || '');
    return m ? (req, body, ctx) => documentAnswer(ctx.state, m[1], m[2]) : undefined;
  });
}

module.exports = { register };

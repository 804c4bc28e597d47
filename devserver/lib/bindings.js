'use strict';
// Installation ids ("browser") and the operator who last signed in with each.
// A request that acts on an operator's account is refused when its browser
// is bound to another operator. A browser nobody signed in with is not
// checked: callers that never sign in (tools, older tests) keep working.

// Operation path -> the request key that names the operator acted for.
// Reading another operator's record or memberships stays open: the member
// lists of a widget show them.
const OPERATOR_KEYS = new Map([
  ['op/change-op.php', 'au'],
  ['op/set-settings.php', 'au'],
  ['invoice/get-remaining.php', 'au'],
  ['invoice/get-invoices.php', 'au'],
  ['invoice/free.php', 'au'],
  ['invoice/add.php', 'au'],
  ['php/op/upload-profile-photo.php', 'au'],
  // Only the signed-in operator may write as an operator.
  ['chat/send.php', 'from'],
]);

function isOperator(state, au) {
  const ops = Array.isArray(state.operators) ? state.operators : Object.values(state.operators || {});
  return ops.some((op) => op && op.au === au);
}

function createBindings() {
  const byBrowser = new Map();
  return {
    bind(browser, au) {
      if (typeof browser === 'string' && browser) byBrowser.set(browser, au);
    },
    operatorOf(browser) {
      return byBrowser.get(browser) ?? null;
    },
    // Whether a request to `opPath` with these keys acts on another operator's account.
    refuses(state, opPath, request) {
      const key = OPERATOR_KEYS.get(opPath);
      if (!key || !request || typeof request !== 'object') return false;
      const bound = byBrowser.get(request.browser);
      const named = request[key];
      return !!bound && typeof named === 'string' && named !== bound && isOperator(state, named);
    },
    clear() { byBrowser.clear(); },
    toJSON() { return Object.fromEntries(byBrowser); },
    load(saved) {
      byBrowser.clear();
      for (const [browser, au] of Object.entries(saved || {})) if (typeof au === 'string') byBrowser.set(browser, au);
    },
  };
}

module.exports = { createBindings, OPERATOR_KEYS };

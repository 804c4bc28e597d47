'use strict';
// Widgets, their members and quick replies, the bot embedding, widget
// statistics and the IP lookup.
const ws = require('../lib/widget_state');
const { widgetAnalytics } = require('../lib/widget_analytics');

const { needs, onWidget } = ws;

const WIDGET_KEYS = ['browser', 'au', 'wi', 'name', 'title', 'content', 'config'];

function registerWidgets(routes) {
  routes.get.set('wi/get.php', onWidget(['browser', 'au'], 'au', (r, ctx, widget) => ctx.ok(ws.widgetReply(widget))));

  routes.get.set('wi/get-di.php', onWidget(['browser', 'au'], 'au', (r, ctx) =>
    ctx.ok(ws.memberships(ctx.state).filter((d) => d.au === r.au).map((d) => ws.membershipReply(ctx.state, d)))));

  // The service names the new widget; the operator who sent it becomes its creator.
  routes.post.set('wi/new.php', needs(WIDGET_KEYS, (r, ctx) => {
    if (!r.au || !ws.isConfigText(r.config)) return ctx.refused();
    let au;
    do au = ws.code(10); while (ws.findWidget(ctx.state, au));
    const list = ws.widgets(ctx.state);
    const widget = { id: ws.nextId(list), au, name: r.name, title: r.title, content: r.content, config: r.config };
    list.push(widget);
    const dis = ws.memberships(ctx.state);
    dis.push({ id: ws.nextId(dis), au, grade: 'creator', 'op-au': r.au });
    return ctx.ok(ws.widgetReply(widget));
  }));

  routes.post.set('wi/edit.php', onWidget(WIDGET_KEYS, 'wi', (r, ctx, widget) => {
    if (!ws.isConfigText(r.config)) return ctx.refused();
    Object.assign(widget, { name: r.name, title: r.title, content: r.content, config: r.config });
    return ctx.ok(true);
  }));

  routes.post.set('wi/delete.php', onWidget(['browser', 'wi'], 'wi', (r, ctx) => {
    ws.removeWidget(ctx.state, r.wi);
    return ctx.ok(true);
  }));
}

// Every quick-reply operation answers the widget's whole new list.
function registerQuickReplies(routes) {
  routes.post.set('quick-reply/get.php', onWidget(['browser', 'au'], 'au', (r, ctx) =>
    ctx.ok(ws.quickRepliesOf(ctx.state, r.au))));

  routes.post.set('quick-reply/add.php', onWidget(['browser', 'au', 'title', 'content'], 'au', (r, ctx) => {
    const list = ws.quickRepliesOf(ctx.state, r.au);
    let id;
    do id = ws.code(10); while (list.some((q) => q.id === id));
    list.push({ id, title: r.title, content: r.content });
    return ctx.ok(list);
  }));

  routes.post.set('quick-reply/update.php', onWidget(['browser', 'au', 'id', 'title', 'content'], 'au', (r, ctx) => {
    const list = ws.quickRepliesOf(ctx.state, r.au);
    const reply = list.find((q) => q.id === r.id);
    if (!reply) return ctx.refused();
    Object.assign(reply, { title: r.title, content: r.content });
    return ctx.ok(list);
  }));

  routes.post.set('quick-reply/delete.php', onWidget(['browser', 'au', 'id'], 'au', (r, ctx) => {
    const list = ws.quickRepliesOf(ctx.state, r.au);
    const at = list.findIndex((q) => q.id === r.id);
    if (at < 0) return ctx.refused();
    list.splice(at, 1);
    return ctx.ok(list);
  }));
}

function registerBotAndStatistics(routes) {
  routes.post.set('bot/embedding.php', onWidget(['browser', 'wi', 'prompt'], 'wi', (r, ctx, widget) => {
    const embedding = { id: `emb_${ws.code(10)}`, public_id: `pub_${ws.code(10)}` };
    widget.embedding = { ...embedding, prompt: r.prompt };
    return ctx.ok(embedding);
  }));

  routes.post.set('analytics/wi.php', onWidget(['browser', 'wi', 'st', 'et'], 'wi', (r, ctx) => {
    if (!/^\d+$/.test(r.st) || !/^\d+$/.test(r.et) || Number(r.st) > Number(r.et)) return ctx.refused();
    return ctx.ok(widgetAnalytics(ctx.state, r.wi, Number(r.st), Number(r.et)));
  }));

  // The lookup answers in its own form: "status" is "success" or "fail".
  routes.get.set('util/ip-information.php', (q, ctx) => {
    const ip = typeof q.ip === 'string' ? q.ip : '';
    const known = (ctx.state['ip-information'] || {})[ip];
    if (known) return { ...known, query: ip };
    return { status: 'fail', message: ip ? 'reserved range' : 'invalid query', query: ip };
  });
}

function register(routes) {
  registerWidgets(routes);
  registerQuickReplies(routes);
  registerBotAndStatistics(routes);
}

module.exports = { register };

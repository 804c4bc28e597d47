'use strict';
// A widget's statistics over a range of epoch seconds, counted from the
// messages and visitors in the state. Durations are milliseconds.
const { memberships } = require('./widget_state');

function pad(n) { return String(n).padStart(2, '0'); }

function timeText(seconds) {
  const d = new Date(seconds * 1000);
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())} `
    + `${pad(d.getHours())}:${pad(d.getMinutes())}:${pad(d.getSeconds())}`;
}

// "yyyy-MM-dd HH:mm:ss" in local time, as epoch seconds; NaN when it is not one.
function secondsOf(text) {
  const m = /^(\d{4})-(\d{2})-(\d{2}) (\d{2}):(\d{2}):(\d{2})$/.exec(text || '');
  if (!m) return NaN;
  return new Date(+m[1], +m[2] - 1, +m[3], +m[4], +m[5], +m[6]).getTime() / 1000;
}

function listOf(value) {
  if (Array.isArray(value)) return value;
  if (value && typeof value === 'object') return Object.values(value);
  return [];
}

// Messages wherever the state keeps them: one list, or lists by channel.
function allMessages(state) {
  const out = [];
  for (const entry of listOf(state.messages)) {
    if (Array.isArray(entry)) out.push(...entry.filter((m) => m && typeof m === 'object'));
    else if (entry && typeof entry === 'object') out.push(entry);
  }
  return out;
}

const NOT_CONVERSATION = new Set(['DELETE', 'EDIT']);

// A widget's conversation messages within the range, and the same by channel.
function messagesInRange(state, wi, st, et) {
  const inRange = allMessages(state).filter((m) => {
    if (typeof m.channel !== 'string' || !m.channel.split('-').includes(wi)) return false;
    if (NOT_CONVERSATION.has(m.type)) return false;
    const t = secondsOf(m.time);
    return t >= st && t <= et;
  });
  const byChannel = new Map();
  for (const m of inRange) {
    if (!byChannel.has(m.channel)) byChannel.set(m.channel, []);
    byChannel.get(m.channel).push(m);
  }
  return { inRange, byChannel };
}

function widgetAnalytics(state, wi, st, et) {
  const operators = new Set(memberships(state).filter((d) => d.au === wi).map((d) => d['op-au']));
  const visitors = listOf(state.visitors).filter((v) => v && v['widget-au'] === wi);
  const { inRange, byChannel } = messagesInRange(state, wi, st, et);
  // Response time: from a conversation's first visitor message to the first answer after it.
  const responses = [];
  for (const list of byChannel.values()) {
    list.sort((a, b) => secondsOf(a.time) - secondsOf(b.time));
    const asked = list.find((m) => !operators.has(m.from));
    const answered = asked && list.find((m) => operators.has(m.from) && secondsOf(m.time) >= secondsOf(asked.time));
    if (answered) responses.push((secondsOf(answered.time) - secondsOf(asked.time)) * 1000);
  }

  const cs = inRange.filter((m) => operators.has(m.from)).length;
  const cr = inRange.length - cs;
  const vc = byChannel.size;
  const days = Math.max(1, Math.ceil((et - st) / 86400));
  return {
    startTime: timeText(st),
    endTime: timeText(et),
    ps: '0',
    mnv: Math.round(visitors.length / days),
    vc,
    vnc: Math.max(0, visitors.length - vc),
    anv: visitors.length,
    ac: vc,
    mtr: responses.length ? Math.round(responses.reduce((a, b) => a + b, 0) / responses.length) : 0,
    mtc: 0,
    cs,
    cr,
    am: inRange.length,
  };
}

module.exports = { widgetAnalytics, messagesInRange, timeText, secondsOf, allMessages };

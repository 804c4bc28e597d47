'use strict';
// The state the service starts from: every "<name>.json" of a folder becomes
// state[<name>], so each area keeps its sample records in a file of its own.
const fs = require('fs');
const path = require('path');

function readSampleData(dir) {
  const state = {};
  for (const file of fs.readdirSync(dir).sort()) {
    if (!file.endsWith('.json')) continue;
    state[path.basename(file, '.json')] = JSON.parse(fs.readFileSync(path.join(dir, file), 'utf8'));
  }
  return state;
}

const TIME = /^(\d{4})-(\d{2})-(\d{2}) (\d{2}):(\d{2}):(\d{2})$/;

function pad(n) { return String(n).padStart(2, '0'); }

function parseTime(text) {
  const m = TIME.exec(text);
  return m ? new Date(+m[1], +m[2] - 1, +m[3], +m[4], +m[5], +m[6]) : null;
}

function formatTime(d) {
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())} `
    + `${pad(d.getHours())}:${pad(d.getMinutes())}:${pad(d.getSeconds())}`;
}

// Moves every past "yyyy-MM-dd HH:mm:ss" of the state by one amount, so the
// latest of them lies `agoMs` before `now` and every other keeps its distance
// to it: a demo's sample conversations read as of today. A time that is not
// in the past (a pending message's marker) stays.
function shiftToNow(state, now = new Date(), agoMs = 2 * 60 * 1000) {
  let latest = null;
  const visit = (value, change) => {
    if (typeof value === 'string') {
      const t = parseTime(value);
      if (t && t < now) return change(value, t);
      return value;
    }
    if (Array.isArray(value)) return value.map((v) => visit(v, change));
    if (value && typeof value === 'object') {
      for (const key of Object.keys(value)) value[key] = visit(value[key], change);
    }
    return value;
  };
  visit(state, (text, t) => {
    if (!latest || t > latest) latest = t;
    return text;
  });
  if (!latest) return state;
  const delta = now.getTime() - agoMs - latest.getTime();
  return visit(state, (text, t) => formatTime(new Date(t.getTime() + delta)));
}

module.exports = { readSampleData, shiftToNow };

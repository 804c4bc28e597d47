'use strict';
// The demo's sample state moved to today: every past time by one amount.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const path = require('path');
const { readSampleData, shiftToNow } = require('../../devserver/lib/sample_data');

test('the latest sample time becomes a moment ago and the others keep their distance to it', () => {
  const now = new Date(2026, 11, 18, 9, 30, 0);
  const state = {
    messages: [{ time: '2024-05-12 10:00:15' }, { time: '2024-05-12 11:21:30' }, { time: '2024-05-10 18:05:00' }],
    visitors: [{ visits: [{ time: '2024-05-12 09:50:00' }], note: 'not a time', pending: '3023-06-04 10:03:00' }],
  };
  const moved = shiftToNow(state, now, 60 * 1000);
  assert.deepEqual(moved.messages.map((m) => m.time),
    ['2026-12-18 08:07:45', '2026-12-18 09:29:00', '2026-12-16 16:12:30']);
  assert.equal(moved.visitors[0].visits[0].time, '2026-12-18 07:57:30');
  assert.equal(moved.visitors[0].note, 'not a time');
  assert.equal(moved.visitors[0].pending, '3023-06-04 10:03:00');  // a marker, not a past time
});

test('the shipped samples end a moment ago once moved, and keep their dates otherwise', () => {
  const dir = path.join(__dirname, '../../devserver/sample-data');
  const now = new Date();
  const moved = shiftToNow(readSampleData(dir), now);
  const latest = moved.messages.map((m) => m.time).reduce((a, b) => (a > b ? a : b));
  const [y, mo, d, h, mi, s] = latest.split(/[- :]/).map(Number);
  const ago = now.getTime() - new Date(y, mo - 1, d, h, mi, s).getTime();
  assert.ok(ago >= 0 && ago <= 3 * 60 * 1000, latest);
  assert.ok(readSampleData(dir).messages.every((m) => m.time.startsWith('2024-')));
});

'use strict';
// The stand-in's real-time socket, its scripted visitor, the installation
// bindings and the state kept across a restart, through a real websocket.
const { test, describe, before, after, beforeEach } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const { StandInProcess } = require('./stand_in_process');
const { TestSocket } = require('./socket_client');

const SHOP = 'wishop0001';
const BLOG = 'wiblog0002';
const SARA = 'opsara0001';
const JOHN = 'opjohn0002';
const MARYAM = 'visita0001';
const PAIR = 'opjohn0002aannnnnndddopsara0001';
const PAIR_CHANNEL = `operatorsChat-${PAIR}`;

const pause = (ms) => new Promise((r) => setTimeout(r, ms));

function sendPayload(overrides = {}) {
  return {
    browser: 'console-1', chone: MARYAM, chtwo: SHOP, type: 'TEXT', data: 'سلام مریم', wiau: SHOP, reply: '0',
    department: 'firstDefault', from: SARA, client: SHOP, freceivers: 'null', mail: {}, ...overrides,
  };
}

describe('stand-in socket', () => {
  const service = new StandInProcess();
  const sockets = [];

  async function joined(rooms) {
    const s = await new TestSocket(service.port).connect();
    sockets.push(s);
    s.emit('join', { rooms });
    // The join is handled before anything this test sends afterwards over HTTP.
    await waitFor(async () => (await service.control('sockets')).body.some((x) => x.id && sameRooms(x.rooms, rooms)));
    return s;
  }

  async function waitFor(check, ms = 3000) {
    const end = Date.now() + ms;
    while (Date.now() < end) {
      if (await check()) return;
      await pause(20);
    }
    throw new Error('condition not met in time');
  }

  before(async () => { await service.start(0); });
  after(async () => { await service.cleanUp(); });
  beforeEach(async () => {
    while (sockets.length) sockets.pop().close();
    await service.control('reset');
  });

  test('join puts a socket into exactly its rooms, again on every join', async () => {
    const rooms = [SHOP, BLOG, PAIR, PAIR_CHANNEL, `${SHOP}onlineLi`, `${BLOG}onlineLi`];
    const a = await joined(rooms);
    await joined([BLOG]);
    const listed = (await service.control('sockets')).body;
    assert.equal(listed.length, 2);
    assert.deepEqual(listed.map((s) => [...s.rooms].sort()).sort(), [[...rooms].sort(), [BLOG]].sort());
    a.emit('join', { rooms: ['extra'] });
    a.emit('join', { rooms: 'not a list' });
    await waitFor(async () => (await service.control('sockets')).body.some((s) => s.rooms.includes('extra')));
    const again = (await service.control('sockets')).body.find((s) => s.rooms.includes('extra'));
    assert.deepEqual([...again.rooms].sort(), [...rooms, 'extra'].sort());
  });

  test('an accepted send reaches its room as a ciphered record of the stored message', async () => {
    const shop = await joined([SHOP]);
    const blog = await joined([BLOG]);
    const reply = await service.operation('chat/send.php', sendPayload());
    assert.equal(reply.status_message, 'Ok');
    const [record] = await shop.waitForRecords(1);
    assert.deepEqual(Object.keys(record), ['time', 'type', 'data', 'receivers', 'from']);
    assert.equal(record.type, 'message');
    assert.equal(record.from, SARA);
    assert.deepEqual(JSON.parse(record.receivers), [SHOP]);
    assert.ok(Number.isInteger(record.time));
    assert.notEqual(record.data, JSON.stringify(reply.data));
    const message = service.decipher(record.data);
    assert.equal(message, JSON.stringify(reply.data));
    assert.deepEqual(Object.keys(JSON.parse(message)),
      ['id', 'type', 'data', 'reply', 'from', 'time', 'visitor', 'channel', 'department']);
    await pause(100);
    assert.equal(blog.records().length, 0);
  });

  test('a message between two operators reaches their chat room with their pair as visitor', async () => {
    const chat = await joined([PAIR, PAIR_CHANNEL]);
    const shop = await joined([SHOP]);
    const reply = await service.operation('chat/send.php', sendPayload({
      chone: PAIR, chtwo: 'operatorsChat', client: 'opop', mail: null, from: JOHN, wiau: SHOP,
    }));
    assert.equal(reply.status_message, 'Ok');
    const [record] = await chat.waitForRecords(1);
    const message = JSON.parse(service.decipher(record.data));
    assert.equal(message.channel, PAIR_CHANNEL);
    assert.equal(message.visitor, PAIR);
    await pause(100);
    assert.equal(shop.records().length, 0);
  });

  const refusals = [
    ['a fault', 'refuse', {}],
    ['an unknown conversation', null, { chone: 'vinobody01' }],
    ['a missing key', null, { from: undefined }],
    ['a mail that does not suit the type', null, { type: 'article', mail: {} }],
  ];
  for (const [name, fault, overrides] of refusals) {
    test(`a refused send broadcasts nothing: ${name}`, async () => {
      const shop = await joined([SHOP]);
      if (fault) await service.control(`fault?operation=chat/send.php&kind=${fault}`);
      const reply = await service.operation('chat/send.php', sendPayload(overrides));
      assert.notEqual(reply.status_message, 'Ok');
      await pause(150);
      assert.equal(shop.records().length, 0);
      assert.equal((await service.control('broadcasts')).body.length, 0);
    });
  }

  test('share reaches the other sockets of its rooms as a plain presence record', async () => {
    const sender = await joined([SHOP, `${SHOP}onlineLi`]);
    const peer = await joined([SHOP, `${SHOP}onlineLi`]);
    const outsider = await joined([BLOG, `${BLOG}onlineLi`]);
    const presence = JSON.stringify({ name: 'operator', 'is-typing': true, 'is-typing-val': MARYAM });
    sender.emit('share', {
      rooms: [SHOP, `${SHOP}onlineLi`],
      data: { channels: [SHOP], from: SARA, type: 'online', receivers: JSON.stringify([`${SHOP}onlineLi`]), data: presence },
    });
    const [record] = await peer.waitForRecords(1);
    assert.equal(record.type, 'online');
    assert.equal(record.from, SARA);
    assert.equal(record.data, presence);
    assert.equal(record.node, 'true');
    assert.deepEqual(JSON.parse(record.receivers), [`${SHOP}onlineLi`]);
    await pause(150);
    assert.equal(peer.records().length, 1, 'one record for a socket in both rooms');
    assert.equal(sender.records().length, 0);
    assert.equal(outsider.records().length, 0);
  });

  test('a malformed share is dropped', async () => {
    const sender = await joined([SHOP]);
    const peer = await joined([SHOP]);
    for (const bad of [null, 'text', { rooms: SHOP, data: {} }, { rooms: [SHOP] }, { rooms: [SHOP], data: { data: 5 } }]) {
      sender.emit('share', bad);
    }
    await pause(200);
    assert.equal(peer.records().length, 0);
  });

  test('the scripted visitor comes, shows his page, types and writes, in that order', async () => {
    const widgetRoom = await joined([SHOP]);
    const presenceRoom = await joined([`${SHOP}onlineLi`]);
    const opened = (await service.control('visitor/open',
      { widget: SHOP, name: 'آرش', page: 'https://books.example.test/', title: 'خانه', text: 'سلام' })).body;
    assert.equal(opened.channel, `${opened.au}-${SHOP}`);
    await service.control('visitor/presence',
      { au: opened.au, page: 'https://books.example.test/cart', title: 'سبد', typing: true, typingVal: 'کی' });
    const sent = (await service.control('visitor/message', { au: opened.au, text: 'کی می‌رسد؟' })).body;
    await service.control('visitor/presence', { au: opened.au, page: 'https://books.example.test/cart', title: 'سبد' });
    const plain = (await service.control('visitor/message', { au: opened.au, text: 'بی‌رمز', plain: true })).body;

    const head = await widgetRoom.waitForRecords(4);
    assert.deepEqual(head.map((r) => r.type), ['visitor_changed', 'message', 'message', 'message']);
    const visitor = JSON.parse(service.decipher(head[0].data));
    assert.equal(visitor.au, opened.au);
    assert.equal(visitor['active-op'], '["firstDefault:waiting"]');
    assert.deepEqual(head.slice(1, 3).map((r) => JSON.parse(service.decipher(r.data)).data), ['سلام', 'کی می‌رسد؟']);
    assert.equal(JSON.parse(service.decipher(head[2].data)).id, sent.id);
    assert.equal(head[3].node, 'true');
    assert.equal(JSON.parse(head[3].data).id, plain.id);

    const seen = await presenceRoom.waitForRecords(3);
    assert.deepEqual(seen.map((r) => JSON.parse(r.data)), [
      { name: 'widget', 'is-typing': false, 'is-typing-val': '', 'pg-url': 'https://books.example.test/', 'pg-tit': 'خانه' },
      { name: 'widget', 'is-typing': true, 'is-typing-val': 'کی', 'pg-url': 'https://books.example.test/cart', 'pg-tit': 'سبد' },
      { name: 'widget', 'is-typing': false, 'is-typing-val': '', 'pg-url': 'https://books.example.test/cart', 'pg-tit': 'سبد' },
    ]);
    assert.ok(seen.every((r) => r.from === opened.au && r.receivers === JSON.stringify([SHOP])));

    const times = (await service.control('broadcasts')).body.map((b) => b.record.time);
    assert.ok(times.every((t, i) => i === 0 || t > times[i - 1]), 'record times strictly increase');

    const statics = await service.operation(`vi/get-vi-statics.php?browser=b&viAu=${opened.au}`);
    assert.deepEqual(statics.data.map((v) => v.page), ['https://books.example.test/', 'https://books.example.test/cart']);
    const received = await service.operation('chat/receive.php',
      { browser: 'b', chone: opened.au, chtwo: SHOP, after: '1970-01-01 12:00:00' });
    assert.deepEqual(received.data.map((m) => m.data), ['سلام', 'کی می‌رسد؟', 'بی‌رمز']);
  });

  test('a burst of messages arrives whole and in order, each after its change was kept', async () => {
    const shop = await joined([SHOP]);
    const texts = Array.from({ length: 200 }, (_, i) => `پیام ${i}`);
    const sent = (await service.control('visitor/messages', { au: MARYAM, texts })).body;
    assert.equal(sent.length, texts.length);
    const records = await shop.waitForRecords(texts.length, 10000);
    const messages = records.map((r) => JSON.parse(service.decipher(r.data)));
    assert.deepEqual(messages.map((m) => m.data), texts);
    assert.deepEqual(messages.map((m) => m.id), sent.map((m) => m.id));
    const kept = JSON.parse(fs.readFileSync(service.stateFile, 'utf8')).state.messages.map((m) => m.id);
    assert.ok(sent.every((m) => kept.includes(m.id)));
  });

  test('scripted visitor controls refuse what they cannot do', async () => {
    const cases = [
      ['visitor/open', { widget: 'winone00001' }],
      ['visitor/open', {}],
      ['visitor/message', { au: 'vinobody01', text: 'x' }],
      ['visitor/message', { au: MARYAM }],
      ['visitor/presence', { au: 5 }],
      ['visitor/messages', { au: MARYAM, texts: 'x' }],
      ['visitor/messages', { au: MARYAM, texts: ['x', 5] }],
    ];
    for (const [name, body] of cases) {
      const { status } = await service.control(name, body);
      assert.equal(status, 400, `${name} ${JSON.stringify(body)}`);
    }
    assert.equal((await service.control('broadcasts')).body.length, 0);
  });

  test('toAllMessage reaches every widget room, or the rooms asked for', async () => {
    const shop = await joined([SHOP]);
    const blog = await joined([BLOG]);
    await service.control('broadcast', { type: 'toAllMessage' });
    await service.control('broadcast', { type: 'toAllMessage', rooms: [BLOG] });
    assert.equal((await shop.waitForRecords(1))[0].type, 'toAllMessage');
    assert.equal((await blog.waitForRecords(2))[1].type, 'toAllMessage');
    await pause(100);
    assert.equal(shop.records().length, 1);
  });

  const changes = [
    ['vi/set-op.php', { browser: 'b', vi: MARYAM, op: '["firstDefault:opjohn0002"]', wi: SHOP },
      (v) => v['active-op'] === '["firstDefault:opjohn0002"]'],
    ['vi/set-data.php', { browser: 'b', au: MARYAM, wiau: SHOP, name: 'مریم', mail: 'm@x.test', phone: '1', desc: '' },
      (v) => v.name === 'مریم' && v.mail === 'm@x.test'],
    ['vi/set-tags.php', { browser: 'b', au: MARYAM, tags: '["ویژه"]', wiau: SHOP }, (v) => v.tags === '["ویژه"]'],
    ['chat/close.php', { browser: 'b', viau: MARYAM, widget: SHOP, department: 'allDelete' },
      (v) => v['active-op'] === 'closed'],
    ['chat/close-g.php', { browser: 'b', visau: [[SHOP, MARYAM]], wisau: [SHOP] }, (v) => v['active-op'] === 'closed'],
    ['conv/block.php', { browser: 'b', vi: MARYAM, wi: SHOP }, (v) => v['active-op'] === 'blocked'],
  ];
  for (const [operation, payload, holds] of changes) {
    test(`${operation} publishes the changed head to the widget's room`, async () => {
      const shop = await joined([SHOP]);
      const reply = await service.operation(operation, payload);
      assert.equal(reply.status_message, 'Ok');
      const [record] = await shop.waitForRecords(1);
      assert.equal(record.type, 'visitor_changed');
      const head = JSON.parse(service.decipher(record.data));
      assert.equal(head.au, MARYAM);
      assert.ok(holds(head), JSON.stringify(head));
      assert.equal(head.visits, undefined);
    });
  }

  test('a browser signed in as one operator cannot act for another', async () => {
    const signIn = await service.operation(
      `sign/in.php?browser=console-1&mail=sara@example.test&password=sarapass1`);
    assert.equal(signIn.status_message, 'Ok');
    assert.deepEqual((await service.control('bindings')).body, { 'console-1': SARA });
    const cases = [
      ['console-1', 'op/change-op.php', { browser: 'console-1', au: JOHN, name: 'x', post: 'y' }, false],
      ['console-1', 'op/change-op.php', { browser: 'console-1', au: SARA, name: 'x', post: 'y' }, true],
      ['console-1', 'chat/send.php', sendPayload({ from: JOHN }), false],
      ['console-1', 'chat/send.php', sendPayload(), true],
      // Not an operator: a bot's or the visitor's own line.
      ['console-1', 'chat/send.php', sendPayload({ from: 'BOT' }), true],
      ['unbound', 'op/change-op.php', { browser: 'unbound', au: JOHN, name: 'x', post: 'y' }, true],
    ];
    for (const [browser, operation, payload, accepted] of cases) {
      const reply = await service.operation(operation, payload);
      assert.equal(reply.status_message === 'Ok', accepted, `${browser} ${operation} ${JSON.stringify(payload)}`);
    }
    const invoicesOfJohn = 'invoice/get-invoices.php?browser=console-1&au=opjohn0002';
    assert.equal((await service.operation(invoicesOfJohn)).status_message, 'Not signed in as this operator');
    // Another operator signing in on the installation takes it over.
    await service.operation(`sign/in.php?browser=console-1&mail=john@example.test&password=johnpass2`);
    assert.equal((await service.operation(invoicesOfJohn)).status_message, 'Ok');
  });

  test('the state, the bindings and the record clock survive a restart on the same port', async () => {
    await service.operation(`sign/in.php?browser=console-1&mail=sara@example.test&password=sarapass1`);
    await service.operation('sign/up.php', { browser: 'b', name: 'نگار', mail: 'negar@example.test', password: 'negar-pass' });
    // A get that changes something is kept too.
    assert.equal((await service.operation('sign/forget.php?mail=john@example.test')).status_message, 'Ok');
    const opened = (await service.control('visitor/open', { widget: BLOG, text: 'Hello' })).body;
    const sent = (await service.control('visitor/message', { au: opened.au, text: 'Still there?' })).body;
    const lastTime = (await service.control('broadcasts')).body.at(-1).record.time;
    const port = service.port;

    await service.restart();
    assert.equal(service.port, port);
    const state = (await service.control('state')).body;
    assert.ok(state.visitors.some((v) => v.au === opened.au));
    assert.ok(state.messages.some((m) => m.id === sent.id && m.data === 'Still there?'));
    assert.deepEqual((await service.control('bindings')).body, { 'console-1': SARA });
    assert.deepEqual(Object.values(state.resetCodes), [JOHN]);

    // Passwords reach the file only as hashes, and still sign in.
    const file = fs.readFileSync(service.stateFile, 'utf8');
    for (const secret of ['sarapass1', 'johnpass2', 'negar-pass']) assert.ok(!file.includes(secret), secret);
    for (const [mail, password, ok] of [['sara@example.test', 'sarapass1', true], ['negar@example.test', 'negar-pass', true],
      ['negar@example.test', 'sarapass1', false]]) {
      const reply = await service.operation(`sign/in.php?browser=b2&mail=${mail}&password=${password}`);
      assert.equal(reply.status_message === 'Ok', ok, `${mail} ${password}`);
    }

    const shop = await joined([BLOG]);
    await service.control('visitor/message', { au: opened.au, text: 'After the restart' });
    const [record] = await shop.waitForRecords(1);
    assert.ok(record.time > lastTime);
    const received = await service.operation('chat/receive.php',
      { browser: 'b', chone: opened.au, chtwo: BLOG, after: '1970-01-01 12:00:00' });
    assert.deepEqual(received.data.map((m) => m.data), ['Hello', 'Still there?', 'After the restart']);
  });
});

function sameRooms(a, b) {
  return a.length === b.length && [...a].sort().every((x, i) => x === [...b].sort()[i]);
}

test('a state file that cannot be read stops the start and is kept as it was', async () => {
  const service = new StandInProcess();
  try {
    for (const content of ['{"state": ', '[]', 'null']) {
      fs.writeFileSync(service.stateFile, content);
      await assert.rejects(service.start(0), /exited/);
      assert.equal(fs.readFileSync(service.stateFile, 'utf8'), content);
    }
  } finally {
    await service.cleanUp();
  }
});

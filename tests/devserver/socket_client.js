'use strict';
// The few Engine.IO v4 / Socket.IO frames a test needs, over a plain websocket:
// open, namespace connect, ping/pong, events. Records of the stand-in's
// "message" events are decoded as they arrive.
const WebSocket = require('ws');

class TestSocket {
  constructor(port) {
    this.port = port;
    this.events = [];      // [name, ...args] in arrival order
    this.waiters = [];
    this.ws = null;
  }

  connect() {
    this.ws = new WebSocket(`ws://127.0.0.1:${this.port}/socket.io/?EIO=4&transport=websocket`);
    return new Promise((resolve, reject) => {
      this.ws.on('error', reject);
      this.ws.on('message', (raw) => {
        const frame = raw.toString();
        if (frame.startsWith('0')) this.ws.send('40');
        else if (frame === '2') this.ws.send('3');
        else if (frame.startsWith('40')) resolve(this);
        else if (frame.startsWith('42')) this.received(JSON.parse(frame.slice(2)));
      });
    });
  }

  received(event) {
    this.events.push(event);
    for (const w of [...this.waiters]) w();
  }

  emit(name, arg) {
    this.ws.send(`42${JSON.stringify([name, arg])}`);
  }

  // The records of "message" events so far.
  records() {
    return this.events.filter((e) => e[0] === 'message').map((e) => JSON.parse(e[1]).data);
  }

  // Resolves once `count` records arrived; rejects after `ms`.
  waitForRecords(count, ms = 3000) {
    return new Promise((resolve, reject) => {
      const check = () => {
        if (this.records().length >= count) {
          this.waiters = this.waiters.filter((w) => w !== check);
          clearTimeout(timer);
          resolve(this.records());
        }
      };
      const timer = setTimeout(() => {
        this.waiters = this.waiters.filter((w) => w !== check);
        reject(new Error(`${this.records().length} of ${count} records after ${ms} ms`));
      }, ms);
      this.waiters.push(check);
      check();
    });
  }

  close() {
    if (this.ws) this.ws.terminate();
  }
}

module.exports = { TestSocket };

'use strict';
// The stand-in as a child process for Node tests: fresh random settings, a
// state file, the test controls, and the console's envelope to talk to it.
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { readSettings, writeRandomSettings } = require('../../devserver/lib/settings');
const { encipher, decipher } = require('../../devserver/lib/envelope');

const SERVER = path.join(__dirname, '..', '..', 'devserver', 'server.js');

class StandInProcess {
  constructor() {
    this.dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lumeno-socket-test-'));
    this.settingsFile = path.join(this.dir, 'lumeno.ini');
    writeRandomSettings(this.settingsFile, 0);
    this.settings = readSettings(this.settingsFile);
    this.stateFile = path.join(this.dir, 'state.json');
    this.port = 0;
    this.child = null;
  }

  // Starts on the given port (a free one the first time), with the same state file.
  start(port = this.port) {
    this.child = spawn(process.execPath, [SERVER, '--settings', this.settingsFile, '--port', String(port),
      '--storage', path.join(this.dir, 'storage'), '--state', this.stateFile, '--test-control'],
    { stdio: ['pipe', 'pipe', 'inherit'] });
    return new Promise((resolve, reject) => {
      let out = '';
      this.child.once('exit', (code) => reject(new Error(`stand-in exited with ${code}`)));
      this.child.stdout.on('data', (chunk) => {
        out += chunk;
        const m = /listening (\d+)/.exec(out);
        if (m) {
          this.port = Number(m[1]);
          resolve(this.port);
        }
      });
    });
  }

  stop() {
    if (!this.child) return Promise.resolve();
    const child = this.child;
    this.child = null;
    if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
    return new Promise((resolve) => {
      child.removeAllListeners('exit');
      child.once('exit', () => resolve());
      child.kill('SIGKILL');
    });
  }

  async restart() {
    await this.stop();
    return this.start(this.port);
  }

  url(p) { return `http://127.0.0.1:${this.port}/${p}`; }

  async control(name, body) {
    const init = body === undefined ? {} : { method: 'POST', body: JSON.stringify(body) };
    const res = await fetch(this.url(`__stand-in/${name}`), init);
    return { status: res.status, body: await res.json() };
  }

  // An enveloped post or get, as the console sends it.
  async operation(operation, payload = null) {
    const s = this.settings;
    const envelope = {
      [s.timeField]: Date.now(), [s.operationField]: operation, [s.modeField]: payload ? '1' : '0',
      [s.payloadField]: payload ?? '',
    };
    const res = await fetch(this.url(s.path), { method: 'POST', body: encipher(s, JSON.stringify(envelope)) });
    return res.json();
  }

  decipher(text) { return decipher(this.settings, text); }

  async cleanUp() {
    await this.stop();
    fs.rmSync(this.dir, { recursive: true, force: true });
  }
}

module.exports = { StandInProcess };

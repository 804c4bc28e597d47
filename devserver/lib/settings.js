'use strict';
// Reads and writes the settings file the console and the stand-in share.
const fs = require('fs');
const crypto = require('crypto');

function parseIni(text) {
  const out = {};
  let section = '';
  for (const raw of text.split('\n')) {
    const line = raw.trim();
    if (!line || line.startsWith(';') || line.startsWith('#')) continue;
    if (line.startsWith('[') && line.endsWith(']')) { section = line.slice(1, -1).trim(); continue; }
    const eq = line.indexOf('=');
    if (eq <= 0) throw new Error(`not key=value: ${line}`);
    out[`${section}/${line.slice(0, eq).trim()}`] = line.slice(eq + 1).trim();
  }
  return out;
}

function readSettings(file) {
  const ini = parseIni(fs.readFileSync(file, 'utf8'));
  const get = (k) => {
    if (!ini[k]) throw new Error(`${file}: missing ${k}`);
    return ini[k];
  };
  return {
    web: get('server/web'),
    socket: get('server/socket'),
    key: Buffer.from(get('envelope/key'), 'utf8'),
    iv: Buffer.from(get('envelope/iv'), 'utf8'),
    timeField: get('envelope/timeField'),
    operationField: get('envelope/operationField'),
    modeField: get('envelope/modeField'),
    payloadField: get('envelope/payloadField'),
    path: get('envelope/path'),
  };
}

// Printable characters that need no quoting in the INI form.
const ALPHABET = 'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789';

function randomText(n) {
  const bytes = crypto.randomBytes(n);
  let s = '';
  for (let i = 0; i < n; i++) s += ALPHABET[bytes[i] % ALPHABET.length];
  return s;
}

// Letters only: JSON.parse puts integer-like keys first, so a digit would
// move its entry and the envelope's order check would refuse every request.
function randomFieldNames() {
  const letters = [...ALPHABET].filter((c) => !/[0-9]/.test(c));
  const picked = [];
  while (picked.length < 4) {
    const c = letters[crypto.randomInt(letters.length)];
    if (!picked.includes(c)) picked.push(c);
  }
  return picked;
}

// A fresh settings file with random cipher values, for one run.
function writeRandomSettings(file, port) {
  const [t, o, m, p] = randomFieldNames();
  const base = `http://127.0.0.1:${port}/`;
  const text = [
    '[server]', `web=${base}`, `socket=${base}`,
    '[envelope]', `key=${randomText(16)}`, `iv=${randomText(16)}`,
    `timeField=${t}`, `operationField=${o}`, `modeField=${m}`, `payloadField=${p}`,
    `path=${randomText(10)}`, '',
  ].join('\n');
  fs.writeFileSync(file, text, { mode: 0o600 });
}

module.exports = { parseIni, readSettings, writeRandomSettings };

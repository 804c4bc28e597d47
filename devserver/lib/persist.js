'use strict';
// The state file: the service's state, the installation bindings and the last
// record time, rewritten after every change so that a restart on the same
// file goes on where the service stopped. Passwords never reach the file in
// the clear: they are kept there as salted scrypt hashes.
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');

const SCRYPT_LENGTH = 32;

function hashPassword(plain) {
  const salt = crypto.randomBytes(16);
  const hash = crypto.scryptSync(plain, salt, SCRYPT_LENGTH);
  return { scrypt: `${salt.toString('base64')}:${hash.toString('base64')}` };
}

// A password as kept: the plain text (sample data, this run's changes) or,
// after a restart, the hash the file held.
function passwordEquals(stored, given) {
  if (typeof given !== 'string') return false;
  if (typeof stored === 'string') {
    const a = crypto.createHash('sha256').update(stored, 'utf8').digest();
    const b = crypto.createHash('sha256').update(given, 'utf8').digest();
    return crypto.timingSafeEqual(a, b);
  }
  if (!stored || typeof stored.scrypt !== 'string') return false;
  const [salt, hash] = stored.scrypt.split(':').map((p) => Buffer.from(p || '', 'base64'));
  if (!salt.length || hash.length !== SCRYPT_LENGTH) return false;
  return crypto.timingSafeEqual(crypto.scryptSync(given, salt, SCRYPT_LENGTH), hash);
}

function createStateFile(file) {
  // au -> {plain, hashed}: a password is hashed once, not at every write.
  const hashed = new Map();
  let lastText = null;

  function safePasswords(passwords) {
    const out = {};
    for (const [au, value] of Object.entries(passwords || {})) {
      if (typeof value !== 'string') { out[au] = value; continue; }
      let entry = hashed.get(au);
      if (!entry || entry.plain !== value) {
        entry = { plain: value, hashed: hashPassword(value) };
        hashed.set(au, entry);
      }
      out[au] = entry.hashed;
    }
    return out;
  }

  return {
    read() {
      if (!fs.existsSync(file)) return null;
      let saved;
      try {
        saved = JSON.parse(fs.readFileSync(file, 'utf8'));
      } catch (e) {
        // Never started over on a file that cannot be read: that would replace it.
        throw new Error(`${file} is not a state file: ${e.message}`);
      }
      if (!saved || typeof saved.state !== 'object') throw new Error(`${file} is not a state file`);
      lastText = JSON.stringify(saved);
      return saved;
    },
    // Written to a neighbour and renamed over the file: a crash mid-write
    // leaves the previous state whole.
    write({ state, bindings, recordTime }) {
      const saved = { state: { ...state, passwords: safePasswords(state.passwords) }, bindings, recordTime };
      const text = JSON.stringify(saved);
      if (text === lastText) return;
      const tmp = path.join(path.dirname(file), `.${path.basename(file)}.${process.pid}.tmp`);
      fs.writeFileSync(tmp, text, { mode: 0o600 });
      fs.renameSync(tmp, file);
      lastText = text;
    },
  };
}

module.exports = { createStateFile, passwordEquals };

'use strict';
// The request envelope and the socket-data cipher, as the console writes them.
const crypto = require('crypto');

function encipher(settings, text) {
  const c = crypto.createCipheriv('aes-128-cbc', settings.key, settings.iv);
  return Buffer.concat([c.update(Buffer.from(text, 'utf8')), c.final()]).toString('base64');
}

function decipher(settings, base64) {
  const d = crypto.createDecipheriv('aes-128-cbc', settings.key, settings.iv);
  const plain = Buffer.concat([d.update(Buffer.from(base64, 'base64')), d.final()]);
  return new TextDecoder('utf-8', { fatal: true }).decode(plain);
}

class EnvelopeError extends Error {}

// Opens a posted body into {time, operation, mode, payload, path, query}.
function openEnvelope(settings, body) {
  const text = body.toString('latin1').trim();
  if (!/^[A-Za-z0-9+/]+={0,2}$/.test(text) || text.length % 4 !== 0) throw new EnvelopeError('body is not Base64');
  let json;
  try {
    json = JSON.parse(decipher(settings, text));
  } catch (e) {
    throw new EnvelopeError(`body does not decipher to JSON: ${e.message}`);
  }
  const keys = Object.keys(json);
  const expected = [settings.timeField, settings.operationField, settings.modeField, settings.payloadField];
  if (keys.join('|') !== expected.join('|')) throw new EnvelopeError(`envelope keys are ${keys.join(',')}`);
  const time = json[settings.timeField];
  const operation = json[settings.operationField];
  const mode = json[settings.modeField];
  const payload = json[settings.payloadField];
  if (!Number.isInteger(time)) throw new EnvelopeError('time is not an integer number');
  if (typeof operation !== 'string' || !operation) throw new EnvelopeError('operation is not a text');
  if (mode === '1') {
    if (payload === null || typeof payload !== 'object' || Array.isArray(payload)) {
      throw new EnvelopeError('post payload is not an object');
    }
    return { time, operation, mode, payload, path: operation, query: null };
  }
  if (mode === '0') {
    if (payload !== '') throw new EnvelopeError('get payload is not ""');
    const q = operation.indexOf('?');
    const path = q < 0 ? operation : operation.slice(0, q);
    const query = Object.fromEntries(new URLSearchParams(q < 0 ? '' : operation.slice(q + 1)));
    return { time, operation, mode, payload, path, query };
  }
  throw new EnvelopeError(`mode is ${JSON.stringify(mode)}`);
}

module.exports = { encipher, decipher, openEnvelope, EnvelopeError };

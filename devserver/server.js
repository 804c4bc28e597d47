#!/usr/bin/env node
'use strict';
// Starts the stand-in service on 127.0.0.1:
//   node devserver/server.js --settings FILE [--port N] [--data DIR] [--storage DIR] [--state FILE]
//                            [--test-control] [--scripted-visitor [--visitor-every MS]] [--recent-samples]
// --data is a folder of JSON files, each one part of the state named after its file.
// --recent-samples moves the sample times so the latest is a moment ago (a demo).
// --state keeps the state in FILE: read at start when it exists, rewritten after every change.
// Prints "listening <port>" once it accepts connections.
const fs = require('fs');
const os = require('os');
const path = require('path');
const { readSettings } = require('./lib/settings');
const { createStandIn } = require('./lib/app');

function option(name, fallback) {
  const i = process.argv.indexOf(`--${name}`);
  return i >= 0 ? process.argv[i + 1] : fallback;
}

const settingsFile = option('settings');
if (!settingsFile) {
  console.error('usage: server.js --settings FILE [--port N] [--data DIR] [--storage DIR] [--state FILE] '
    + '[--test-control] [--scripted-visitor [--visitor-every MS]] [--recent-samples]');
  process.exit(2);
}
const settings = readSettings(settingsFile);
const { readSampleData, shiftToNow } = require('./lib/sample_data');
const read = readSampleData(option('data', path.join(__dirname, 'sample-data')));
// A demo reads its sample conversations as of today; tests keep the fixed dates.
const data = process.argv.includes('--recent-samples') ? shiftToNow(read) : read;
const storageDir = option('storage', fs.mkdtempSync(path.join(os.tmpdir(), 'lumeno-stand-in-')));
const testControl = process.argv.includes('--test-control');
const stateFile = option('state', null);
let standIn;
try {
  standIn = createStandIn({ settings, data, storageDir, testControl, stateFile });
} catch (e) {
  console.error(`stand-in: ${e.message}`);
  process.exit(1);
}
const { server, ctx, routes } = standIn;
require('./lib/realtime').attach(server, ctx);

// Under a test, the service ends with the test process: its stdin closes then.
if (testControl) {
  process.stdin.on('end', () => process.exit(0));
  process.stdin.resume();
}

// A visitor who comes, types and writes every few seconds, then leaves.
if (process.argv.includes('--scripted-visitor')) {
  const every = Number(option('visitor-every', '4000'));
  require('./lib/scripted_visitor').schedule(ctx, routes, { everyMs: every > 0 ? every : 4000 });
}

server.listen(Number(option('port', '0')), '127.0.0.1', () => {
  console.log(`listening ${server.address().port}`);
});

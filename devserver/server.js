#!/usr/bin/env node
'use strict';
// Starts the stand-in service on 127.0.0.1:
//   node devserver/server.js --settings FILE [--port N] [--data DIR] [--storage DIR] [--test-control]
// --data is a folder of JSON files, each one part of the state named after its file.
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
  console.error('usage: server.js --settings FILE [--port N] [--data DIR] [--storage DIR] [--test-control]');
  process.exit(2);
}
const settings = readSettings(settingsFile);
const { readSampleData } = require('./lib/sample_data');
const data = readSampleData(option('data', path.join(__dirname, 'sample-data')));
const storageDir = option('storage', fs.mkdtempSync(path.join(os.tmpdir(), 'lumeno-stand-in-')));
const testControl = process.argv.includes('--test-control');
const { server } = createStandIn({ settings, data, storageDir, testControl });
// A test that dies leaves no service behind: its end of stdin closes.
if (testControl) {
  process.stdin.on('end', () => process.exit(0));
  process.stdin.resume();
}

// The real-time socket attaches here once it exists (devserver/socket.js).
const socketModule = path.join(__dirname, 'socket.js');
if (fs.existsSync(socketModule)) require(socketModule).attach(server, settings);

server.listen(Number(option('port', '0')), '127.0.0.1', () => {
  console.log(`listening ${server.address().port}`);
});

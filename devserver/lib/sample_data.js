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

module.exports = { readSampleData };

'use strict';
// Uploads: chat files and voices, operator and widget pictures, landing
// photos. Each is stored under the storage folder and served back from the
// address it answers (stored files are served by their path).
const fs = require('fs');
const path = require('path');
const ws = require('../lib/widget_state');

const CHAT_FOLDERS = { file: 'uploads/chat', voice: 'uploads/voice' };

// One plain path segment: no separators, no leading dot, a short extension.
const SAFE_NAME = /^[A-Za-z0-9][A-Za-z0-9_-]{0,63}(\.[A-Za-z0-9]{1,10})?$/;
const SAFE_PICTURE = /^[A-Za-z0-9_-]{1,64}$/;

function exists(ctx, relative) {
  return fs.existsSync(ctx.storagePath(relative));
}

function write(ctx, relative, content) {
  const full = ctx.storagePath(relative);
  fs.mkdirSync(path.dirname(full), { recursive: true });
  fs.writeFileSync(full, content);
}

function addressOf(req, relative) {
  return `http://127.0.0.1:${req.socket.localPort}/${relative}`;
}

// The client's name when it is one safe segment that no upload has taken;
// otherwise a fresh name of the service's, keeping a safe extension.
function chatName(ctx, folder, requested) {
  if (SAFE_NAME.test(requested) && !exists(ctx, `${folder}/${requested}`)) return requested;
  const ext = /\.[A-Za-z0-9]{1,10}$/.exec(requested || '');
  let name;
  do name = ws.code(20) + (ext ? ext[0] : ''); while (exists(ctx, `${folder}/${name}`));
  return name;
}

function chatUpload(folder) {
  return ({ fields, files }, ctx, req) => {
    const r = ws.texts(fields, 'browser', 'name');
    const file = files.file;
    if (!r || !file) return ctx.refused();
    // This refusal names its reason in "data", where an address would stand.
    if (file.content.length === 0) return { status_message: 'No', data: 'The file is empty.' };
    const relative = `${folder}/${chatName(ctx, folder, r.name)}`;
    write(ctx, relative, file.content);
    return ctx.ok(addressOf(req, relative));
  };
}

function findOperator(state, au) {
  const ops = Array.isArray(state.operators) ? state.operators : Object.values(state.operators || {});
  return ops.find((o) => o && o.au === au) || null;
}

function removePicture(ctx, name) {
  if (!SAFE_PICTURE.test(name || '')) return;
  const full = ctx.storagePath(`pictures/op/${name}.png`);
  if (fs.existsSync(full)) fs.unlinkSync(full);
}

// "itswidget" stands for a widget's picture, which its editor then names in
// the widget's configuration; otherwise the picture is the operator's own.
function profilePhoto({ fields, files }, ctx) {
  const r = ws.texts(fields, 'browser', 'newp', 'lastp', 'au');
  if (!r) return ctx.refused();
  const forWidget = r.au === 'itswidget';
  const operator = forWidget ? null : findOperator(ctx.state, r.au);
  if (!forWidget && !operator) return ctx.refused();
  // A widget's logo removed: the widget falls back to the default picture,
  // which is never replaced, and the old file stays (it may be another's).
  if (forWidget && r.newp === 'defwi' && !files.file) return ctx.ok(true);

  if (r.newp !== 'none') {
    const relative = `pictures/op/${r.newp}.png`;
    // A picture name is never taken over: it could be someone else's.
    if (!files.file || !SAFE_PICTURE.test(r.newp) || exists(ctx, relative)) return ctx.refused();
    write(ctx, relative, files.file.content);
  }
  if (operator) {
    if (operator.picture && operator.picture === r.lastp && r.lastp !== r.newp) removePicture(ctx, r.lastp);
    operator.picture = r.newp;
  }
  return ctx.ok(true);
}

function imageExtension(content) {
  if (content.slice(0, 8).equals(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]))) return 'png';
  if (content[0] === 0xff && content[1] === 0xd8 && content[2] === 0xff) return 'jpg';
  if (content.slice(0, 4).toString('latin1') === 'GIF8') return 'gif';
  if (content.slice(0, 4).toString('latin1') === 'RIFF' && content.slice(8, 12).toString('latin1') === 'WEBP') return 'webp';
  return null;
}

// The service names the stored photo; "newp" is not used.
function landingPhoto({ fields, files }, ctx, req) {
  const r = ws.texts(fields, 'browser', 'newp', 'wiau');
  if (!r || !files.file || !ws.findWidget(ctx.state, r.wiau)) return ctx.refused();
  const ext = imageExtension(files.file.content);
  if (!ext) return ctx.refused('not a picture');
  let relative;
  do relative = `pictures/landing/${r.wiau}-${ws.code(10)}.${ext}`; while (exists(ctx, relative));
  write(ctx, relative, files.file.content);
  return ctx.ok(addressOf(req, relative));
}

// The download button of the console names the stored file by its last part.
function download(req, body, ctx, url) {
  const name = url.searchParams.get('file') || '';
  if (SAFE_NAME.test(name)) {
    for (const folder of Object.values(CHAT_FOLDERS)) {
      const full = ctx.storagePath(`${folder}/${name}`);
      if (fs.existsSync(full)) return { raw: fs.readFileSync(full), type: 'application/octet-stream' };
    }
  }
  return { raw: JSON.stringify({ error: 'not found' }), type: 'application/json; charset=utf-8', status: 404 };
}

function register(routes) {
  routes.upload.set('php/chat/upload-file.php', chatUpload(CHAT_FOLDERS.file));
  routes.upload.set('php/chat/upload-voice-file.php', chatUpload(CHAT_FOLDERS.voice));
  routes.upload.set('php/op/upload-profile-photo.php', profilePhoto);
  routes.upload.set('php/wi/upload-landing-photo.php', landingPhoto);
  routes.plain.set('GET php/util/downloader.php', download);
}

module.exports = { register };

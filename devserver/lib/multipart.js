'use strict';
// A small multipart/form-data reader: enough for the console's uploads.

function parseMultipart(body, contentType) {
  const m = /boundary=(?:"([^"]+)"|([^;]+))/i.exec(contentType || '');
  if (!m) throw new Error('no multipart boundary');
  const boundary = Buffer.from(`--${m[1] || m[2]}`);
  const fields = {};
  const files = {};
  const order = [];  // part names as they came
  let pos = body.indexOf(boundary);
  while (pos >= 0) {
    pos += boundary.length;
    if (body.slice(pos, pos + 2).toString() === '--') break;
    pos += 2;  // CRLF after the boundary
    const headerEnd = body.indexOf('\r\n\r\n', pos);
    if (headerEnd < 0) throw new Error('part without headers');
    const headers = body.slice(pos, headerEnd).toString('utf8');
    const next = body.indexOf(boundary, headerEnd);
    if (next < 0) throw new Error('part without end');
    const content = body.slice(headerEnd + 4, next - 2);  // CRLF before the boundary
    const name = /name="([^"]*)"/i.exec(headers);
    const filename = /filename="([^"]*)"/i.exec(headers);
    const type = /content-type:\s*([^\r\n]+)/i.exec(headers);
    if (!name) throw new Error('part without a name');
    order.push(name[1]);
    if (filename) files[name[1]] = { filename: filename[1], type: type ? type[1].trim() : '', content };
    else fields[name[1]] = content.toString('utf8');
    pos = next;
  }
  return { fields, files, order };
}

module.exports = { parseMultipart };

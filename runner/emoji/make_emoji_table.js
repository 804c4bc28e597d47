// Builds the emoji picker's table from the emojibase data (English names,
// tags, groups, skin tones) and the Persian annotations of Unicode CLDR.
// Usage: node make_emoji_table.js <emojibase-data dir> <cldr common dir> <out.tsv> [newest emoji version]
// Emojis newer than the version (the bundled colour font's) are left out: they would draw as boxes.
'use strict';
const fs = require('fs');
const path = require('path');

const [dataDir, cldrDir, outFile, newest = '15.1'] = process.argv.slice(2);
const emojis = JSON.parse(fs.readFileSync(path.join(dataDir, 'en', 'compact.json'), 'utf8'));
const messages = JSON.parse(fs.readFileSync(path.join(dataDir, 'en', 'messages.json'), 'utf8'));
const versions = new Map(JSON.parse(fs.readFileSync(path.join(dataDir, 'en', 'data.json'), 'utf8'))
  .map((e) => [e.hexcode, e.version]));
const drawable = (e) => (versions.get(e.hexcode) ?? 0) <= Number(newest);

function readXml(file) {
  try { return fs.readFileSync(file, 'utf8'); } catch (e) { return ''; }
}
function unescapeXml(s) {
  return s.replace(/&quot;/g, '"').replace(/&apos;/g, "'").replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&amp;/g, '&');
}

// Persian keywords by the emoji without its variation selectors.
const persian = new Map();
for (const file of ['annotations/fa.xml', 'annotationsDerived/fa.xml']) {
  const xml = readXml(path.join(cldrDir, file));
  const re = /<annotation cp="([^"]+)"(?: type="tts")?>([^<]*)<\/annotation>/g;
  let m;
  while ((m = re.exec(xml))) {
    const key = unescapeXml(m[1]).replace(/\uFE0F/g, '');
    const words = unescapeXml(m[2]).split('|').map((w) => w.trim()).filter(Boolean);
    persian.set(key, [...new Set([...(persian.get(key) || []), ...words])]);
  }
}

// Persian group labels from CLDR's character labels.
const labels = new Map();
{
  const xml = readXml(path.join(cldrDir, 'main', 'fa.xml'));
  const re = /<characterLabel type="([a-z_]+)">([^<]*)<\/characterLabel>/g;
  let m;
  while ((m = re.exec(xml))) labels.set(m[1], unescapeXml(m[2]));
}
const persianGroup = {
  'smileys-emotion': 'smiley', 'people-body': 'person', 'animals-nature': 'animals_nature',
  'food-drink': 'food_drink', 'travel-places': 'travel_places', 'activities': 'activities',
  'objects': 'objects', 'symbols': 'symbols', 'flags': 'flags',
};

const clean = (s) => String(s).replace(/[\t\r\n]+/g, ' ').trim();
const tones = ['1F3FB', '1F3FC', '1F3FD', '1F3FE', '1F3FF'];
const lines = [];
const groups = messages.groups.filter((g) => g.key !== 'component').sort((a, b) => a.order - b.order);
const groupIndex = new Map();
groups.forEach((g, i) => {
  groupIndex.set(g.order, i);
  lines.push(['G', g.key, labels.get(persianGroup[g.key]) || g.message, g.message].map(clean).join('\t'));
});

const sorted = emojis.filter((e) => groupIndex.has(e.group) && drawable(e)).sort((a, b) => a.order - b.order);
for (const e of sorted) {
  // One variant per tone, where every person of it has that tone.
  let skins = '';
  if (e.skins) {
    const byTone = tones.map((t) => e.skins.filter(drawable).find((s) => {
      const parts = s.hexcode.split('-').filter((p) => tones.includes(p));
      return parts.length > 0 && parts.every((p) => p === t);
    }));
    if (byTone.every(Boolean)) skins = byTone.map((s) => s.unicode).join(' ');
  }
  const english = [e.label, ...(e.tags || [])].map((w) => clean(w).toLowerCase());
  const fa = persian.get(e.unicode.replace(/\uFE0F/g, '')) || [];
  lines.push(['E', String(groupIndex.get(e.group)), e.unicode, skins, [...new Set(english)].join(' | '),
    fa.map(clean).join(' | ')].join('\t'));
}
fs.mkdirSync(path.dirname(outFile), { recursive: true });
fs.writeFileSync(outFile, lines.join('\n') + '\n');

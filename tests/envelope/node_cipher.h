#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

// AES-128-CBC through Node's crypto module: an implementation independent of
// the program's, to check its cipher texts against. "decrypt" takes Base64
// and gives the plain bytes; "encrypt" takes plain bytes (hex) and gives Base64.
inline QByteArray nodeCipher(const char *direction, const QByteArray &key, const QByteArray &iv,
                             const QByteArray &input)
{
    static const char script[] = R"JS(
const c = require('crypto');
const [dir, key, iv, input] = process.argv.slice(1);
const k = Buffer.from(key, 'hex'), v = Buffer.from(iv, 'hex');
if (dir === 'decrypt') {
  const d = c.createDecipheriv('aes-128-cbc', k, v);
  process.stdout.write(Buffer.concat([d.update(Buffer.from(input, 'base64')), d.final()]));
} else {
  const e = c.createCipheriv('aes-128-cbc', k, v);
  process.stdout.write(Buffer.concat([e.update(Buffer.from(input, 'hex')), e.final()]).toString('base64'));
}
)JS";
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty()) {
        qWarning("node is needed for the independent cipher check");
        return "<no node>";
    }
    QProcess p;
    const QByteArray arg = QByteArray(direction) == "decrypt" ? input : input.toHex();
    p.start(node, {QStringLiteral("-e"), QString::fromLatin1(script), QString::fromLatin1(direction),
                   QString::fromLatin1(key.toHex()), QString::fromLatin1(iv.toHex()), QString::fromLatin1(arg)});
    if (!p.waitForFinished(20000) || p.exitCode() != 0) {
        qWarning("node failed: %s", p.readAllStandardError().constData());
        return "<node failed>";
    }
    return p.readAllStandardOutput();
}

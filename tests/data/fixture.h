#pragma once

#include "data/json.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

#include <functional>

namespace lumeno::testing {

// A file of tests/data/fixtures, found through LUMENO_SOURCE_DIR.
inline QByteArray fixtureBytes(const QString &name)
{
    const QString path = qEnvironmentVariable("LUMENO_SOURCE_DIR") + QStringLiteral("/tests/data/fixtures/") + name;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(path));
    QByteArray bytes = file.readAll();
    // Editors add a final line break; the texts compared never hold one.
    while (bytes.endsWith('\n'))
        bytes.chop(1);
    return bytes;
}

inline json::Json fixtureJson(const QString &name)
{
    const QByteArray bytes = fixtureBytes(name);
    return json::parse(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

// JSON written with single quotes, so that it reads in a C++ literal: every
// ' becomes ". (The meta-object compiler cannot read raw literals.)
inline QString q(const char *text)
{
    return QString::fromUtf8(text).replace(QLatin1Char('\''), QLatin1Char('"'));
}

inline json::Json obj(const QString &text)
{
    return json::parse(text);
}

// The key of the fault a reader raised, or "<accepted>".
inline QString failingKey(const std::function<void()> &read)
{
    try {
        read();
    } catch (const json::ParseError &e) {
        return QString::fromStdString(e.key());
    }
    return QStringLiteral("<accepted>");
}

// The object with one member dropped (value empty) or set to a JSON value.
inline json::Json withMember(json::Json doc, const QString &key, const QString &value)
{
    if (value.isEmpty())
        doc.erase(key.toStdString());
    else
        doc[key.toStdString()] = json::parse(value);
    return doc;
}

}  // namespace lumeno::testing

/*
 * Turns a box name into a lower-cased file stem, and a stem into the paths of the box's three
 * files. boxFileStem checks the lowered name and stops at the first failure, where refuse() throws
 * with the name as it was given, made printable by describe(). boxPaths checks nothing itself, so
 * give it only a stem that boxFileStem answered.
 */
#include "data/box/box_names.h"

#include "data/box/box_error.h"

#include <QDir>

namespace lumeno {

namespace {

bool isReservedDeviceName(const QString &stem)
{
    // Windows opens a device for these names, with or without an extension
    // and with trailing spaces before it.
    QString base = stem.section(QLatin1Char('.'), 0, 0);
    // "con .txt" leaves the base "con ", which trims to "con" and matches. The names are listed in
    // lower case, so the stem must come lowered.
    while (base.endsWith(QLatin1Char(' ')))
        base.chop(1);
    static const QStringList plain = {QStringLiteral("con"), QStringLiteral("prn"), QStringLiteral("aux"),
                                      QStringLiteral("nul"), QStringLiteral("conin$"), QStringLiteral("conout$")};
    if (plain.contains(base))
        return true;
    if (base.size() == 4 && (base.startsWith(QLatin1String("com")) || base.startsWith(QLatin1String("lpt")))) {
        // com0 to com9 match, and so do the superscript digits one to three; com10 has five
        // characters and passes.
        const QChar n = base[3];
        return (n >= QLatin1Char('0') && n <= QLatin1Char('9')) || n == QChar(0xb9) || n == QChar(0xb2)
               || n == QChar(0xb3);
    }
    return false;
}

QString describe(const QString &name)
{
    QString shown;
    // A line feed shows as \x0a, so the message stays on one line.
    for (QChar c : name)
        shown += c.unicode() < 0x20 || c.unicode() == 0x7f ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0')) : QString(c);
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

[[noreturn]] void refuse(const QString &name, const char *why)
{
    throw BoxError(QStringLiteral("The box name %1 is not allowed: %2.").arg(describe(name), QLatin1String(why)));
}

}  // namespace

QString boxFileStem(const QString &name)
{
    const QString stem = name.toLower();
    if (stem.isEmpty())
        refuse(name, "it is empty");
    if (stem == QLatin1String(".") || stem == QLatin1String("..") || stem.contains(QLatin1String("..")))
        refuse(name, "it contains \"..\"");
    for (qsizetype i = 0; i < stem.size(); ++i) {
        const QChar c = stem[i];
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            refuse(name, "it contains a control character");
        if (QStringView(u"/\\:<>\"|?*").contains(c))
            refuse(name, "it contains a character that file names cannot hold");
        // A whole surrogate pair is one character and is stepped over; a half on its own reaches
        // the test below.
        if (c.isHighSurrogate() && i + 1 < stem.size() && stem[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            refuse(name, "it is not valid Unicode");
    }
    if (isReservedDeviceName(stem))
        refuse(name, "it is a device name");
    // 255 is the longest file name on the common file systems, in bytes or
    // in UTF-16 units; leave room for the longest extension.
    const qsizetype room = 255 - qsizetype(sizeof kBoxCompactionExtension - 1);
    // The room is 250: 255 less the five characters of .boxc. UTF-8 never takes fewer bytes than
    // the text has UTF-16 units, so this test covers both limits.
    if (stem.toUtf8().size() > room)
        refuse(name, "it is too long");
    return stem;
}

BoxPaths boxPaths(const QString &folder, const QString &stem)
{
    const QDir dir(folder);
    return {dir.filePath(stem + QLatin1String(kBoxFileExtension)),
            dir.filePath(stem + QLatin1String(kBoxCompactionExtension)),
            dir.filePath(stem + QLatin1String(kBoxLockExtension))};
}

}  // namespace lumeno

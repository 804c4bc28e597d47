/*
 * Builds a reduced form of the system's font configuration in memory and makes it the library's
 * current one. Files are picked by their two leading digits, the main XML file is copied with its
 * folder include expanded into one include per picked file, and the library parses the resulting
 * text. An empty text stands for failure and leads to the whole configuration being loaded
 * instead.
 */
#include "ui/utils/core/font_configuration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#ifdef LUMENO_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace lumeno::theme {

bool keepsConfigurationFile(QStringView fileName)
{
    // Seven characters is the shortest name that fits, as in "10.conf"; checking the size first
    // also keeps the index reads in range.
    if (fileName.size() < 7 || !fileName.endsWith(u".conf") || !fileName[0].isDigit() || !fileName[1].isDigit())
        return false;
    // "45-latin.conf" gives 4 * 10 + 5 = 45 and is left out; "50-user.conf" gives 50 and is kept.
    const int number = fileName[0].digitValue() * 10 + fileName[1].digitValue();
    return !(number >= 30 && number <= 49) && !(number >= 60 && number <= 69);
}

namespace {

// The kept files of a configuration folder, in the library's order (by name;
// the names it reads are digits and ASCII, where both orders agree).
QStringList keptFiles(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::System, QDir::Name);
    names.removeIf([](const QString &name) { return !keepsConfigurationFile(name); });
    return names;
}

void copyAttributes(const QXmlStreamReader &in, QXmlStreamWriter &out)
{
    for (const QXmlStreamAttribute &attribute : in.attributes())
        out.writeAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
}

}  // namespace

QByteArray consoleFontConfiguration(const QString &mainFile)
{
    QFile file(mainFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString base = QFileInfo(mainFile).absolutePath();
    QXmlStreamReader in(&file);
    QByteArray text;
    QXmlStreamWriter out(&text);
    out.writeStartDocument();
    bool replaced = false;
    // Counts the elements open around the reader: 1 means directly inside the root.
    int depth = 0;
    while (!in.atEnd()) {
        switch (in.readNext()) {
        case QXmlStreamReader::StartElement: {
            // A top-level include of a folder is the one replaced.
            if (depth == 1 && in.name() == u"include") {
                // Taken before readElementText, which moves the reader on to the include's end
                // tag. The EndElement case never sees that tag, so this branch must leave depth
                // alone and write its own end.
                const QXmlStreamAttributes attributes = in.attributes();
                const QString target = in.readElementText();
                // The new text is parsed from memory, so a relative folder is made absolute here:
                // "conf.d" in /etc/fonts/fonts.conf becomes /etc/fonts/conf.d.
                QString path = target.startsWith(QLatin1Char('/')) ? target : base + QLatin1Char('/') + target;
                if (!target.startsWith(QLatin1Char('~')) && QFileInfo(path).isDir()) {
                    for (const QString &name : keptFiles(path)) {
                        out.writeStartElement(QStringLiteral("include"));
                        // A file that is gone by the time the library reads the text does not fail
                        // the load.
                        out.writeAttribute(QStringLiteral("ignore_missing"), QStringLiteral("yes"));
                        out.writeCharacters(path + QLatin1Char('/') + name);
                        out.writeEndElement();
                    }
                    // Set even when the folder holds no kept file: an empty folder is not a
                    // failure.
                    replaced = true;
                } else {
                    out.writeStartElement(QStringLiteral("include"));
                    out.writeAttributes(attributes);
                    out.writeCharacters(target);
                    out.writeEndElement();
                }
                break;
            }
            ++depth;
            out.writeStartElement(in.qualifiedName().toString());
            copyAttributes(in, out);
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            out.writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            if (!in.isWhitespace())
                out.writeCharacters(in.text().toString());
            break;
        default:
            break;  // the declaration, the document type and comments
        }
    }
    // Malformed XML ends the loop too, so a half-copied text is discarded here.
    if (in.hasError() || !replaced)
        return {};
    out.writeEndDocument();
    return text;
}

void loadFontConfiguration()
{
#ifdef LUMENO_HAVE_FONTCONFIG
    // Set before the work starts, so a failed attempt is not repeated.
    static bool done = false;
    if (done)
        return;
    done = true;
    FcConfig *config = FcConfigCreate();
    if (!config)
        return;
    bool loaded = false;
    if (qEnvironmentVariableIsEmpty("FONTCONFIG_FILE") && qEnvironmentVariableIsEmpty("FONTCONFIG_PATH")) {
        FcChar8 *mainFile = FcConfigGetFilename(config, nullptr);
        if (mainFile) {
            const QByteArray text = consoleFontConfiguration(QString::fromUtf8(reinterpret_cast<const char *>(mainFile)));
            FcStrFree(mainFile);
            loaded = !text.isEmpty()
                     && FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8 *>(text.constData()), FcTrue);
        }
        if (!loaded) {
            // A failed parse may have left some rules behind, so the whole load starts from a
            // fresh object.
            FcConfigDestroy(config);
            config = FcConfigCreate();
            if (!config)
                return;
        }
    }
    if (!loaded)
        loaded = FcConfigParseAndLoad(config, nullptr, FcTrue);
    // Without a cache folder the library's own load picks one of its own;
    // leave that case to it.
    if (loaded) {
        FcStrList *caches = FcConfigGetCacheDirs(config);
        loaded = caches && FcStrListNext(caches);
        if (caches)
            FcStrListDone(caches);
    }
    // If either step fails, the current configuration is left as it was.
    if (loaded && FcConfigBuildFonts(config))
        FcConfigSetCurrent(config);
    // The current configuration holds its own reference.
    FcConfigDestroy(config);
#endif
}

} // namespace lumeno::theme

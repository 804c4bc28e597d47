#include "ui/utils/widgets/theme.h"

#include "ui/utils/widgets/console_style.h"
#include "ui/utils/core/font_configuration.h"

#include <QFontDatabase>
#include <QResource>
#include <QVariant>
#include <QWidget>

namespace lumeno::theme {

QFont font(int pixelSize, int weight)
{
    QFont f(QString::fromLatin1(kFontFamily));
    f.setPixelSize(pixelSize);
    f.setWeight(QFont::Weight(weight));
    return f;
}

QFont emojiFont(int pixelSize)
{
    QFont f = font(pixelSize);
    f.setFamilies({QString::fromLatin1(kEmojiFamily), QString::fromLatin1(kFontFamily)});
    return f;
}

namespace {
constexpr char kDarkProperty[] = "lumenoDark";
}

void markDark(QWidget *widget, bool dark)
{
    widget->setProperty(kDarkProperty, dark);
    // Everything inside takes the dark colours it does not set itself.
    if (dark)
        ConsoleStyle::applyDark(widget);
}

bool isDark(const QWidget *context)
{
    for (const QWidget *w = context; w; w = w->parentWidget()) {
        const QVariant flag = w->property(kDarkProperty);
        if (flag.isValid())
            return flag.toBool();
    }
    return false;
}

void installFonts()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    loadFontConfiguration();
    for (const char *file : {":/fonts/Vazirmatn-Regular.ttf", ":/fonts/Vazirmatn-Bold.ttf",
                             ":/fonts/Vazirmatn-ExtraLight.ttf"})
    {
        // Read where they lie in the program's resources rather than copied
        // into memory, so only the parts drawn with are ever loaded.
        const QResource resource(QString::fromLatin1(file));
        if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression)
            QFontDatabase::addApplicationFontFromData(
                QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), resource.size()));
        else
            QFontDatabase::addApplicationFont(QString::fromLatin1(file));
    }
    // The family the screens ask for is not installed on most machines.
    QFont::insertSubstitution(QString::fromLatin1(kFontFamily), QString::fromLatin1(kFallbackFamily));
}

}  // namespace lumeno::theme

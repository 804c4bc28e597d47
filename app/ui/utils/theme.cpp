/*
 * Makes fonts by pixel size and weight, keeps the dark flag as a dynamic property on widgets, and
 * registers the bundled fonts.
 */
#include "ui/utils/theme.h"

#include <QFontDatabase>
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

namespace {
constexpr char kDarkProperty[] = "lumenoDark";
}

void markDark(QWidget *widget, bool dark)
{
    widget->setProperty(kDarkProperty, dark);
}

bool isDark(const QWidget *context)
{
    // The nearest marked widget decides, even when it is marked false; an unmarked chain or a null
    // context counts as light.
    for (const QWidget *w = context; w; w = w->parentWidget()) {
        const QVariant flag = w->property(kDarkProperty);
        if (flag.isValid())
            return flag.toBool();
    }
    return false;
}

void installFonts()
{
    // The font database needs the application object to exist before the first call; later calls
    // do nothing.
    static bool done = false;
    if (done)
        return;
    done = true;
    for (const char *file : {":/fonts/Vazirmatn-Regular.ttf", ":/fonts/Vazirmatn-Bold.ttf",
                             ":/fonts/Vazirmatn-ExtraLight.ttf"})
        QFontDatabase::addApplicationFont(QString::fromLatin1(file));
    // The family the screens ask for is not installed on most machines.
    QFont::insertSubstitution(QString::fromLatin1(kFontFamily), QString::fromLatin1(kFallbackFamily));
}

}  // namespace lumeno::theme

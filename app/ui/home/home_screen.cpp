#include "ui/home/home_screen.h"

#include "gen_l10n/app_localizations.h"
#include "ui/utils/plain_page.h"

#include <QDebug>

namespace lumeno {

HomeScreen::HomeScreen(bool dark, QWidget *parent) : QWidget(parent), m_dark(dark)
{
    setObjectName(QStringLiteral("HomeScreen"));
    qDebug().noquote() << "mylog : HomeScreen created";
    buildPlainPage(this, dark, pickText(QStringLiteral("لومنو"), QStringLiteral("Lumeno")),
                   pickText(QStringLiteral("شما وارد شده‌اید. گفتگوها در این نسخه هنوز نمایش داده نمی‌شوند."),
                            QStringLiteral("You are signed in. Conversations are not shown in this version yet.")));
}

}  // namespace lumeno

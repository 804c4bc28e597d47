#include "ui/login/login.h"

#include "gen_l10n/app_localizations.h"
#include "ui/utils/plain_page.h"

#include <QDebug>

namespace lumeno {

Login::Login(bool dark, std::optional<QString> rp, QWidget *parent)
    : QWidget(parent), m_dark(dark), m_rp(std::move(rp))
{
    setObjectName(QStringLiteral("Login"));
    qDebug().noquote() << "mylog : Login created";
    buildPlainPage(this, dark, pickText(QStringLiteral("ورود"), QStringLiteral("Sign in")),
                   pickText(QStringLiteral("ورود به حساب در این نسخه هنوز در دسترس نیست."),
                            QStringLiteral("Signing in is not available in this version yet.")));
}

}  // namespace lumeno

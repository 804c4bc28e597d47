#include "ui/utils/widgets/failure_report.h"

#include "gen_l10n/app_localizations.h"
#include "ui/utils/core/document_uploads.h"
#include "ui/utils/widgets/automation_parts.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/widgets/theme.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumeno {

QCoro::Task<> reportRefusedSave(QWidget *context, QString text)
{
    const bool dark = theme::isDark(context);
    co_await errorDialog(context, pickText(QString::fromUtf8("خطا"), QStringLiteral("Error")), std::move(text),
                         AppLocalizations::of(context), dark);
}

void tellLateUploadFailures()
{
    DocumentUploads::instance().setTeller([](bool reached, const QString &what) {
        QWidget *shown = QApplication::activeWindow();
        for (QWidget *top : QApplication::topLevelWidgets())
            if (!shown && top->isVisible())
                shown = top;
        reportRefusedSave(shown, refusedSaveText(reached, what));
    });
}

QString refusedSaveText(bool reached, const QString &what)
{
    return reached ? pickText(QString::fromUtf8("سرور %1 را ذخیره نکرد. لطفا دوباره تلاش کنید.").arg(what),
                              QStringLiteral("The server did not save %1. Please try again.").arg(what))
                   : pickText(QString::fromUtf8("%1 به سرور نرسید. لطفا اتصال خود را بررسی کنید و دوباره تلاش کنید.")
                                  .arg(what),
                              QStringLiteral("%1 did not reach the server. Please check your connection and try "
                                             "again.")
                                  .arg(what));
}

QString readFailureText()
{
    return pickText(QString::fromUtf8("این بخش از سرور خوانده نشد. تا خوانده نشود چیزی ذخیره نمی شود "
                                      "تا نسخه ی ذخیره شده از بین نرود."),
                    QStringLiteral("This could not be read from the server. Nothing is saved until "
                                   "it is, so the stored copy is not lost."));
}

QWidget *makeReadFailure(QWidget *parent, bool dark, QPushButton **retry, const QString &text)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("readFailure"));
    auto *layout = new QVBoxLayout(box);
    layout->addStretch();
    auto *label = new QLabel(text.isEmpty() ? readFailureText() : text, box);
    label->setObjectName(QStringLiteral("readFailureText"));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(theme::navTitleFont());
    setTextColour(label, theme::palette(dark).bodyText);
    label->setMinimumHeight(label->fontMetrics().lineSpacing() * 3);
    layout->setContentsMargins(theme::kPagePadding * 4, 0, theme::kPagePadding * 4, 0);
    layout->addWidget(label);
    auto *button = makeTextButton(box, pickText(QString::fromUtf8("تلاش دوباره"), QStringLiteral("Try again")), [] {});
    button->setObjectName(QStringLiteral("readFailureRetry"));
    layout->addWidget(button, 0, Qt::AlignHCenter);
    layout->addStretch();
    if (retry)
        *retry = button;
    return box;
}

void setReadFailureText(QWidget *failure, const QString &text)
{
    if (auto *label = failure->findChild<QLabel *>(QStringLiteral("readFailureText")))
        label->setText(text.isEmpty() ? readFailureText() : text);
}

}  // namespace lumeno

/*
 * Serves file choosing, push tokens, microphone permission and links on the desktop, with both
 * file choosers awaiting one shared dialog coroutine that yields nothing on cancel.
 */
#include "plugins/desktop_services.h"

#include <QCoro/QCoroSignal>
#include <QDesktopServices>
#include <QFileDialog>
#include <QPointer>

namespace lumeno::host {

namespace {

QCoro::Task<std::optional<QString>> runDialog(QWidget *parent, const QString &title, const QStringList &filters)
{
    // The parent may delete the dialog while the coroutine is suspended, so the pointer is tested
    // before the selection is read.
    QPointer<QFileDialog> dialog = new QFileDialog(parent, title);
    // The selection is read after the dialog closes, so closing must not delete it; deleteLater
    // below does.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setFileMode(QFileDialog::ExistingFile);
    if (!filters.isEmpty())
        dialog->setNameFilters(filters);
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QFileDialog::finished);
    if (!dialog)
        co_return std::nullopt;
    std::optional<QString> chosen;
    if (result == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        chosen = dialog->selectedFiles().constFirst();
    dialog->deleteLater();
    co_return chosen;
}

}  // namespace

QCoro::Task<std::optional<QString>> DialogFileSelector::pickFile(QWidget *parent, const QString &title,
                                                                 const QStringList &nameFilters)
{
    return runDialog(parent, title, nameFilters);
}

QCoro::Task<std::optional<QString>> DialogFileSelector::pickImage(QWidget *parent, const QString &title)
{
    return runDialog(parent, title, {QStringLiteral("Images (*.png *.jpg *.jpeg *.gif *.webp *.bmp)")});
}

QCoro::Task<QString> DesktopPushMessaging::deviceToken()
{
    // The co_return makes this a coroutine, so the exception reaches the caller when the task is
    // awaited, not from the call itself.
    throw platform::Unavailable("push messaging is not available on the desktop");
    co_return QString();
}

QCoro::Task<bool> DesktopPermissionHandler::requestMicrophone()
{
    co_return true;
}

bool BrowserUrlLauncher::open(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

}  // namespace lumeno::host

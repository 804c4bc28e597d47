#pragma once

// What the tests of a write left while it is out share: Back on its page,
// and how the session's outbox ends it.

#include "ui/utils/core/document_uploads.h"
#include "ui/utils/widgets/dialogs.h"

#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTest>

namespace lumeno::test {

// Presses the page's Back; true once the page is gone with its write still
// on the outbox.
inline bool backWhileOut(QWidget *page)
{
    QPointer<QWidget> shown = page;
    auto *back = page ? page->findChild<QPushButton *>(QStringLiteral("backButton")) : nullptr;
    if (!back)
        return false;
    QTest::mouseClick(back, Qt::LeftButton);
    return QTest::qWaitFor([&] { return !shown; }, 5000) && Outbox::instance().busy();
}

// Once the outbox is idle: without `refused` no alert is up; with it the
// refused-save alert is, its text holding one of `names` (it is closed). The
// alert's text when that is not so, else empty.
inline QString endedAs(bool refused, const QStringList &names)
{
    if (!QTest::qWaitFor([] { return !Outbox::instance().busy(); }, 10000))
        return QStringLiteral("still out");
    AlertDialog *told = nullptr;
    if (!refused)
        return (told = AlertDialog::current()) ? told->text() : QString();
    if (!QTest::qWaitFor([&] { return (told = AlertDialog::current()) != nullptr; }, 5000))
        return QStringLiteral("nothing told");
    const QString text = told->text();
    told->deleteLater();
    QTest::qWaitFor([] { return AlertDialog::current() == nullptr; }, 5000);
    for (const QString &name : names)
        if (text.contains(name))
            return QString();
    return text;
}

}  // namespace lumeno::test

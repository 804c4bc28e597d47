#pragma once

#include "dialogs/alert_helpers.h"
#include "ui/login/login.h"
#include "ui/utils/widgets/input_rows.h"
#include "ui/login/login_parts.h"
#include "ui/utils/core/page_stack.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <memory>

namespace lumeno::test {

// Works the sign-in screen as an operator would: a window with a page stack
// holding the screen, typing into its fields, pressing its buttons and links,
// and closing the alerts it raises.
class LoginScreenDriver {
protected:
    std::unique_ptr<PageStack> m_stack;
    QPointer<Login> m_login;

    void open(std::optional<QString> rp = std::nullopt, bool dark = false)
    {
        m_stack = std::make_unique<PageStack>();
        m_stack->resize(1280, 800);
        m_login = new Login(dark, std::move(rp));
        m_stack->show(m_login);
        static_cast<QWidget *>(m_stack.get())->show();
        QApplication::setActiveWindow(m_stack.get());
        QVERIFY(QTest::qWaitForWindowActive(m_stack.get()));
    }

    QString partName() const { return m_login && m_login->part() ? m_login->part()->objectName() : QString(); }
    QLineEdit *field(const char *name) const
    {
        return m_login->part()->findChild<QLineEdit *>(QLatin1String(name));
    }
    void type(const char *name, const QString &text)
    {
        QLineEdit *f = field(name);
        f->setFocus();
        QTest::keyClicks(f, text);
    }
    void retype(const char *name, const QString &text)
    {
        field(name)->clear();
        type(name, text);
    }
    void pressMain() { QTest::mouseClick(m_login->part()->mainButton(), Qt::LeftButton); }
    void pressLink(const char *name)
    {
        QTest::mouseClick(m_login->part()->findChild<QPushButton *>(QLatin1String(name)), Qt::LeftButton);
    }
    // The alert that must come, closed with the given action; its text for checking.
    QString closeAlert(const QString &action = QStringLiteral("OK"), QString *title = nullptr,
                       int timeoutMs = 5000)
    {
        AlertDialog *alert = waitForAlert(timeoutMs);
        if (!alert)
            return QStringLiteral("<no alert>");
        const QString text = alert->text();
        if (title)
            *title = alert->title();
        if (!pressAction(alert, action))
            return QStringLiteral("<no action %1>").arg(action);
        QTest::qWaitFor([] { return !AlertDialog::current(); });
        QTest::qWait(10);
        return text;
    }
};

}  // namespace lumeno::test

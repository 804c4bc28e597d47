#pragma once

#include "ui/utils/widgets/light_input.h"

#include <QPushButton>

#include <functional>

namespace lumeno {

class ActivityIndicator;

// What the sign-in fields let through, typed or pasted alike. A mail field
// keeps only the leading run of ASCII letters, digits, ".", "-", "_" and "@":
// any other character cuts itself and everything after it off.
QString filterMailInput(const QString &text);
// A password field drops every character that is not an ASCII letter or digit.
QString filterPasswordInput(const QString &text);

// The rounded, filled one-line field of the sign-in forms, its label inside at
// the start. Enter sends nothing: only the forms' buttons do.
class FilledInput : public LabelledRow {
    Q_OBJECT
public:
    FilledInput(const QString &hint, const QString &label, bool dark, QWidget *parent = nullptr);

protected:
    // Every edit of the operator passes through the filter.
    void setFilter(std::function<QString(const QString &)> filter);

private:
    void applyFilter(const QString &edited);

    std::function<QString(const QString &)> m_filter;
};

class MailFilledInput : public FilledInput {
    Q_OBJECT
public:
    MailFilledInput(const QString &label, bool dark, QWidget *parent = nullptr);
};

class PassFilledInput : public FilledInput {
    Q_OBJECT
public:
    PassFilledInput(const QString &label, bool dark, QWidget *parent = nullptr);
};

// A field standing on its own (a line or a text box) in the look of the
// filled rows: rounded, filled, without a border, its text inset from the
// edge, the placeholder readable in both modes.
void styleFilledField(QWidget *field, bool dark);

// The style sheet selector of a widget's own class; a selector cannot hold
// the "::" of a class in a namespace.
QString styleSelector(const QWidget *widget);

// The filled main button of a form. While waiting it shows an activity
// indicator in place of its label and a press does nothing.
class FilledButton : public QPushButton {
    Q_OBJECT
public:
    FilledButton(const QString &label, QWidget *parent = nullptr);
    void setWaiting(bool waiting);
    bool isWaiting() const { return m_waiting; }

Q_SIGNALS:
    // A press while not waiting.
    void activated();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_label;
    ActivityIndicator *m_indicator = nullptr;
    bool m_waiting = false;
};

}  // namespace lumeno

#pragma once

#include <QFont>
#include <QFrame>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;

namespace lumeno {

// How a labelled row looks: its height, corner radius, whether it is filled
// or only outlined, and the fonts of its label and of the typed text.
struct RowLook {
    int height = 0;
    int radius = 0;
    bool filled = false;
    QFont labelFont;
    QFont textFont;
    int labelMinWidth = 0;

    // The settings forms: a thin light border, the label in the
    // navigation-title style at least 60 wide, the text extra-light.
    static RowLook light();
};

// A one-line text field inside a rounded frame with its label at the start.
// The field is the row's text holder; callers read it through editor().
// Rows stacked in one form start their values at one edge: each label is as
// wide as the widest label of the rows beside it.
class LabelledRow : public QFrame {
    Q_OBJECT
public:
    LabelledRow(const QString &label, bool dark, const RowLook &look, QWidget *parent = nullptr);
    QLineEdit *editor() const { return m_editor; }
    QString text() const;
    QString label() const;
    // The text as the field draws it: whole while the operator edits it or
    // where it fits, otherwise cut short with an ellipsis.
    QString shownText() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void alignLabelsOfTheForm();

    QLabel *m_label = nullptr;
    QLineEdit *m_editor = nullptr;
    int m_labelMinWidth = 0;
};

// A row that shows the caller's text with a placeholder; its field is
// registered with the focus registry under the hint followed by the label.
class LightInput : public LabelledRow {
    Q_OBJECT
public:
    LightInput(const QString &text, const QString &hint, const QString &label, bool dark, QWidget *parent = nullptr);

    // The row shown again with the caller's current text: the field keeps what
    // the operator is typing, and its focus registration is made anew.
    void refresh(const QString &text);
    QString focusName() const { return m_focusName; }

private:
    QString m_focusName;
};

// A row without a placeholder that never sets its field's text; every edit is
// reported to the callback. Registered under the label alone.
class LightInput2 : public LabelledRow {
    Q_OBJECT
public:
    LightInput2(const QString &label, bool dark, std::function<void(const QString &)> onChanged,
                QWidget *parent = nullptr);
};

}  // namespace lumeno

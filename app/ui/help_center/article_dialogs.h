#pragma once

#include "ui/help_center/help_dialog.h"
#include "ui/utils/widgets/eliding_line_edit.h"

#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace lumeno {

// The dialog of a text block: its text in a box of the given share of the
// window's height, cut at `maxLength` characters when there is a limit.
// "OK" answers the text.
class ArticleTextDialog : public HelpDialogBody {
    Q_OBJECT
public:
    ArticleTextDialog(QString placeholder, QString text, bool dark, double heightShare,
                      std::optional<int> maxLength, std::optional<int> maxLines, QWidget *parent = nullptr);

    QPlainTextEdit *input() const { return m_input; }
    QPushButton *okButton() const { return m_ok; }
    double heightShare() const { return m_heightShare; }
    std::optional<int> maxLength() const { return m_maxLength; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void keepWithinLimit();

    double m_heightShare;
    std::optional<int> m_maxLength;
    bool m_oneLine;  // with a number of lines: one line of text wrapped over them, no line breaks
    QPlainTextEdit *m_input = nullptr;
    QPushButton *m_ok = nullptr;
};

// The dialog of a picture's or video's address or an embed code: one line.
class ArticleMediareDialog : public HelpDialogBody {
    Q_OBJECT
public:
    ArticleMediareDialog(QString placeholder, QString text, bool dark, QWidget *parent = nullptr);

    ElidingLineEdit *input() const { return m_input; }
    QPushButton *okButton() const { return m_ok; }

    static QSize sizeFor(const QSize &window);

private:
    ElidingLineEdit *m_input = nullptr;
    QPushButton *m_ok = nullptr;
};

// Opens the dialog that edits a block of this type; the new text, or none.
QCoro::Task<std::optional<QString>> editBlockText(QWidget *context, HelpElement block, bool dark);

// The number of characters as a reader counts them.
int visibleLength(const QString &text);

}  // namespace lumeno

#pragma once

#include "ui/utils/core/linkify.h"
#include "ui/utils/core/shown_text.h"

#include <QFont>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>

namespace lumeno {

// How a CopyableSelectableText shows its text.
struct CopyableTextStyle {
    QFont font;
    QColor colour;
    QColor linkColour;  // links are also underlined
    Qt::Alignment alignment = Qt::AlignLeading;
};

// The text of a chat message: selectable, with its web and mail addresses as
// links that open in the browser, and a floating "Copy" button in the window
// while a part of it is selected. The button sits above the text, near the
// window's left edge (copyButtonLeft) or its right edge. A long text shows
// its beginning and "…"; a selection through the "…" copies to the end.
class CopyableSelectableText : public QTextBrowser {
    Q_OBJECT
public:
    CopyableSelectableText(const QString &text, const CopyableTextStyle &style, bool copyButtonLeft, bool dark,
                           const LinkOptions &links = {}, QWidget *parent = nullptr);
    ~CopyableSelectableText() override;

    const QString &sourceText() const { return m_text; }
    const QString &selectedText() const { return m_selected; }
    QPushButton *copyButton() const { return m_copyButton; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void onSelectionChanged();
    void placeCopyButton();
    void hideCopyButton();
    void copySelection();
    void openLink(const QUrl &url);

    QString m_text;
    ShownText m_shown;  // what is laid out: the text, or its beginning when it is long
    bool m_copyButtonLeft;
    bool m_dark;
    QString m_selected;
    QPointer<QPushButton> m_copyButton;
};

}  // namespace lumeno

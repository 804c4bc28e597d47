#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QString>
#include <QTextDocument>

#include <memory>

namespace lumeno {

// The font of a bubble's text.
QFont bubbleTextFont();

// The laid-out texts of the chat's rows, kept while their rows are drawn.
class BubbleTextLayout {
public:
    // The text laid out at that width: links found, at most that wide, as
    // narrow as its longest line; a long text only as far as it is shown.
    // Links are drawn in `link`, underlined.
    QTextDocument *document(const QString &key, const QString &text, int width, const QColor &colour,
                            const QColor &link, Qt::Alignment alignment);
    void clear();

private:
    QHash<QString, std::shared_ptr<QTextDocument>> m_documents;
    QHash<QString, std::shared_ptr<QTextDocument>> m_oldDocuments;
};

}  // namespace lumeno

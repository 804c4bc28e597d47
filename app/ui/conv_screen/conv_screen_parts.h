#pragma once

#include "ui/utils/widgets/line_icons.h"

#include <QList>
#include <QString>
#include <QWidget>

namespace lumeno {

// The tab bar of the list: icons with a red count badge, one chosen.
class ConvTabBar : public QWidget {
    Q_OBJECT
public:
    struct Item {
        LineIcon icon;
        QString name;
        int badge = 0;  // shown when above 0
    };
    ConvTabBar(bool dark, QWidget *parent = nullptr);
    void setItems(const QList<Item> &items);
    void setCurrent(int index);
    int current() const { return m_current; }
    int count() const { return int(m_items.size()); }
    const QList<Item> &items() const { return m_items; }
    QRect itemRect(int index) const;
    QSize sizeHint() const override;

Q_SIGNALS:
    void tapped(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_dark;
    QList<Item> m_items;
    int m_current = 0;
};

// A segmented control; a segment may carry a red count after its label.
class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    SegmentedControl(bool dark, QWidget *parent = nullptr);
    void setSegments(const QStringList &labels);
    void setCounts(const QList<int> &counts);
    void setCurrent(int index);
    int current() const { return m_current; }
    int count() const { return int(m_labels.size()); }
    QRect segmentRect(int index) const;
    QSize sizeHint() const override;

Q_SIGNALS:
    void chosen(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_dark;
    QStringList m_labels;
    QList<int> m_counts;
    int m_current = 0;
};

// A large icon over a bold line, centred.
QWidget *buildNotice(LineIcon icon, const QString &text, bool dark, int iconSize, const QColor &iconColour,
                     QWidget *parent = nullptr);

}  // namespace lumeno

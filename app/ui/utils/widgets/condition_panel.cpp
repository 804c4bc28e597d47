/*
 * Builds the dialog in which a condition is put together and leaves its meaning to subclasses. The
 * selector opens a menu made from the subclass's captions; a choice goes to pickKind() by index,
 * and OK goes to confirm(). The base neither updates the selector after a choice nor closes itself
 * on OK: the subclass calls showChoice() and finishes the panel. Rows added by the subclass go
 * between the value field and the foot.
 */
#include "ui/utils/widgets/condition_panel.h"

#include "ui/utils/core/pick_text.h"
#include "ui/utils/widgets/automation_parts.h"
#include "ui/utils/widgets/console_menu.h"
#include "ui/utils/widgets/global_focus.h"
#include "ui/utils/widgets/input_rows.h"
#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/widgets/theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumeno {

namespace {

// A rounded field with its caption at the reading start and a downward
// chevron at the end: it opens a list.
class PullDownField : public QToolButton {
public:
    // Draws itself entirely in paintEvent(), so text, font and direction come from the button
    // while the frame and chevron are its own. It starts dimmed, as nothing is chosen yet.
    PullDownField(bool dark, QWidget *parent) : QToolButton(parent), m_dark(dark)
    {
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    void setDimmed(bool dimmed)
    {
        m_dimmed = dimmed;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const theme::Palette pal = theme::palette(m_dark);
        // The half-pixel inset puts the one-pixel outline on whole pixels, so it stays sharp and
        // inside the widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(theme::palette(m_dark).fieldBorder);
        p.setBrush(underMouse() ? theme::palette(m_dark).selection : QColor(Qt::transparent));
        p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        const int pad = theme::kInputPadding + theme::kInputPadding / 2;
        const int icon = theme::kLineIconSize;
        const bool rtl = isRightToLeft();
        // The chevron sits at the reading end: on the left when right to left, otherwise on the
        // right.
        const QRect chevron(rtl ? pad : width() - pad - icon, (height() - icon) / 2, icon, icon);
        p.drawPixmap(chevron, lineIconPixmap(LineIcon::ChevronDown, pal.bodyText, icon));
        QColor ink = pal.bodyText;
        // Only the words fade. The chevron is already painted in full ink, so the field still
        // looks ready to press.
        if (m_dimmed)
            ink.setAlphaF(0.45);
        p.setPen(ink);
        p.setFont(font());
        // The words get what is left between the outer padding and a gap of half a padding beside
        // the chevron; longer text is cut with an ellipsis to that width.
        const QRect words = rtl ? QRect(chevron.right() + pad / 2, 0, width() - chevron.right() - pad / 2 - pad, height())
                                : QRect(pad, 0, chevron.left() - pad / 2 - pad, height());
        p.drawText(words, Qt::AlignVCenter | Qt::AlignLeading,
                   fontMetrics().elidedText(text(), Qt::ElideRight, words.width()));
    }
    // The fill depends on underMouse(), so entering and leaving must each ask for a repaint.
    void enterEvent(QEnterEvent *event) override
    {
        QToolButton::enterEvent(event);
        update();
    }
    void leaveEvent(QEvent *event) override
    {
        QToolButton::leaveEvent(event);
        update();
    }

private:
    bool m_dark;
    bool m_dimmed = true;
};

}  // namespace

ConditionPanel::ConditionPanel(QWidget *context, bool dark, const QString &name)
    : CentredPanel(context, dark, PanelSize{theme::kConditionPanelWidth, 0, theme::kConditionPanelHeight, 0})
{
    const theme::Palette pal = theme::palette(dark);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(theme::kDialogPadding, theme::kDialogPadding / 2, theme::kDialogPadding,
                               theme::kDialogPadding);
    layout->setSpacing(theme::kConditionDialogSpacing);
    // addCloseRow() returns a QAbstractButton; the cast relies on that button being a QToolButton.
    m_close = static_cast<QToolButton *>(addCloseRow(layout, name + QStringLiteral("Close")));

    auto *heading = new QLabel(pickText("درصورتیکه", "If"), this);
    heading->setObjectName(name + QStringLiteral("Heading"));
    heading->setFont(theme::navTitleFont());
    setTextColour(heading, pal.bodyText);
    layout->addWidget(heading);

    m_selector = new PullDownField(dark, this);
    m_selector->setObjectName(name + QStringLiteral("Kind"));
    m_selector->setFixedHeight(theme::kConditionFieldHeight);
    m_selector->setFont(theme::pickerFont());
    connect(m_selector, &QToolButton::clicked, this, &ConditionPanel::openMenu);
    layout->addWidget(m_selector);

    m_value = new QLineEdit(this);
    m_value->setObjectName(name + QStringLiteral("Value"));
    m_value->setPlaceholderText(pickText("مقدار را وارد کنید", "Enter value"));
    m_value->setFixedHeight(theme::kConditionFieldHeight);
    styleTextField(m_value, dark);
    setGlobalFocous(m_value, QStringLiteral("conditionTextValue"));
    layout->addWidget(m_value);

    // An empty layout holds the place for later rows. The stretch comes after it, so rows added by
    // a subclass stay under the value field and OK stays at the foot.
    m_rows = new QVBoxLayout;
    m_rows->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_rows);
    layout->addStretch();

    auto *ok = new FilledButton(pickText("تائید", "OK"), this);
    ok->setObjectName(name + QStringLiteral("Ok"));
    ok->setFixedSize(theme::kPrimaryButtonWidth, theme::kPrimaryButtonHeight);
    // confirm() is pure virtual here. The call is made on a click, after the subclass has been
    // constructed, so it reaches the subclass's version.
    connect(ok, &FilledButton::activated, this, [this] { confirm(); });
    m_ok = ok;
    layout->addWidget(ok, 0, Qt::AlignHCenter);
}

// The row becomes the panel's child, so the panel deletes it. Rows appear in the order they are
// added.
void ConditionPanel::addRow(QWidget *row)
{
    row->setParent(this);
    m_rows->addWidget(row);
}

// What counts is whether a caption is given, not whether it has text: an empty string is shown as
// a choice, undimmed, while nullopt brings the invitation.
void ConditionPanel::showChoice(const std::optional<QString> &caption)
{
    m_selector->setText(caption.value_or(
        pickText("یک شرط را انتخاب کنید", "Choose a condition")));
    // The field's type is private to this file, so the header keeps a plain QToolButton; the
    // constructor puts nothing but a PullDownField there.
    static_cast<PullDownField *>(m_selector)->setDimmed(!caption);
}

// A new menu is built on each click, so it shows the captions and the choice as they are now. It
// deletes itself when closed.
void ConditionPanel::openMenu()
{
    // The name is built from the panel's own objectName at this moment, not from the `name` given
    // to the constructor.
    auto *menu = new ConsoleMenu(isDarkPanel(), objectName() + QStringLiteral("KindMenu"), this);
    const QStringList captions = kindCaptions();
    const int chosen = chosenKind();
    for (int i = 0; i < captions.size(); ++i) {
        QAction *action = menu->addEntry(LineIcon::Help, captions[i], [this, i] { pickKind(i); });
        action->setCheckable(true);
        // An index of -1 matches no entry, so nothing is ticked before the first choice.
        action->setChecked(i == chosen);
    }
    // This must come before the menu is placed, because popUpUnder() counts the minimum width when
    // it works out the position.
    menu->setMinimumWidth(m_selector->width());
    menu->popUpUnder(m_selector, m_selector->rect());
}

}  // namespace lumeno

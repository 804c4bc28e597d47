/*
 * Provides the fields and the main button of the sign-in forms. A FilledInput gives every edit by
 * the user to the filter its subclass set, and applyFilter writes back what was kept when that
 * differs. The filters are plain functions of a text, with no state between calls. FilledButton
 * turns clicks into `activated` unless it is waiting.
 */
#include "ui/utils/widgets/input_rows.h"

#include "ui/utils/widgets/activity_indicator.h"
#include "ui/utils/widgets/theme.h"

#include <QLineEdit>
#include <QResizeEvent>

namespace lumeno {

namespace {

bool isAsciiLetterOrDigit(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// A sample address: a name, the at sign and a company domain.
constexpr char kMailHint[] = "john@company.com";
constexpr char kPasswordHint[] = "********";

RowLook filledLook()
{
    return RowLook{theme::kLoginFieldHeight, theme::kLoginFieldRadius, true, theme::bodyFont(),
                   theme::font(theme::kBodySize, theme::kLoginFieldTextWeight), 0};
}

}  // namespace

QString filterMailInput(const QString &text)
{
    // Stops at the first character outside the set: "ab cd" gives "ab", and a leading space gives
    // an empty text.
    qsizetype n = 0;
    while (n < text.size()) {
        const QChar c = text[n];
        if (!isAsciiLetterOrDigit(c) && c != u'.' && c != u'-' && c != u'_' && c != u'@')
            break;
        ++n;
    }
    return text.left(n);
}

QString filterPasswordInput(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    // Unlike the mail filter this goes on after a dropped character: "a-b 1" gives "ab1".
    for (QChar c : text) {
        if (isAsciiLetterOrDigit(c))
            kept.append(c);
    }
    return kept;
}

QString styleSelector(const QWidget *widget)
{
    // A FilledInput gives "lumeno--FilledInput", the form Qt style sheets expect for a class in a
    // namespace. The name comes from the meta-object, so a class without Q_OBJECT gives the name
    // of its nearest base that has it.
    return QString::fromLatin1(widget->metaObject()->className()).replace(QLatin1String("::"), QLatin1String("--"));
}

void styleFilledField(QWidget *field, bool dark)
{
    const QColor fill = theme::palette(dark).field;
    field->setStyleSheet(QStringLiteral("%1 { background: %2; color: %3; border: none; border-radius: %4px; "
                                        "padding: 0 %5px; }")
                             .arg(styleSelector(field), fill.name(QColor::HexArgb),
                                  theme::palette(dark).bodyText.name(QColor::HexArgb))
                             .arg(theme::kLoginFieldRadius)
                             .arg(theme::kInputPadding));
    // The rule above says nothing of the placeholder, so its colour goes through the palette.
    QPalette pal = field->palette();
    pal.setColor(QPalette::PlaceholderText, theme::palette(dark).placeholder);
    field->setPalette(pal);
}

FilledInput::FilledInput(const QString &hint, const QString &label, bool dark, QWidget *parent)
    : LabelledRow(label, dark, filledLook(), parent)
{
    editor()->setPlaceholderText(hint);
}

void FilledInput::setFilter(std::function<QString(const QString &)> filter)
{
    m_filter = std::move(filter);
    // textEdited comes from the user's edits and not from setText, so applyFilter can write to the
    // editor without calling itself. Each call here connects once more, so a field sets its filter
    // once, in its constructor.
    connect(editor(), &QLineEdit::textEdited, this, &FilledInput::applyFilter);
}

void FilledInput::applyFilter(const QString &edited)
{
    const QString kept = m_filter(edited);
    if (kept == edited)
        return;
    // The cursor stays after what was kept of the text before it.
    const qsizetype cursor = std::min(m_filter(edited.left(editor()->cursorPosition())).size(), kept.size());
    // Typing "-" after the "ab" of a password "abcd" gives "ab-cd" with the cursor at 3. The
    // filter keeps "ab" of those first 3 characters, so the cursor goes to 2; setText alone would
    // leave it at the end.
    editor()->setText(kept);
    editor()->setCursorPosition(int(cursor));
}

MailFilledInput::MailFilledInput(const QString &label, bool dark, QWidget *parent)
    : FilledInput(QString::fromLatin1(kMailHint), label, dark, parent)
{
    editor()->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    setFilter(filterMailInput);
}

PassFilledInput::PassFilledInput(const QString &label, bool dark, QWidget *parent)
    : FilledInput(QString::fromLatin1(kPasswordHint), label, dark, parent)
{
    editor()->setEchoMode(QLineEdit::Password);
    setFilter(filterPasswordInput);
}

FilledButton::FilledButton(const QString &label, QWidget *parent) : QPushButton(label, parent), m_label(label)
{
    // The light palette serves both modes: the button takes no dark flag.
    const auto colours = theme::palette(false);
    setFixedHeight(theme::kLoginButtonHeight);
    setFont(theme::primaryButtonFont());
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: %3px; }")
                      .arg(colours.primary.name(QColor::HexArgb), colours.primaryContrasting.name(QColor::HexArgb))
                      .arg(theme::kLoginFieldRadius));
    m_indicator = new ActivityIndicator(colours.primaryContrasting, this);
    m_indicator->hide();
    // The button stays enabled while waiting, so `clicked` still fires; a form should listen to
    // `activated`, which holds those presses back.
    connect(this, &QPushButton::clicked, this, [this] {
        if (!m_waiting)
            Q_EMIT activated();
    });
}

void FilledButton::setWaiting(bool waiting)
{
    if (waiting == m_waiting)
        return;
    m_waiting = waiting;
    // m_label is what brings the text back after the wait, so a label changed through setText is
    // lost here.
    setText(waiting ? QString() : m_label);
    m_indicator->setVisible(waiting);
}

void FilledButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    // The indicator is in no layout, so it is centred by hand at every resize.
    m_indicator->move((width() - m_indicator->width()) / 2, (height() - m_indicator->height()) / 2);
}

}  // namespace lumeno

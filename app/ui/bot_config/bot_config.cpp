/*
 * Builds the form for the bot's five settings and decides when its values can be sent. The
 * constructor lays out the fields and then creates the bloc; onState asks it for data while it is
 * in its initial state and fills the fields from the first loaded one. After that, field signals
 * and new states both lead to renderSaveArea, which compares the fields with the bloc's state to
 * choose the save area's page. confirm hands the entered values to the bloc, whose answer comes
 * back through onState.
 */
#include "ui/bot_config/bot_config.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "gen_l10n/app_localizations.h"
#include "ui/bot_config/bot_config_bloc.h"
#include "ui/utils/core/pick_text.h"
#include "ui/utils/widgets/activity_indicator.h"
#include "ui/utils/widgets/automation_parts.h"
#include "ui/utils/widgets/failure_report.h"
#include "ui/utils/widgets/global_focus.h"
#include "ui/utils/widgets/theme.h"
#include "ui/utils/widgets/form_switch.h"
#include "ui/utils/widgets/setting_rows.h"
#include "ui/utils/widgets/screen_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace lumeno {

namespace {

// The count as a number, or none while the field is empty.
std::optional<int> countOf(const QLineEdit *field)
{
    bool ok = false;
    // toInt also fails on a number too large for an int, so that reads as no count too.
    const int n = field->text().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

}  // namespace

// Digits of other scripts are dropped, not converted: "۱2a34" with a max of 2 gives "23".
QString latinDigits(const QString &text, int max)
{
    QString out;
    for (const QChar ch : text) {
        if (out.size() >= max)
            break;
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            out += ch;
    }
    return out;
}

BotConfig::BotConfig(MWidget widget, bool dark, QWidget *parent)
    : BarPage(pickText("تنظیمات و پیکربندی ربات", "AI configuration"), QString(), dark,
              {Body::Scrolling, theme::kBotPageWidth}, parent),
      m_widget(std::move(widget))
{
    setObjectName(QStringLiteral("botConfig"));
    setTrailingText(m_widget.name);
    const QColor text = settingsTextColour(dark);

    m_loading = addIndicator(QStringLiteral("loading"));

    m_content = new QWidget(columnWidget());
    auto *content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(theme::kSettingsSpacing);

    const auto switchRow = [&](const QString &title, const QString &name, FormSwitch **out) {
        auto *row = new QHBoxLayout;
        row->addWidget(switchLabel(title, dark, m_content), 1);
        *out = new FormSwitch(name, false, m_content);
        row->addWidget(*out);
        content->addLayout(row);
        // The handler outlives this call, so it captures the switch itself, not `out`. It applies
        // the wanted value first, so that renderSaveArea compares the new one.
        FormSwitch *sw = *out;
        connect(sw, &FormSwitch::toggled, this, [this, sw](bool wanted) {
            sw->setValue(wanted);
            renderSaveArea();
        });
    };
    switchRow(pickText("وضعیت", "Status"), QStringLiteral("botStatus"), &m_btact);
    switchRow(pickText("فقط زمانیکه آفلاین هستیم پاسخ بده", "Just reply when we are offline"), QStringLiteral("botOffline"),
              &m_btactWO);

    auto *countRow = new QHBoxLayout;
    auto *countLabel = editorLabel(pickText("حداکثر تعداد پاسخ به کاربر در ۲۴ ساعت",
                                            "The maximum number of responses to the user in 24 hours"),
                                   dark, m_content);
    countLabel->setWordWrap(true);
    countRow->addWidget(countLabel, 1);
    m_count = new QLineEdit(m_content);
    m_count->setObjectName(QStringLiteral("botCount"));
    m_count->setFixedSize(theme::kBotCountWidth, theme::kBotCountHeight);
    m_count->setAlignment(Qt::AlignCenter);
    // No length limit of the field's own: it would cut a paste before its
    // other characters are dropped.
    m_count->setInputMethodHints(Qt::ImhDigitsOnly);
    styleTextField(m_count, dark);
    // The count is drawn bold, unlike other values.
    m_count->setFont(theme::font(theme::kBodySize, QFont::Bold));
    // Appended to the sheet styleTextField has just set, so it must come after that call.
    m_count->setStyleSheet(m_count->styleSheet() + QStringLiteral(" QLineEdit { padding: 0px; }"));
    setGlobalFocous(m_count, QStringLiteral("groupVisitCount"), false);
    // textEdited fires only for the user's edits, so the setText in filterCount does not call it
    // again; textChanged also fires for values set by code.
    connect(m_count, &QLineEdit::textEdited, this, &BotConfig::filterCount);
    connect(m_count, &QLineEdit::textChanged, this, &BotConfig::renderSaveArea);
    countRow->addWidget(m_count);
    content->addLayout(countRow);

    auto *tempRow = new QHBoxLayout;
    tempRow->addWidget(editorLabel(pickText("خلاقیت در پاسخگویی", "Creativity in responding"), dark, m_content), 1);
    m_percent = settingsLabel(QString(), theme::font(theme::kBodySize, QFont::Bold), text, m_content);
    m_percent->setObjectName(QStringLiteral("botPercent"));
    tempRow->addWidget(m_percent);
    content->addLayout(tempRow);
    m_slider = new QSlider(Qt::Horizontal, m_content);
    m_slider->setObjectName(QStringLiteral("botTemp"));
    m_slider->setRange(0, theme::kBotTempMax);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(1);
    m_slider->setTickInterval(1);
    m_slider->setTickPosition(QSlider::TicksBelow);
    // Set before the signal is connected: the handler reaches renderSaveArea, which reads m_bloc,
    // and that is still null here.
    m_slider->setValue(9);
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        m_percent->setText(QString::number(value * 10) + QLatin1Char('%'));
        renderSaveArea();
    });
    // The first value was set before the handler existed, so its label is written by hand: 9 shows
    // as 90%.
    m_percent->setText(QString::number(m_slider->value() * 10) + QLatin1Char('%'));
    content->addWidget(m_slider);

    m_prompt = new QPlainTextEdit(m_content);
    m_prompt->setObjectName(QStringLiteral("botPrompt"));
    m_prompt->setPlaceholderText(pickText("پرامپت اولیه", "Initial prompt"));
    m_prompt->setFixedHeight(theme::kBotPromptHeight);
    styleTextField(m_prompt, dark);
    setGlobalFocous(m_prompt, QStringLiteral("promptController"), false);
    connect(m_prompt, &QPlainTextEdit::textChanged, this, &BotConfig::renderSaveArea);
    content->addWidget(m_prompt);

    m_saveArea = new QStackedWidget(m_content);
    m_saveArea->setObjectName(QStringLiteral("botSaveArea"));
    m_saveArea->setFixedSize(theme::kPrimaryButtonWidth, theme::kPrimaryButtonHeight);
    // The pages are added in the order of the SaveArea enum, whose values serve as their indexes:
    // empty, spinner, button.
    m_saveArea->addWidget(new QWidget(m_saveArea));
    auto *spinnerBox = new QWidget(m_saveArea);
    auto *spinner = new QHBoxLayout(spinnerBox);
    spinner->addWidget(new ActivityIndicator(theme::palette(dark).bodyText, spinnerBox), 0, Qt::AlignCenter);
    m_saveArea->addWidget(spinnerBox);
    m_ok = filledButton(pickText("تائید", "OK"), m_saveArea);
    m_ok->setObjectName(QStringLiteral("botOk"));
    connect(m_ok, &QPushButton::clicked, this, &BotConfig::confirm);
    m_saveArea->addWidget(m_ok);
    content->addWidget(m_saveArea, 0, Qt::AlignHCenter);
    column()->addWidget(m_content);
    column()->addStretch();

    // Created last, once every field that onState touches exists. The bloc's starting state is not
    // announced by a signal the page could have caught, so onState is called once directly.
    m_bloc = new BotConfigBloc(OperatorRepository::instance(), WidgetRepository::instance(), m_widget, this);
    connect(m_bloc, &BlocBase::stateChanged, this, &BotConfig::onState);
    onState();
}

BotConfig::~BotConfig()
{
    // The bloc is a child of this page and is deleted only after this body, so it is closed while
    // the fields are still there.
    m_bloc->close();
}

void BotConfig::filterCount(const QString &typed)
{
    const QString kept = latinDigits(typed, theme::kBotCountMaxLength);
    if (kept == typed)
        return;
    // What was dropped before the cursor moves it back as much.
    const int cursor = m_count->cursorPosition();
    // With the cursor after the x in "12x3", the text before it is "12x", of which one character
    // is dropped, so the cursor moves from 3 to 2. The position is read before setText, which
    // would move it to the end. Digits lost to the length cap are not counted here, hence the
    // bound below.
    const int droppedBefore = typed.left(cursor).size() - latinDigits(typed.left(cursor), cursor).size();
    m_count->setText(kept);
    m_count->setCursorPosition(qBound(0, cursor - droppedBefore, int(kept.size())));
}

void BotConfig::onState()
{
    const auto *loaded = std::get_if<BotConfigLoaded>(&m_bloc->state());
    m_loading->setVisible(!loaded);
    m_content->setVisible(loaded != nullptr);
    if (!loaded) {
        m_bloc->add(BotConfigEventGetData{});
        return;
    }
    // The fields take the saved values once; later states never overwrite
    // what the operator typed.
    if (!m_filled) {
        // Set before the fields are: their signals already run renderSaveArea on a half-filled
        // form, and the call at the end of onState settles the page.
        m_filled = true;
        m_prompt->setPlainText(loaded->prompt);
        m_btact->setValue(loaded->btact);
        m_btactWO->setValue(loaded->btactWO);
        m_slider->setValue(loaded->temp);
        m_count->setText(QString::number(loaded->mrph));
    }
    // A save just answered no, or not at all: told once, as every screen
    // tells a refused save; the fields keep what the operator entered.
    m_refusals.seen(this, loaded->loading,
                    refusalOf(loaded->outcome, pickText("تنظیمات ربات", "the bot settings"), InputKept::Here));
    renderSaveArea();
}

// Equal values win over a running save. While saving, the bloc still publishes the old values, so
// the fields differ and the spinner shows; once saved, the state carries the new ones and the area
// empties. After a refusal the old values stay and the button returns. An empty count equals no
// saved number, so clearing a saved 6 shows the button, but disabled.
void BotConfig::renderSaveArea()
{
    const auto *s = std::get_if<BotConfigLoaded>(&m_bloc->state());
    if (!s || !m_filled)
        return;
    const std::optional<int> count = countOf(m_count);
    const bool same = m_prompt->toPlainText() == s->prompt && m_slider->value() == s->temp &&
                      m_btact->value() == s->btact && m_btactWO->value() == s->btactWO && count == s->mrph;
    if (same) {
        m_saveArea->setCurrentIndex(Nothing);
        return;
    }
    m_saveArea->setCurrentIndex(s->loading ? Saving : Ok);
    // Without a count there is nothing to send.
    m_ok->setEnabled(count.has_value());
}

void BotConfig::confirm()
{
    const std::optional<int> count = countOf(m_count);
    const auto *s = std::get_if<BotConfigLoaded>(&m_bloc->state());
    // This method is public, so it checks for itself what the button's state would otherwise
    // ensure.
    if (!count || !s || s->loading)
        return;
    QString prompt = m_prompt->toPlainText();
    // Line breaks are sent as a full stop and two spaces: "Hi" and "Bye" on two lines become "Hi.
    // Bye". The field takes the same text, or it would still differ from the saved prompt after a
    // successful save. It is rewritten only when changed, since setPlainText resets the cursor and
    // undo history.
    prompt.replace(QLatin1Char('\n'), QStringLiteral(".  "));
    if (prompt != m_prompt->toPlainText())
        m_prompt->setPlainText(prompt);
    BotConfigEventSetData e;
    e.temp = m_slider->value();
    e.mrph = *count;
    e.btact = m_btact->value();
    e.btactWO = m_btactWO->value();
    e.prompt = prompt;
    m_bloc->add(e);
}

}  // namespace lumeno

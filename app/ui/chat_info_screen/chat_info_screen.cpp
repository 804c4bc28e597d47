/*
 * Builds the visitor panel once and afterwards only refreshes its widgets from the controller's
 * state. User actions become events for the controller; each state it publishes comes back through
 * onState to render, which fills the fields, rows and tag chips. Typing renders as well, so
 * rendering has to leave alone what the operator is editing: m_edited guards the three detail
 * fields, and syncInputs decides when it falls. The panel and the controller hold the same visitor
 * record, so changes the controller makes to it appear at the next render.
 */
#include "ui/chat_info_screen/chat_info_screen.h"

#include "data/repository/operator_repository.h"
#include "data/repository/visitor_repository.h"
#include "data/repository/widget_repository.h"
#include "gen_l10n/app_localizations.h"
#include "ui/chat_info_screen/visits_list.h"
#include "ui/utils/core/pick_text.h"
#include "ui/utils/core/shown_text.h"
#include "ui/utils/widgets/input_rows.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/utils/widgets/failure_report.h"
#include "ui/utils/widgets/flow_layout.h"
#include "ui/utils/widgets/global_focus.h"
#include "ui/utils/widgets/picture_cues.h"
#include "ui/utils/core/linkify.h"
#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/widgets/theme.h"

#include <QDebug>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainterPath>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumeno {

namespace {

QFrame *divider(bool dark, QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;")
                            .arg(theme::palette(dark).hairline.name()));
    return line;
}

QLabel *avatar(QWidget *parent)
{
    const int size = theme::kInfoAvatarSize;
    // The pixmap has size times ratio real pixels while the painter works in logical ones: at a
    // ratio of 2, a side of 50 is drawn as 50 and stored as 100. The ratio is read once, when the
    // label is built.
    const qreal ratio = parent->devicePixelRatioF();
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    QPainterPath square;
    square.addRoundedRect(QRectF(0, 0, size, size), theme::kInfoAvatarRadius, theme::kInfoAvatarRadius);
    paintMissingPicture(p, square, theme::palette(parent).accent, Qt::white);
    // Painting has to end before the label takes its copy of the pixmap.
    p.end();
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("visitorAvatar"));
    label->setPixmap(pixmap);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// A flat button of an icon and a text in the primary colour.
QPushButton *textButton(const QString &text, std::optional<LineIcon> icon, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(theme::navActionFont());
    const QColor primary = theme::palette(parent).primary;
    if (icon)
        button->setIcon(lineIcon(*icon, primary, theme::kInfoIconSize));
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; "
                                         "padding: 4px; }")
                              .arg(primary.name()));
    return button;
}

// A field shows the beginning of a long stored text: until the operator
// edits it, it stands for the whole text, which is what a save sends.
QString heldText(const QLineEdit *input, const QString &stored)
{
    // The comparison must use the same shownLine form that syncInputs puts in the field; otherwise
    // an untouched long text would count as edited and be saved shortened.
    return input->text() == shownLine(stored) ? stored : input->text();
}

}  // namespace

// ---- rows

DataText::DataText(const QString &label, const QString &value, LineIcon icon, bool dark, QWidget *parent)
    : QWidget(parent)
{
    const theme::Palette pal = theme::palette(dark);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(4);
    auto *iconLabel = new QLabel(this);
    iconLabel->setPixmap(lineIconPixmap(icon, pal.bodyText, theme::kInfoIconSize));
    row->addWidget(iconLabel);
    m_label = new QLabel(label, this);
    m_label->setFont(theme::navActionFont());
    setTextColour(m_label, pal.bodyText);
    row->addWidget(m_label);
    auto *colon = new QLabel(QStringLiteral(":"), this);
    colon->setFont(m_label->font());
    setTextColour(colon, pal.bodyText);
    row->addWidget(colon);
    m_value = new QLabel(value, this);
    m_value->setObjectName(QStringLiteral("value"));
    // Two weight steps lighter than the label.
    m_value->setFont(theme::font(theme::kNavActionSize, theme::navActionFont().weight() - 200));
    m_value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // With the width hint ignored, a long value cannot push the panel wider; it gets the space
    // left in the row through its stretch of 1.
    m_value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Next to the label whatever the value's own direction (addresses, versions).
    m_value->setAlignment(Qt::AlignVCenter | Qt::AlignAbsolute |
                          (QGuiApplication::layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    setTextColour(m_value, pal.bodyText);
    row->addWidget(m_value, 1);
}

void DataText::setValue(const QString &value)
{
    // Rows are set again on each render; leaving an equal text alone keeps a selection the
    // operator has made in it.
    if (m_value->text() != value)
        m_value->setText(value);
}

QString DataText::label() const { return m_label->text(); }
QString DataText::value() const { return m_value->text(); }

DataFieldInput::DataFieldInput(const QString &label, LineIcon icon, bool dark,
                               std::function<void(const QString &)> onSubmitted,
                               std::function<void(const QString &)> onChanged, QWidget *parent)
    : QLineEdit(parent)
{
    const theme::Palette pal = theme::palette(dark);
    setPlaceholderText(label);
    setFixedHeight(theme::kInfoFieldHeight);
    setFont(theme::font(theme::kBodySize));
    addAction(lineIcon(icon, pal.grey, theme::kInfoIconSize), QLineEdit::LeadingPosition);
    setStyleSheet(QStringLiteral("QLineEdit { border: none; border-radius: %1px; padding: 0 12px; "
                                 "background: %2; color: %3; }")
                      .arg(theme::kInfoFieldRadius)
                      .arg(theme::palette(dark).field.name(),
                           pal.bodyText.name()));
    // textEdited comes only from the user's typing, not from setText, so filling the field from
    // the record does not count as an edit.
    if (onChanged)
        connect(this, &QLineEdit::textEdited, this, [onChanged](const QString &text) { onChanged(text); });
    if (onSubmitted)
        connect(this, &QLineEdit::returnPressed, this, [this, onSubmitted] { onSubmitted(text()); });
    setGlobalFocous(this, label + QStringLiteral("Icon"), false);
}

// ---- the panel

ChatInfoScreen::ChatInfoScreen(bool pushed, bool dark, QString opAu, VisitorPtr visitor, QWidget *parent)
    : QWidget(parent),
      m_visitor(visitor ? std::move(visitor) : std::make_shared<Visitor>()),
      m_dark(dark),
      m_pushed(pushed),
      m_opAu(std::move(opAu))
{
    // A null visitor has been replaced by an empty record in the initializer, so the methods read
    // m_visitor without a check.
    setObjectName(QStringLiteral("chatInfoScreen"));
    theme::markDark(this, dark);
    fillScreenBackground(this, dark);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    if (m_pushed) {
        m_back = makeBackButton(this, pickText(this, "بازگشت", "Back"), dark);
        m_back->setObjectName(QStringLiteral("infoBack"));
        auto *bar = new QHBoxLayout;
        bar->setContentsMargins(theme::kInfoPanelSpacing, theme::kInfoPanelSpacing / 2, theme::kInfoPanelSpacing, 0);
        bar->addWidget(m_back);
        bar->addStretch();
        outer->addLayout(bar);
    }

    const WaitingPages pages = makeWaitingPages(this, dark);
    m_pages = pages.pages;
    QScrollArea *scroll = pages.scroll;
    auto *content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("infoContent"));
    fillScreenBackground(content, dark);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(theme::kInfoPanelPadding, theme::kInfoPanelPadding, theme::kInfoPanelPadding,
                               theme::kInfoPanelPadding);
    column->setSpacing(theme::kInfoPanelSpacing);
    // The widgets must exist before the first render below, which sets nearly all of them. The
    // handlers connected in here use m_bloc only when they fire, so it may be created later.
    buildContent(column);
    column->addStretch();
    scroll->setWidget(content);
    outer->addWidget(m_pages, 1);

    m_bloc = new ChatInfoScreenBloc(OperatorRepository::instance(), WidgetRepository::instance(),
                                    VisitorRepository::instance(), this);
    // Connected before the first render, because that render sends the page event and the
    // answering state must reach onState for the content to appear.
    connect(m_bloc, &BlocBase::stateChanged, this, &ChatInfoScreen::onState);
    render();
}

ChatInfoScreen::~ChatInfoScreen()
{
    // The controller is a child of this widget and is deleted only by the base destructor, when
    // the panel's own members are already gone. It is closed here, while they still exist.
    m_bloc->close();
    if (m_dialog)
        m_dialog->close();
}

// Adds the parts from top to bottom in the order they are shown. Parts that depend on fetched data
// start hidden and are left to render.
void ChatInfoScreen::buildContent(QVBoxLayout *column)
{
    // The column must already be installed on its widget, otherwise there is no parent to build
    // the parts in.
    QWidget *content = column->parentWidget();
    const theme::Palette pal = theme::palette(m_dark);

    column->addWidget(avatar(content), 0, Qt::AlignHCenter);

    m_name = new QLineEdit(content);
    m_name->setObjectName(QStringLiteral("infoVisitorName"));
    m_name->setFrame(false);
    m_name->setAlignment(Qt::AlignCenter);
    m_name->setFont(theme::navTitleFont());
    m_name->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; color: %1; }")
                              .arg(pal.bodyText.name()));
    connect(m_name, &QLineEdit::textEdited, this, [this] {
        // This has to precede markEdited. For a visitor without a name, nameValue would otherwise
        // still give "", equal to the record; syncInputs would then drop the edit and write the ip
        // over the typed letter.
        m_nameIsIp = false;
        markEdited();
    });
    setGlobalFocous(m_name, QStringLiteral("infoVisitorName"), false);
    column->addWidget(m_name);

    const auto edited = [this](const QString &) { markEdited(); };
    m_phone = new DataFieldInput(pickText(this, "شماره تلفن", "Phone"), LineIcon::Phone, m_dark, nullptr, edited, content);
    m_phone->setObjectName(QStringLiteral("infoPhone"));
    column->addWidget(m_phone);
    m_mail = new DataFieldInput(pickText(this, "ایمیل", "Mail"), LineIcon::Mail, m_dark, nullptr, edited, content);
    m_mail->setObjectName(QStringLiteral("infoMail"));
    column->addWidget(m_mail);

    m_save = new FilledButton(pickText(this, "ذخیره اطلاعات", "Save Data"), content);
    m_save->setObjectName(QStringLiteral("infoSave"));
    m_save->setVisible(false);
    connect(m_save, &FilledButton::activated, this, [this] {
        // Set before the event is added, since onState ends the wait: a state published during the
        // call would otherwise be followed by a wait that it should have ended.
        m_save->setWaiting(true);  // until the server has answered
        // The values are taken at the moment of the press, so later typing does not alter a save
        // under way.
        m_bloc->add(ChatInfoScreenUpdateVisitorData{nameValue(), phoneValue(), mailValue()});
    });
    column->addWidget(m_save);

    column->addWidget(divider(m_dark, content));

    m_ip = new DataText(pickText(this, "آی پی", "IP"), QString(), LineIcon::Globe, m_dark, content);
    m_ip->setObjectName(QStringLiteral("infoIp"));
    m_browser = new DataText(pickText(this, "مرورگر", "Browser"), QString(), LineIcon::Globe, m_dark, content);
    m_browser->setObjectName(QStringLiteral("infoBrowser"));
    m_os = new DataText(pickText(this, "سیستم عامل", "OS"), QString(), LineIcon::Devices, m_dark, content);
    m_os->setObjectName(QStringLiteral("infoOs"));
    for (DataText *row : {m_ip, m_browser, m_os})
        column->addWidget(row);

    m_statistics = textButton(pickText(this, "مشاهده آمار", "View Statistics"), LineIcon::BarChart, content);
    m_statistics->setObjectName(QStringLiteral("infoStatistics"));
    connect(m_statistics, &QPushButton::clicked, this, [this] { m_bloc->add(ChatInfoScreenLoadStatics{m_opAu}); });
    column->addWidget(m_statistics, 0, Qt::AlignLeading);

    // The count, the page and the details button share one parent, so that a single setVisible
    // shows or hides them together.
    m_visitsBlock = new QWidget(content);
    auto *visits = new QVBoxLayout(m_visitsBlock);
    visits->setContentsMargins(0, 0, 0, 0);
    visits->setSpacing(theme::kInfoPanelSpacing / 2);
    m_visitCount = new DataText(pickText(this, "بازدید ها", "Visists"), QString(), LineIcon::Eye, m_dark, m_visitsBlock);
    m_visitCount->setObjectName(QStringLiteral("infoVisits"));
    visits->addWidget(m_visitCount);
    QFrame *box = makeShadedBox(m_visitsBlock, QStringLiteral("activeOnBox"), m_dark);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(new DataText(pickText(this, "فعال در صفحه", "Active On"), QString(), LineIcon::Web, m_dark, box));
    m_activeOn = new QLabel(box);
    m_activeOn->setObjectName(QStringLiteral("activeOnPage"));
    // Page addresses read from left to right even when the panel is laid out from right to left.
    m_activeOn->setLayoutDirection(Qt::LeftToRight);
    m_activeOn->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_activeOn->setWordWrap(false);
    m_activeOn->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The label always reads its text as markup, which is why render escapes a page that is not
    // turned into a link.
    m_activeOn->setTextFormat(Qt::RichText);
    m_activeOn->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // QLabel emits linkActivated only while it does not open links itself; the handler below
    // depends on that signal.
    m_activeOn->setOpenExternalLinks(false);
    m_activeOn->setFont(theme::font(theme::kBodySize - 1));
    setTextColour(m_activeOn, pal.bodyText);
    // Whatever link was pressed, the last visit's page is what opens.
    connect(m_activeOn, &QLabel::linkActivated, this, [this] {
        const auto *load = std::get_if<ChatInfoScreenLoad>(&m_bloc->state());
        // The state is looked up at the press and not captured, so the link follows the newest
        // visits. last() must not be called on an empty list.
        if (load && load->visits && !load->visits->isEmpty())
            openVisitPage(load->visits->last().page);
    });
    boxLayout->addWidget(m_activeOn);
    visits->addWidget(box);
    m_info = textButton(pickText(this, "(جزئیات)", "(Info)"), std::nullopt, m_visitsBlock);
    m_info->setObjectName(QStringLiteral("infoVisitsDetails"));
    connect(m_info, &QPushButton::clicked, this, [this] {
        const auto *load = std::get_if<ChatInfoScreenLoad>(&m_bloc->state());
        if (!load || !load->visits)
            return;
        // The dialog gets the list from the end: visits 1, 2, 3 are passed as 3, 2, 1, beginning
        // with the one the panel shows as active. It is a copy, so later states do not change an
        // open dialog.
        QList<Visit> reversed(load->visits->crbegin(), load->visits->crend());
        // An earlier dialog is closed first, so that the pointer refers to the one dialog that is
        // open.
        if (m_dialog)
            m_dialog->close();
        m_dialog = VisitDialog::open(this, std::move(reversed), AppLocalizations::of(this), m_dark);
    });
    visits->addWidget(m_info, 0, Qt::AlignLeading);
    m_visitsBlock->setVisible(false);
    column->addWidget(m_visitsBlock);

    m_location = new DataText(pickText(this, "موقعیت", "Location"), QString(), LineIcon::Target, m_dark, content);
    m_location->setObjectName(QStringLiteral("infoLocation"));
    m_location->setVisible(false);
    column->addWidget(m_location);
    m_rating = new DataText(pickText(this, "رضایتمندی کاربر از شما", "User Satisfaction"), QString(), LineIcon::StarOutline,
                            m_dark, content);
    m_rating->setObjectName(QStringLiteral("infoRating"));
    m_rating->setVisible(false);
    column->addWidget(m_rating);

    column->addWidget(divider(m_dark, content));
    // No change handler is given: typing a tag is no edit of the details and must not bring up the
    // save button.
    m_tag = new DataFieldInput(
        pickText(this, "تگ جدید", "New Tag"), LineIcon::Tag, m_dark,
        [this](const QString &text) {
            // The text passed in is a copy made when return was pressed, so clearing the field
            // first does not empty it.
            m_tag->clear();
            m_bloc->add(ChatInfoScreenNewTag{text});
        },
        nullptr, content);
    m_tag->setObjectName(QStringLiteral("infoNewTag"));
    column->addWidget(m_tag);

    m_chips = new QWidget(content);
    m_chips->setObjectName(QStringLiteral("infoTags"));
    m_chipLayout = new FlowLayout(m_chips, theme::kInfoPanelSpacing / 2);
    column->addWidget(m_chips);
}

QPushButton *ChatInfoScreen::saveButton() const
{
    return m_save;
}

bool ChatInfoScreen::showsContent() const
{
    // Page 1 is the content and page 0 the waiting page, as render selects them.
    return m_pages->currentIndex() == 1;
}

// The record that edits are measured against: the published one when it has the panel's au,
// otherwise the panel's own, as before the first load state. The reference may lead into the
// controller's state, so use it at once and do not keep it.
const Visitor &ChatInfoScreen::stored() const
{
    const auto *load = std::get_if<ChatInfoScreenLoad>(&m_bloc->state());
    return load && load->visitor && load->visitor->au == m_visitor->au ? *load->visitor : *m_visitor;
}

QString ChatInfoScreen::nameValue() const
{
    // While the field shows the ip in place of a missing name, the value is "", so that saving a
    // phone number does not store the ip as the visitor's name.
    return m_nameIsIp ? QString() : heldText(m_name, stored().name.value_or(QString()));
}

QString ChatInfoScreen::phoneValue() const
{
    return heldText(m_phone, stored().phone.value_or(QString()));
}

QString ChatInfoScreen::mailValue() const
{
    return heldText(m_mail, stored().mail.value_or(QString()));
}

void ChatInfoScreen::markEdited()
{
    // The flag is only a first guess, because render may take it back through syncInputs. With
    // "12" stored as the phone, typing a 3 brings up the save button; deleting it makes the values
    // equal again and the button goes.
    m_edited = true;
    render();
}

void ChatInfoScreen::onState()
{
    // A refusal frees the button just as a success does, so the operator can try again.
    m_save->setWaiting(false);
    // Rendered before the alert, so that the panel behind it already shows the settled tags and
    // details.
    render();
    const auto *load = std::get_if<ChatInfoScreenLoad>(&m_bloc->state());
    if (!load || load->failure == ChatInfoScreenFailure::None)
        return;
    const bool tags = load->failure == ChatInfoScreenFailure::Tags;
    // The controller has put the tags back by now, hence Stored; refused details are still in
    // their fields, hence Here. Whatever is not Tags is told as details, so a new failure value
    // needs its own case.
    tellRefusal(this, tags ? Refusal{pickText(this, "تگ ها", "the tags"), true, InputKept::Stored, {}}
                           : Refusal{pickText(this, "اطلاعات بازدید کننده", "the visitor's details"), true,
                                     InputKept::Here, {}});
}

void ChatInfoScreen::syncInputs(const Visitor &v)
{
    // Compares all three values with the record, the name first through nameValue so that a shown
    // ip counts as no name. After a save the controller has written the server's details into the
    // record; when they match the fields, this ends the edit and the save button disappears.
    if (nameValue() == v.name.value_or(QString()) && phoneValue() == v.phone.value_or(QString()) &&
        mailValue() == v.mail.value_or(QString()))
        m_edited = false;
    // While something is still edited, none of the three fields is touched, not even those the
    // operator left alone.
    if (m_edited)
        return;
    const auto setIfOther = [](QLineEdit *input, const QString &text) {
        // setText moves the cursor to the end and drops the selection and undo history, so an
        // equal text is not set again.
        if (input->text() != text)
            input->setText(text);
    };
    // Set together with the name field, because nameValue needs the flag to tell a shown ip from a
    // real name.
    m_nameIsIp = !v.name.has_value();
    setIfOther(m_name, shownLine(v.name.value_or(v.ip)));
    setIfOther(m_phone, shownLine(v.phone.value_or(QString())));
    setIfOther(m_mail, shownLine(v.mail.value_or(QString())));
}

// Brings all widgets in line with the current state and can be called at any time once the
// controller exists. It is run for each state and each edit, so its steps avoid work where nothing
// has changed.
void ChatInfoScreen::render()
{
    const auto *load = std::get_if<ChatInfoScreenLoad>(&m_bloc->state());
    // The state may be the initial one or belong to another visitor; it is matched by au. The page
    // event makes the controller publish a state holding m_visitor, whose render passes this test,
    // so the nested call ends there. This outer call returns because the nested one has done the
    // work.
    if (!load || !load->visitor || load->visitor->au != m_visitor->au) {
        m_pages->setCurrentIndex(0);
        m_bloc->add(ChatInfoScreenPageInitial{m_visitor});  // publishes at once and renders again
        return;
    }
    // Must come before the save button is set, since it settles m_edited.
    syncInputs(*load->visitor);
    m_pages->setCurrentIndex(1);
    // A record whose ip is the text "NaN" never gets the save button, even with edited fields.
    m_save->setVisible(m_edited && m_visitor->ip != QLatin1String("NaN"));

    m_ip->setValue(shownLine(m_visitor->ip));
    m_browser->setValue(shownLine(m_visitor->browser));
    m_os->setValue(shownLine(m_visitor->os));

    // The button and the visits block take turns: until visits have arrived the operator can ask
    // for them, and again after a request that was refused.
    m_statistics->setVisible(!load->visits);
    m_visitsBlock->setVisible(load->visits.has_value());
    if (load->visits) {
        m_visitCount->setValue(QString::number(load->visits->size()));
        // The last visit of the list counts as the active page; an empty list gives an empty line.
        const QString page = shownLine(load->visits->isEmpty() ? QString() : load->visits->last().page);
        LinkOptions options;
        options.humanize = false;
        options.removeWww = false;
        // Only a page that passes isWebPage becomes a link. Other text is escaped, so that for
        // example a<b is shown as written and not read as a tag.
        const QString html =
            isWebPage(QUrl(page.trimmed()))
                ? linkifiedHtml(page, options, theme::palette(m_dark).link)
                : page.toHtmlEscaped();
        // "pre" keeps runs of spaces and stops the address from being broken over several lines.
        const QString line = QStringLiteral("<span style=\"white-space:pre\">%1</span>").arg(html);
        if (m_activeOn->text() != line)
            m_activeOn->setText(line);
    }

    m_location->setVisible(load->ipInfo.has_value());
    if (load->ipInfo) {
        const auto &info = *load->ipInfo;
        // QMap::value gives an empty text for a missing key, so the row can be built whichever
        // parts the server sent.
        m_location->setValue(shownLine(info.value(QStringLiteral("country")) + QStringLiteral(", ") +
                                       info.value(QStringLiteral("regionName")) + QStringLiteral(", ") +
                                       info.value(QStringLiteral("city"))));
    }
    // The text "0" counts as not rated and hides the row, just like a rating that was never
    // fetched.
    const bool rated = load->rating && *load->rating != QLatin1String("0");
    m_rating->setVisible(rated);
    if (rated)
        m_rating->setValue(shownLine(*load->rating));

    renderTags();
}

QStringList ChatInfoScreen::shownTags() const
{
    // Reads the labels and not the record, so a long tag is returned in the shortened form its
    // chip shows.
    QStringList tags;
    for (int i = 0; i < m_chipLayout->count(); ++i) {
        if (auto *label = m_chipLayout->itemAt(i)->widget()->findChild<QLabel *>(QStringLiteral("tagText")))
            tags << label->text();
    }
    return tags;
}

bool ChatInfoScreen::deleteChip(int index)
{
    // An index outside the chips, or a chip without a delete mark, is answered with false and
    // nothing is sent.
    if (index < 0 || index >= m_chipLayout->count())
        return false;
    auto *mark = m_chipLayout->itemAt(index)->widget()->findChild<QToolButton *>(QStringLiteral("tagDelete"));
    if (!mark)
        return false;
    // Takes the same path as a press by the operator. True means that the deletion was requested,
    // not that the server accepted it; the chip goes when a later render finds the tags changed.
    mark->click();
    return true;
}

DataText *ChatInfoScreen::row(const QString &objectName) const
{
    return findChild<DataText *>(objectName);
}

void ChatInfoScreen::renderTags()
{
    // Every state renders: the tags' text is read again only when it changed.
    if (m_visitor->tags == m_chipSource && m_chipLayout->count() == m_chipTags.size())
        return;
    // Tags that cannot be decoded are shown as no chips, while the record keeps its text as it is.
    const QStringList tags = decodeTags(m_visitor->tags).value_or(QStringList());
    // Remembered before the next test, so that the same list written differently, such as ["a"]
    // and [ "a" ], is decoded once and its chips are left standing.
    m_chipSource = m_visitor->tags;
    if (tags == m_chipTags && m_chipLayout->count() == tags.size())
        return;
    m_chipTags = tags;
    // Later: the chip whose delete mark was pressed may still be in its click.
    while (QLayoutItem *item = m_chipLayout->takeAt(0)) {
        // deleteLater acts only once control is back in the event loop; without hiding, the old
        // chip would stay visible beside the new ones until then.
        item->widget()->hide();
        item->widget()->deleteLater();
        // takeAt hands the item over to the caller, and deleting it does not delete the widget it
        // held.
        delete item;
    }
    const theme::Palette pal = theme::palette(m_dark);
    for (const QString &tag : tags) {
        auto *chip = new QFrame(m_chips);
        chip->setObjectName(QStringLiteral("tagChip"));
        chip->setFixedHeight(theme::kInfoChipHeight);
        // The rule names the chip because QLabel is a QFrame too: a plain QFrame selector would
        // also give the label inside its own background and corners. The radius is half the
        // height, so the ends are round: a height of 30 gives 15.
        chip->setStyleSheet(QStringLiteral("QFrame#tagChip { background: %1; border-radius: %2px; }")
                                .arg(theme::palette(m_dark).infoChip.name())
                                .arg(theme::kInfoChipHeight / 2));
        auto *row = new QHBoxLayout(chip);
        row->setContentsMargins(10, 0, 4, 0);
        row->setSpacing(2);
        auto *text = new QLabel(chip);
        text->setObjectName(QStringLiteral("tagText"));
        text->setFont(theme::font(theme::kBodySize - 1));
        // A chip stays within the pane whatever the tag's length: its padding and delete mark beside the text.
        const int room = theme::kInfoPaneWidth - 2 * theme::kInfoPanelPadding - 3 * theme::kInfoChipHeight;
        // Measured with the label's own font, which must therefore be set before this line.
        text->setText(text->fontMetrics().elidedText(shownLine(tag), Qt::ElideRight, room));
        setTextColour(text, pal.bodyText);
        row->addWidget(text);
        auto *mark = new QToolButton(chip);
        mark->setObjectName(QStringLiteral("tagDelete"));
        mark->setAutoRaise(true);
        mark->setCursor(Qt::PointingHandCursor);
        mark->setIcon(lineIcon(LineIcon::Close, pal.bodyText, 12));
        mark->setIconSize(QSize(12, 12));
        // Captures the whole tag, not the shortened label text, since the controller finds the tag
        // to remove by comparing texts.
        connect(mark, &QToolButton::clicked, this, [this, tag] { m_bloc->add(ChatInfoScreenDeleteTag{tag}); });
        row->addWidget(mark);
        m_chipLayout->addWidget(chip);
    }
    // A different set of chips may need another number of lines, so the column is told to ask for
    // the size again.
    m_chips->updateGeometry();
}

}  // namespace lumeno

#pragma once

#include "data/visitor.h"
#include "ui/chat_info_screen/bloc/chat_info_screen_bloc.h"
#include "ui/chat_info_screen/visits_list.h"
#include "ui/utils/widgets/line_icons.h"

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace lumeno {

class FilledButton;
class FlowLayout;

// A read-only row: icon, label, ":" and the value filling the rest.
class DataText : public QWidget {
    Q_OBJECT
public:
    DataText(const QString &label, const QString &value, LineIcon icon, bool dark, QWidget *parent = nullptr);
    void setValue(const QString &value);
    QString label() const;
    QString value() const;

private:
    QLabel *m_label = nullptr;
    QLabel *m_value = nullptr;
};

// A rounded one-line input with its label as placeholder and the icon before
// the text. The field is its own text controller; registered with the focus
// registry under the label followed by "Icon".
class DataFieldInput : public QLineEdit {
    Q_OBJECT
public:
    DataFieldInput(const QString &label, LineIcon icon, bool dark, std::function<void(const QString &)> onSubmitted,
                   std::function<void(const QString &)> onChanged, QWidget *parent = nullptr);
};

// Who the operator is talking to: the visitor's details (name, phone and mail
// saved to the server), IP, browser and system, on demand his visits,
// location and rating, and his tags. The home shell shows it as its right
// pane; in the narrow layout it is pushed as a page (`pushed`), with a back
// button.
class ChatInfoScreen : public QWidget {
    Q_OBJECT
public:
    ChatInfoScreen(bool pushed, bool dark, QString opAu, VisitorPtr visitor, QWidget *parent = nullptr);
    ~ChatInfoScreen() override;

    ChatInfoScreenBloc *bloc() const { return m_bloc; }
    const VisitorPtr &visitor() const { return m_visitor; }
    bool edited() const { return m_edited; }

    QLineEdit *nameController() const { return m_name; }
    QLineEdit *phoneController() const { return m_phone; }
    QLineEdit *mailController() const { return m_mail; }
    QLineEdit *tagController() const { return m_tag; }
    QPushButton *saveButton() const;
    QPushButton *statisticsButton() const { return m_statistics; }
    QPushButton *infoButton() const { return m_info; }
    QLabel *activeOn() const { return m_activeOn; }
    QToolButton *backButton() const { return m_back; }
    bool showsContent() const;
    // The tag chips as shown, in order.
    QStringList shownTags() const;
    // Presses the delete mark of the chip at this position.
    bool deleteChip(int index);
    DataText *row(const QString &objectName) const;
    VisitDialog *visitDialog() const { return m_dialog; }

private:
    void render();
    void onState();
    void buildContent(QVBoxLayout *column);
    void syncInputs(const Visitor &v);
    void renderTags();
    void markEdited();
    QString nameValue() const;
    QString phoneValue() const;
    QString mailValue() const;
    // The visitor as last loaded, whole.
    const Visitor &stored() const;

    VisitorPtr m_visitor;
    bool m_dark;
    bool m_pushed;
    QString m_opAu;
    bool m_edited = false;
    // The name input shows the IP of a visitor without a name: that is no
    // name to save.
    bool m_nameIsIp = false;
    QStringList m_chipTags;  // the tags the chips were made for, whole
    QString m_chipSource;    // and the visitor's text they were read from
    ChatInfoScreenBloc *m_bloc = nullptr;

    QToolButton *m_back = nullptr;
    QStackedWidget *m_pages = nullptr;
    QLineEdit *m_name = nullptr;
    DataFieldInput *m_phone = nullptr;
    DataFieldInput *m_mail = nullptr;
    DataFieldInput *m_tag = nullptr;
    FilledButton *m_save = nullptr;
    DataText *m_ip = nullptr;
    DataText *m_browser = nullptr;
    DataText *m_os = nullptr;
    QPushButton *m_statistics = nullptr;
    QWidget *m_visitsBlock = nullptr;
    DataText *m_visitCount = nullptr;
    QLabel *m_activeOn = nullptr;
    QPushButton *m_info = nullptr;
    DataText *m_location = nullptr;
    DataText *m_rating = nullptr;
    QWidget *m_chips = nullptr;
    FlowLayout *m_chipLayout = nullptr;
    QPointer<VisitDialog> m_dialog;
};

}  // namespace lumeno

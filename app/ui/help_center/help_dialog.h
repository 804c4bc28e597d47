#pragma once

#include "data/help_center.h"
#include "ui/utils/widgets/centred_panel.h"

#include <QMetaType>
#include <QVariant>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>

class QPushButton;

namespace lumeno {

// What a category's article list answers: the article tapped, and whether
// it is a new one from "+ Add article".
struct ArticlePick {
    HelpQustion article;
    bool isNew = false;
};

// The body of a help-centre dialog: it answers with `chosen`, or closes
// without an answer.
class HelpDialogBody : public QWidget {
    Q_OBJECT
public:
    explicit HelpDialogBody(bool dark, QWidget *parent = nullptr);
    bool dark() const { return m_dark; }

Q_SIGNALS:
    void chosen(const QVariant &result);
    void closeRequested();

protected:
    // Lays the dialog out and answers its "OK": the red cross that closes it
    // without an answer at the top, then the fields and "OK" under them, one
    // gap apart. A field given as `filling` takes the room the dialog has
    // left; otherwise the fields and "OK" stand together in the middle of it.
    QPushButton *layOutFields(const QList<QWidget *> &fields, QWidget *filling = nullptr);

    // The red cross alone, for a dialog without fields.
    QPushButton *makeCloseButton();

private:
    bool m_dark;
};

// Shows the body centred over the context's window and answers what it
// chose; nullopt when it was closed by its cross, a tap beside it or Esc.
QCoro::Task<std::optional<QVariant>> showHelpDialog(QWidget *context, HelpDialogBody *body,
                                                    CentredPanel::SizeRule size, bool dark);

}  // namespace lumeno

Q_DECLARE_METATYPE(lumeno::HelpCat)
Q_DECLARE_METATYPE(lumeno::HelpQustion)
Q_DECLARE_METATYPE(lumeno::ArticlePick)
Q_DECLARE_METATYPE(QList<lumeno::HelpElement>)

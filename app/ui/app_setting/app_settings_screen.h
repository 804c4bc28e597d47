#pragma once

#include "data/operator.h"
#include "ui/utils/core/editor_generation.h"
#include "data/widget.h"
#include "ui/app_setting/app_settings_bloc.h"
#include "ui/utils/net/sound_url.h"
#include "ui/utils/widgets/popup_list.h"

#include <QAction>
#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace lumeno {

namespace platform {
class AudioPlayer;
}
class CategoryButton;
class FilledButton;
class ToggleSwitch;

// The grade of the operator in that widget: that of the first membership of
// both, if any.
std::optional<QString> gradeInWidget(const QList<Di> &memberships, const QString &opAu, const QString &widgetAu);

// One entry of a sound menu, marked when it is the current value; choosing it
// calls the pick action with its value.
QAction *fxItem(QWidget *context, int value, int current, std::function<void(int)> onPick, const QString &label);
// The entries of a sound menu: the silent one, then the numbered sounds 1 to 26
// (values 0 to 25).
QList<QAction *> fxPickerChildren(int current, std::function<void(int)> onPick, QWidget *context);

// The operator's application settings: his three notification sounds, each
// previewed when picked, and two notification switches, written to the
// server when he confirms; below them links to each widget's settings.
class AppSettingsScreen : public QWidget {
    Q_OBJECT
public:
    AppSettingsScreen(bool dark, QList<Di> di, std::shared_ptr<Operator> op, QList<MWidget> widgets,
                      QWidget *parent = nullptr);
    ~AppSettingsScreen() override;

    AppSettingsBloc *bloc() const { return m_bloc; }
    enum class Sound { NewMessage, NewVisitor, InConversation };
    CategoryButton *soundRow(Sound sound) const;
    ToggleSwitch *waitingSwitch() const { return m_waitingSwitch; }
    ToggleSwitch *mySwitch() const { return m_mySwitch; }
    QPushButton *okButton() const;
    QToolButton *backButton() const { return m_back; }
    PopupList *soundMenu() const { return m_menu; }
    QList<QPushButton *> widgetLinks() const { return m_links; }
    QLabel *operatorName() const { return m_opName; }
    bool showsContent() const;

    // The pick of a sound menu entry: previews it, then sends the row's event.
    void pickSound(Sound sound, int value);

private:
    void render();
    void onState();
    void buildContent(QVBoxLayout *column);
    void openSoundMenu(Sound sound);
    void setSwitch(ToggleSwitch *&toggle, QWidget *holder, bool value, std::function<void(bool)> onFlip);

    bool m_dark;
    QList<Di> m_di;
    std::shared_ptr<Operator> m_op;
    QList<MWidget> m_widgets;
    AppSettingsBloc *m_bloc = nullptr;
    std::unique_ptr<platform::AudioPlayer> m_player;
    QUrl m_loadedSound;
    EditorGeneration m_pick;  // the latest pick; an earlier one still loading is dropped

    QToolButton *m_back = nullptr;
    QLabel *m_opName = nullptr;
    QStackedWidget *m_pages = nullptr;
    QList<CategoryButton *> m_soundRows;
    QWidget *m_waitingHolder = nullptr;
    QWidget *m_myHolder = nullptr;
    ToggleSwitch *m_waitingSwitch = nullptr;
    ToggleSwitch *m_mySwitch = nullptr;
    FilledButton *m_ok = nullptr;
    QList<QPushButton *> m_links;
    QPointer<PopupList> m_menu;
};

}  // namespace lumeno

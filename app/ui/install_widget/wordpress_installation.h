#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace lumeno {

class CentredPanel;

// The body of the WordPress dialog: the instructions around the plug-in
// download and the widget's id to copy.
class WordpressInstallation : public QWidget {
    Q_OBJECT
public:
    WordpressInstallation(const QString &widgetAu, bool dark, QWidget *parent = nullptr);

Q_SIGNALS:
    void closeRequested();
};

// The dialog's size in a window of this size: 430 high; the window's width
// less 620 from 948 on, less 20 below.
QSize wordpressDialogSize(const QSize &window);

// Opens the dialog over the context's window; a click beside it closes it.
CentredPanel *openWordpressInstallation(QWidget *context, const QString &widgetAu, bool dark);

}  // namespace lumeno

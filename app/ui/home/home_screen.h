#pragma once

#include <QWidget>

namespace lumeno {

// The home shell of a signed-in operator. This first version is a plain page;
// the conversations arrive with the session controller.
class HomeScreen : public QWidget {
    Q_OBJECT
public:
    explicit HomeScreen(bool dark, QWidget *parent = nullptr);
    bool dark() const { return m_dark; }

private:
    bool m_dark;
};

}  // namespace lumeno

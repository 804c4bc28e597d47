#pragma once

#include <QtGlobal>

namespace lumeno {

// Which editor, strip or form is open now: opening or closing one moves the
// number on. A request remembers the number it went out under; its answer may
// close or clear the editor only while that number is still current, so a
// late answer never touches an editor opened after it.
class EditorGeneration {
public:
    quint64 next() { return ++m_value; }
    quint64 current() const { return m_value; }
    bool isCurrent(quint64 asked) const { return asked == m_value; }

private:
    quint64 m_value = 0;
};

}  // namespace lumeno

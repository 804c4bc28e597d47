#pragma once

#include <QtGlobal>

#include <map>
#include <memory>

namespace lumeno {

// Which editor, strip, form or request is current: opening or closing one,
// or asking again, moves the number on. A request remembers the number it
// went out under; its answer may close or clear the editor, or show itself,
// only while that number is still current, so a late answer never touches an
// editor opened after it nor overwrites a newer answer.
class EditorGeneration {
    struct State {
        quint64 value = 0;
        std::map<quint64, int> out;  // requests not done, by the number they were asked under
    };

public:
    quint64 next() { return ++m_state->value; }
    quint64 current() const { return m_state->value; }
    bool isCurrent(quint64 asked) const { return asked == m_state->value; }

    // A request out under the number current when it was asked, counted
    // until it is done or dropped; it may outlive the generation's owner.
    class Asked {
    public:
        Asked() = default;
        Asked(Asked &&other) noexcept : m_state(std::move(other.m_state)), m_number(other.m_number) {}
        Asked &operator=(Asked &&other) noexcept
        {
            if (this != &other) {
                done();
                m_state = std::move(other.m_state);
                m_number = other.m_number;
            }
            return *this;
        }
        Asked(const Asked &) = delete;
        Asked &operator=(const Asked &) = delete;
        ~Asked() { done(); }

        quint64 number() const { return m_number; }
        void done()
        {
            if (auto state = m_state.lock()) {
                if (--state->out[m_number] == 0)
                    state->out.erase(m_number);
            }
            m_state.reset();
        }

    private:
        friend class EditorGeneration;
        Asked(std::weak_ptr<State> state, quint64 number) : m_state(std::move(state)), m_number(number) {}
        std::weak_ptr<State> m_state;
        quint64 m_number = 0;
    };

    // Counts a request out under the current number.
    Asked ask()
    {
        ++m_state->out[m_state->value];
        return Asked(m_state, m_state->value);
    }
    // A request asked under the current number is still out: the same state
    // need not go twice.
    bool askedNow() const { return m_state->out.count(m_state->value) > 0; }

private:
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

}  // namespace lumeno

#pragma once

#include <QString>

#include <optional>
#include <type_traits>
#include <utility>

namespace lumeno {

// A text that may be absent, read and written as std::optional<QString> is,
// in the size of one QString (24 bytes, not 32): absence is a string of no
// characters at an address no other string has. Records hold several, and
// a session holds thousands of records.
class OptText {
public:
    using value_type = QString;

    OptText() noexcept : m_text(absent()) {}
    OptText(std::nullopt_t) noexcept : OptText() {}  // NOLINT: as std::optional converts
    OptText(const QString &text) : m_text(text) {}  // NOLINT
    OptText(QString &&text) noexcept : m_text(std::move(text)) {}  // NOLINT
    OptText(const std::optional<QString> &text) : m_text(text ? *text : absent()) {}  // NOLINT
    OptText(std::optional<QString> &&text) : m_text(text ? std::move(*text) : absent()) {}  // NOLINT
    template <class U, std::enable_if_t<std::is_constructible_v<QString, U &&> && !std::is_same_v<std::decay_t<U>, QString>
                                            && !std::is_same_v<std::decay_t<U>, OptText>
                                            && !std::is_same_v<std::decay_t<U>, std::nullopt_t>
                                            && !std::is_same_v<std::decay_t<U>, std::optional<QString>>,
                                        int> = 0>
    OptText(U &&text) : m_text(QString(std::forward<U>(text)))  // NOLINT
    {
    }
    OptText(const OptText &) = default;
    // What is moved from stays present or absent, as a std::optional does.
    OptText(OptText &&other) noexcept : m_text(std::exchange(other.m_text, other.vacated())) {}
    OptText &operator=(const OptText &) = default;
    OptText &operator=(OptText &&other) noexcept
    {
        m_text = std::exchange(other.m_text, other.vacated());
        return *this;
    }
    template <class U>
    OptText &operator=(U &&value)
    {
        *this = OptText(std::forward<U>(value));
        return *this;
    }

    bool has_value() const noexcept { return !isAbsent(m_text); }
    explicit operator bool() const noexcept { return has_value(); }

    // As with std::optional, only for a present text.
    QString &operator*() & noexcept { return m_text; }
    const QString &operator*() const & noexcept { return m_text; }
    QString &&operator*() && noexcept { return std::move(m_text); }
    QString *operator->() noexcept { return &m_text; }
    const QString *operator->() const noexcept { return &m_text; }
    QString &value() &;
    const QString &value() const &;
    QString value() &&;

    template <class U>
    QString value_or(U &&fallback) const &
    {
        return has_value() ? m_text : QString(std::forward<U>(fallback));
    }
    template <class U>
    QString value_or(U &&fallback) &&
    {
        return has_value() ? std::move(m_text) : QString(std::forward<U>(fallback));
    }

    void reset() noexcept { m_text = absent(); }
    template <class... A>
    QString &emplace(A &&...args)
    {
        m_text = QString(std::forward<A>(args)...);
        return m_text;
    }
    void swap(OptText &other) noexcept { m_text.swap(other.m_text); }

    operator std::optional<QString>() const &  // NOLINT: passes where std::optional is taken
    {
        return has_value() ? std::optional<QString>(m_text) : std::nullopt;
    }
    operator std::optional<QString>() &&  // NOLINT
    {
        return has_value() ? std::optional<QString>(std::move(m_text)) : std::nullopt;
    }

    friend bool operator==(const OptText &a, const OptText &b)
    {
        return a.has_value() == b.has_value() && (!a.has_value() || a.m_text == b.m_text);
    }
    friend bool operator==(const OptText &a, std::nullopt_t) noexcept { return !a.has_value(); }
    friend bool operator==(const OptText &a, const QString &b) { return a.has_value() && a.m_text == b; }
    friend bool operator==(const OptText &a, const std::optional<QString> &b) { return a == OptText(b); }

private:
    // The mark's one address, taken from the library that defines it.
    static const QChar *absentMark() noexcept;
    static QString absent() noexcept { return QString::fromRawData(absentMark(), 0); }
    static bool isAbsent(const QString &text) noexcept { return text.isEmpty() && text.constData() == absentMark(); }
    QString vacated() const noexcept { return has_value() ? QString() : absent(); }

    QString m_text;
};

}  // namespace lumeno

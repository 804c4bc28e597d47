/*
 * Supplies the one address that marks a text as absent, and the checked accessors: they throw
 * std::bad_optional_access for an absent text, while a present but empty one is returned normally.
 */
#include "data/opt_text.h"

namespace lumeno {

namespace {

// Never written: only its address counts.
const char16_t kAbsentMark = 0;

}  // namespace

const QChar *OptText::absentMark() noexcept
{
    return reinterpret_cast<const QChar *>(&kAbsentMark);
}

QString &OptText::value() &
{
    if (!has_value())
        throw std::bad_optional_access();
    return m_text;
}

const QString &OptText::value() const &
{
    if (!has_value())
        throw std::bad_optional_access();
    return m_text;
}

QString OptText::value() &&
{
    if (!has_value())
        throw std::bad_optional_access();
    return std::move(m_text);
}

}  // namespace lumeno

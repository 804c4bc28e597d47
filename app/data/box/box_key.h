#pragma once

#include <QHashFunctions>
#include <QString>

#include <variant>

namespace lumeno {

// The key of a box entry: an unsigned 32-bit integer or a text of at most
// 255 UTF-8 bytes. Integer keys sort before text keys; texts sort by code unit.
class BoxKey {
public:
    BoxKey() = default;
    BoxKey(quint32 key) : m_key(key) {}  // NOLINT: keys read naturally as numbers
    BoxKey(const QString &key) : m_key(key) {}  // NOLINT
    BoxKey(const char *) = delete;  // say QStringLiteral, so the encoding is explicit

    bool isInt() const { return m_key.index() == 0; }
    bool isText() const { return m_key.index() == 1; }
    quint32 intKey() const { return std::get<0>(m_key); }
    const QString &textKey() const { return std::get<1>(m_key); }
    QString toString() const;

    friend bool operator==(const BoxKey &a, const BoxKey &b) { return a.m_key == b.m_key; }
    friend bool operator<(const BoxKey &a, const BoxKey &b) { return a.m_key < b.m_key; }

private:
    std::variant<quint32, QString> m_key;
};

inline size_t qHash(const BoxKey &key, size_t seed = 0)
{
    return key.isInt() ? ::qHash(key.intKey(), seed) : ::qHash(key.textKey(), seed);
}

}  // namespace lumeno

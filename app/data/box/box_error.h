#pragma once

#include <QString>

#include <stdexcept>

namespace lumeno {

// Every failure of the box store and its file format.
class BoxError : public std::runtime_error {
public:
    explicit BoxError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Another program (a second console) holds the box.
class BoxLockedError : public BoxError {
public:
    using BoxError::BoxError;
};

// A read that needs more bytes than its frame holds.
class BoxRangeError : public BoxError {
public:
    BoxRangeError() : BoxError(QStringLiteral("Not enough bytes available.")) {}
};

// A frame that passed its checksum but does not decode.
class BoxFrameError : public BoxError {
public:
    BoxFrameError(qint64 offset, const QString &reason)
        : BoxError(QStringLiteral("The frame at offset %1 does not decode: %2").arg(offset).arg(reason)),
          m_offset(offset), m_reason(reason) {}
    qint64 offset() const { return m_offset; }
    QString reason() const { return m_reason; }

private:
    qint64 m_offset;
    QString m_reason;
};

}  // namespace lumeno

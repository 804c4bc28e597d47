#include "ui/utils/core/outbox_writes.h"

namespace lumeno {

QCoro::Task<UploadEnd> handWrite(QString widgetAu, DocumentUpload write, Alive owner)
{
    static quint64 written = 0;
    const QString kind = QStringLiteral("once-%1").arg(++written);
    QCoro::Task<UploadEnd> task = DocumentUploads::instance().hand(std::move(widgetAu), kind, std::move(write), owner);
    co_return co_await std::move(task);
}

}  // namespace lumeno

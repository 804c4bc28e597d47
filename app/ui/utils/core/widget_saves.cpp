#include "ui/utils/core/widget_saves.h"

#include "data/repository/widget_repository.h"

namespace lumeno {

MWidget newestWidget(const MWidget &shown)
{
    return DocumentUploads::instance().newest<MWidget>(shown.au, kWidgetUploads).value_or(shown);
}

QCoro::Task<WidgetChange> handWidgetChange(WidgetRepository &widgets, QString browser, MWidget shown,
                                           std::function<void(MWidget &)> change, QString what, Alive owner,
                                           QString au)
{
    MWidget sent = newestWidget(shown);
    change(sent);
    if (au.isEmpty())
        au = sent.au;
    DocumentUpload upload;
    upload.send = [&widgets, browser, sent, au]() { return widgets.updateWidget(browser, sent, au); };
    upload.what = std::move(what);
    upload.state = sent;
    // Named, not a temporary of the awaited expression.
    QCoro::Task<UploadEnd> task = DocumentUploads::instance().hand(sent.au, kWidgetUploads, std::move(upload), owner);
    const UploadEnd end = co_await std::move(task);
    co_return WidgetChange{std::move(sent), end};
}

}  // namespace lumeno

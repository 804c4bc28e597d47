#include "ui/utils/core/widget_saves.h"

#include "data/repository/widget_repository.h"

namespace lumeno {

MWidget newestWidget(const MWidget &shown)
{
    return DocumentUploads::instance().newest<MWidget>(shown.au, kWidgetUploads).value_or(shown);
}

QCoro::Task<WidgetChange> handWidgetChange(WidgetRepository &widgets, QString browser, MWidget shown,
                                           std::function<void(MWidget &)> change, QString what, Alive owner)
{
    MWidget sent = newestWidget(shown);
    change(sent);
    DocumentUpload upload;
    // The widget's own au goes as "au" too.
    upload.send = [&widgets, browser, sent]() { return widgets.updateWidget(browser, sent, sent.au); };
    upload.what = std::move(what);
    upload.state = sent;
    // Named, not a temporary of the awaited expression.
    QCoro::Task<UploadEnd> task = DocumentUploads::instance().hand(sent.au, kWidgetUploads, std::move(upload), owner);
    const UploadEnd end = co_await std::move(task);
    co_return WidgetChange{std::move(sent), end};
}

}  // namespace lumeno

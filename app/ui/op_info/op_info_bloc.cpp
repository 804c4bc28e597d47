/*
 * Loads an operator's record, saves its name and post, and replaces or removes its picture. The
 * record last read is kept in m_stored, which the other events build on: a picture change does
 * nothing before it is loaded, and a failed save publishes it again with the reason. Writes go out
 * through handWrite and may outlive the bloc, so after each wait alive is checked before members
 * are touched.
 */
#include "ui/op_info/op_info_bloc.h"

#include "data/repository/operator_repository.h"
#include "server/codes.h"
#include "ui/utils/core/outbox_writes.h"
#include "ui/utils/core/pick_text.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <cmath>

namespace lumeno {

OpInfoBloc::OpInfoBloc(OperatorRepository &repository, QString au, QObject *parent)
    : Bloc(OpInfoInitial{}, parent), m_repository(repository), m_au(std::move(au))
{
}

QCoro::Task<> OpInfoBloc::handle(OpInfoEvent event)
{
    auto alive = this->alive();
    if (std::holds_alternative<OpInfoGetOp>(event)) {
        std::optional<Operator> op = co_await m_repository.getOp(m_au);
        if (!alive)
            co_return;
        // No record means nothing to edit, so the page is closed rather than left waiting.
        if (!op) {
            publish(OpInfoClose{});
            co_return;
        }
        m_stored = op;
        publish(OpInfoEdit{*op, false});
    } else if (auto *photo = std::get_if<OpInfoNewProfilePhoto>(&event)) {
        // A new photo is uploaded under a freshly generated name; a deletion takes the same path
        // with no file and the name "none".
        co_await changePicture(photo->file, generateNumericCode(25));
    } else if (std::holds_alternative<OpInfoDeleteClicked>(event)) {
        co_await changePicture(std::nullopt, QStringLiteral("none"));
    } else if (auto *save = std::get_if<OpInfoEditSaveClicked>(&event)) {
        // The save is the session's: leaving the screen drops nothing.
        DocumentUpload write;
        write.what = pickText("نام و سمت شما", "your name and post");
        // The closure copies the texts and au and doesn't capture this, since it may run after the
        // bloc is gone. The repository is held by reference and must outlive the write.
        write.send = [&operators = m_repository, au = m_au, name = save->name, post = save->post]() -> QCoro::Task<bool> {
            const std::optional<Operator> changed = co_await operators.changeOp(au, name, post);
            co_return changed.has_value();
        };
        QCoro::Task<UploadEnd> task = handWrite(QString(), std::move(write), alive);
        const UploadEnd end = co_await std::move(task);
        if (!alive)
            co_return;
        // A successful save closes the page. Otherwise the old record is published with a failure,
        // and the typed texts survive because the screen refills only empty fields.
        if (end == UploadEnd::Saved) {
            publish(OpInfoClose{});
        } else if (m_stored) {
            publish(OpInfoEdit{*m_stored, false,
                               end == UploadEnd::Failed ? OpInfoFailure::Connection : OpInfoFailure::SaveRefused});
        }
    }
}

QCoro::Task<> OpInfoBloc::changePicture(std::optional<QByteArray> file, QString newp)
{
    // Without a stored record there is no old picture name to send and nothing to publish.
    if (!m_stored)
        co_return;
    auto alive = this->alive();
    publish(OpInfoEdit{*m_stored, true});
    // The picture is the session's: leaving the screen drops nothing.
    DocumentUpload write;
    write.what = pickText("تصویر نمایه شما", "your profile picture");
    // The old picture's name is copied now, because m_stored may change or vanish before the write
    // is sent.
    write.send = [&operators = m_repository, file = std::move(file), newp, old = m_stored->picture,
                  au = m_stored->au]() { return operators.setProfilePhoto(file, newp, old, au); };
    QCoro::Task<UploadEnd> task = handWrite(QString(), std::move(write), alive);
    const UploadEnd end = co_await std::move(task);
    if (!alive)
        co_return;
    const bool uploaded = end == UploadEnd::Saved;
    OpInfoFailure failure = end == UploadEnd::Failed ? OpInfoFailure::Connection : OpInfoFailure::PhotoRefused;
    try {
        if (uploaded) {
            // The write reports only how it ended, so the record is read again to learn its
            // present picture; if nothing comes back, m_stored keeps the earlier record.
            QCoro::Task<std::optional<Operator>> read = m_repository.getOp(m_au);
            if (std::optional<Operator> again = co_await std::move(read); again && alive)
                m_stored = std::move(again);
        }
    } catch (const std::exception &) {
        failure = OpInfoFailure::Connection;
    }
    if (!alive)
        co_return;
    // A refusal ends the wait too, and says so.
    publish(OpInfoEdit{*m_stored, false, uploaded ? OpInfoFailure::None : failure});
}

std::optional<QByteArray> prepareProfilePhoto(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    // The format is detected from the content, not from a file name. Vector formats such as SVG
    // are kept out even where Qt has a plugin that reads them.
    static const QList<QByteArray> raster = {"png", "jpeg", "jpg", "gif", "bmp", "webp"};
    if (!raster.contains(reader.format().toLower()))
        return std::nullopt;
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // Only the width counts: a picture of 150 by 900 goes unchanged, while one 151 wide is scaled.
    if (image.width() <= 150)
        return bytes;
    // 600 by 400 becomes 100 by 67, as 66.67 is rounded. For 3000 by 10 the height rounds to 0 and
    // qMax below lifts it to 1, since scaling to zero height gives a null image.
    const int height = int(std::lround(double(image.height()) * 100.0 / image.width()));
    QImage scaled = image.scaled(100, qMax(1, height), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // JPEG has no transparency: put the picture on white first.
    QImage flat(scaled.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    // The temporary painter ends with this statement, so it has let go of flat before the save.
    QPainter(&flat).drawImage(0, 0, scaled);
    QByteArray out;
    QBuffer sink(&out);
    sink.open(QIODevice::WriteOnly);
    flat.save(&sink, "JPG", 85);
    return out;
}

}  // namespace lumeno

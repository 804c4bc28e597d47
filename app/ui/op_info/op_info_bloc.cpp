#include "ui/op_info/op_info_bloc.h"

#include "data/repository/operator_repository.h"
#include "server/codes.h"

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
        if (!op) {
            publish(OpInfoClose{});
            co_return;
        }
        m_stored = op;
        publish(OpInfoEdit{*op, false});
    } else if (auto *photo = std::get_if<OpInfoNewProfilePhoto>(&event)) {
        co_await changePicture(photo->file, generateNumericCode(25));
    } else if (std::holds_alternative<OpInfoDeleteClicked>(event)) {
        co_await changePicture(std::nullopt, QStringLiteral("none"));
    } else if (auto *save = std::get_if<OpInfoEditSaveClicked>(&event)) {
        std::optional<Operator> changed;
        OpInfoFailure failure = OpInfoFailure::SaveRefused;
        try {
            changed = co_await m_repository.changeOp(m_au, save->name, save->post);
        } catch (const std::exception &) {
            failure = OpInfoFailure::Connection;
        }
        if (!alive)
            co_return;
        if (changed) {
            publish(OpInfoClose{});
        } else if (m_stored) {
            publish(OpInfoEdit{*m_stored, false, failure});
        }
    }
}

QCoro::Task<> OpInfoBloc::changePicture(std::optional<QByteArray> file, QString newp)
{
    if (!m_stored)
        co_return;
    auto alive = this->alive();
    publish(OpInfoEdit{*m_stored, true});
    bool uploaded = false;
    OpInfoFailure failure = OpInfoFailure::PhotoRefused;
    try {
        uploaded = co_await m_repository.setProfilePhoto(std::move(file), newp, m_stored->picture, m_stored->au);
        if (!alive)
            co_return;
        if (std::optional<Operator> again = co_await m_repository.getOp(m_au); again)
            m_stored = std::move(again);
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
    static const QList<QByteArray> raster = {"png", "jpeg", "jpg", "gif", "bmp", "webp"};
    if (!raster.contains(reader.format().toLower()))
        return std::nullopt;
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    if (image.width() <= 150)
        return bytes;
    const int height = int(std::lround(double(image.height()) * 100.0 / image.width()));
    QImage scaled = image.scaled(100, qMax(1, height), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // JPEG has no transparency: put the picture on white first.
    QImage flat(scaled.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter(&flat).drawImage(0, 0, scaled);
    QByteArray out;
    QBuffer sink(&out);
    sink.open(QIODevice::WriteOnly);
    flat.save(&sink, "JPG", 85);
    return out;
}

}  // namespace lumeno

#pragma once

#include "data/operator.h"
#include "ui/utils/core/bloc.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <variant>

namespace lumeno {

class OperatorRepository;

struct OpInfoGetOp {};
struct OpInfoNewProfilePhoto {
    QByteArray file;
};
struct OpInfoEditSaveClicked {
    QString name;
    QString post;
};
struct OpInfoDeleteClicked {};
using OpInfoEvent = std::variant<OpInfoGetOp, OpInfoNewProfilePhoto, OpInfoEditSaveClicked, OpInfoDeleteClicked>;

// What the page tells the operator went wrong; the typed texts stay.
enum class OpInfoFailure { None, PhotoRefused, SaveRefused, Connection };

struct OpInfoInitial {};
struct OpInfoEdit {
    Operator op;
    bool busy = false;
    OpInfoFailure failure = OpInfoFailure::None;
};
struct OpInfoClose {};
using OpInfoState = std::variant<OpInfoInitial, OpInfoEdit, OpInfoClose>;

// The record the callers hand the profile page; nothing reads its text.
struct OpInfoStartWith {
    QString text;
};

// The controller of the operator's profile page.
class OpInfoBloc : public Bloc<OpInfoEvent, OpInfoState> {
    Q_OBJECT
public:
    OpInfoBloc(OperatorRepository &repository, QString au, QObject *parent = nullptr);
    const std::optional<Operator> &storedOperator() const { return m_stored; }

protected:
    QCoro::Task<> handle(OpInfoEvent event) override;

private:
    QCoro::Task<> changePicture(std::optional<QByteArray> file, QString newp);

    OperatorRepository &m_repository;
    QString m_au;
    std::optional<Operator> m_stored;
};

// The picture as it is uploaded: wider than 150 pixels it is scaled to 100
// wide and sent as JPEG; otherwise its own bytes go. Nullopt for bytes that
// are not a raster picture.
std::optional<QByteArray> prepareProfilePhoto(const QByteArray &bytes);

}  // namespace lumeno

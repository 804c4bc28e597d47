/*
 * Collects form fields in the order of the calls, each add method returning the form so that calls
 * can be chained.
 */
#include "network/http_transport.h"

namespace lumeno::net {

MultipartForm &MultipartForm::addText(const QString &key, const QString &value)
{
    m_parts.push_back(FormPart{key, false, value.toUtf8(), nullptr});
    return *this;
}

MultipartForm &MultipartForm::addFile(const QString &key, QByteArray content)
{
    m_parts.push_back(FormPart{key, true, std::move(content), nullptr});
    return *this;
}

MultipartForm &MultipartForm::addFile(const QString &key, std::unique_ptr<QIODevice> device)
{
    // The part takes the raw pointer before the next line moves the ownership away; in the other
    // order it would store null.
    m_parts.push_back(FormPart{key, true, {}, device.get()});
    m_devices.push_back(std::move(device));
    return *this;
}

}  // namespace lumeno::net

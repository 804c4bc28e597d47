#pragma once

#include "data/source/sp_data_sources.h"

namespace lumeno {

// Process-wide, created on first use.
class VisitorRepository {
public:
    static VisitorRepository &instance();

    QString broswerId() { return m_operatorSp.broswerId(); }
    QString data(const QString &key, std::optional<QString> value = std::nullopt)
    {
        return m_sp.data(key, std::move(value));
    }
    void setLastVisitorChecked(const QString &visitorAu, const QString &operatorAu)
    {
        m_sp.setLastVisitorChecked(visitorAu, operatorAu);
    }
    QString getLastVisitorChecked(const QString &visitorAu, const QString &operatorAu)
    {
        return m_sp.getLastVisitorChecked(visitorAu, operatorAu);
    }
    VisitoreSpDataSource &sp() { return m_sp; }

private:
    VisitorRepository() = default;
    VisitoreSpDataSource m_sp;
    OperatorSpDataSource m_operatorSp;
};

}  // namespace lumeno

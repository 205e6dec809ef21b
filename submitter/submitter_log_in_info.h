#pragma once

#include "core/collection_ex.h"

#include <QString>
#include <memory>

// The user's account on one engine, kept by the Submitter window for its
// mission. The password is plain text in memory only.
class CSubmitterLogInInfo {
public:
    const QString& Engine() const { return m_Engine; }
    void SetEngine(const QString& value) { m_Engine = value; }
    const QString& UserName() const { return m_UserName; }
    void SetUserName(const QString& value) { m_UserName = value; }
    const QString& Password() const { return m_Password; }
    void SetPassword(const QString& value) { m_Password = value; }

private:
    QString m_Engine;
    QString m_UserName;
    QString m_Password;
};

// A mission's accounts, keyed by engine key.
using LogInInfoCollection = CCollectionExOf<std::shared_ptr<CSubmitterLogInInfo>>;

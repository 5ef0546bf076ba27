#pragma once

#include <QString>

// Who is logged in, for the whole run: empty until the login fills it, never cleared. The
// fields that nothing fills (SaleClass, SuCode, UserNo, UserName) stay empty and 0.
struct SessionContext {
    int SaleClass = 0;
    QString RemoteSite;
    QString CustomerCode;
    QString CustomerName;
    QString CustomerPhone;
    QString CustomerNewDate;
    QString CustomerId;
    QString CustomerPassword;
    QString SuCode;
    QString CompanyDb;
    QString UserNo;
    QString UserName;
    QString CompanyName;
    QString CompanyCode;
    QString ExeVersion;

    static SessionContext& instance();
};

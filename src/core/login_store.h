#pragma once

#include "core/sql_statement.h"

#include <QString>
#include <optional>

class Query;

// A shipper company's row in the service's directory KUVCUSTOMER (central database): where its
// database lives and the account to reach it with.
struct CompanyDirectoryRow {
    QString WCSNAME;
    QString WCSIP;
    int WCSPORT = 0;
    QString MSSQLID;
    QString MSSQLPW;
};

// A user of the shipper company (table CUST of the company database).
struct CustomerUser {
    QString CUCODE;
    QString CUST_NAME;
    QString CUST_PHONE;
    QString WS_NEWDATE;
    QString CUST_ID;
    QString CUST_PW;
    bool CULOGINYN = false; // approved by the service
};

// The login's reads of the directory (KUVCUSTOMER, KUVREMOTE on the central database) and of
// the users (CUST on the company database), each on the query it is given.
class LoginStore {
public:
    static inline const SqlStatement kCompanyDirectory{
        QStringLiteral("company_directory"),
        {QStringLiteral(" Select * From KUVCUSTOMER "),
         QStringLiteral("  where WCSDB = :WCSDB     "),
         QStringLiteral("    and WCSPW = :WCSPW     "),
         QStringLiteral("  Order by WCSName         ")}};
    static inline const SqlStatement kRemoteSite{QStringLiteral("remote_site"),
                                                 {QStringLiteral(" Select Top 1 REMOTE_SITE  "),
                                                  QStringLiteral("   From KUVREMOTE          "),
                                                  QStringLiteral("  where PRGNAME = :PRGNAME ")}};
    static inline const SqlStatement kUserById{
        QStringLiteral("user_id_check"),
        {QStringLiteral(" Select * From CUST "), QStringLiteral("  Where CUST_ID = :CUST_ID ")}};
    static inline const SqlStatement kUserLogin{
        QStringLiteral("login_check"),
        {QStringLiteral(" Select * From CUST "), QStringLiteral("  Where CUST_ID   = :CUST_ID "),
         QStringLiteral("    and CUST_PW   = :CUST_PW "),
         QStringLiteral("    and CULOGINYN = :CULOGINYN ")}};

    explicit LoginStore(Query& query) : query_(query) {}

    // The first directory row (by name) of the database with this company password.
    std::optional<CompanyDirectoryRow> findCompany(const QString& database,
                                                   const QString& companyPassword);
    // The program's remote support site; empty when none is listed.
    QString findRemoteSite(const QString& programName);
    // The user with this id when exactly one row has it.
    std::optional<CustomerUser> findUser(const QString& id);
    // The approved user with this id and password when exactly one row matches.
    std::optional<CustomerUser> checkLogin(const QString& id, const QString& password);

private:
    std::optional<CustomerUser> readSingleUser();

    Query& query_;
};

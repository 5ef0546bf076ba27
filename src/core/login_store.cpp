#include "core/login_store.h"

#include "core/query.h"

std::optional<CompanyDirectoryRow> LoginStore::findCompany(const QString& database,
                                                           const QString& companyPassword) {
    query_.SetSQL(kCompanyDirectory);
    query_.SetString(QStringLiteral("WCSDB"), database);
    query_.SetString(QStringLiteral("WCSPW"), companyPassword);
    query_.Open();
    std::optional<CompanyDirectoryRow> row;
    if (!query_.Eof()) {
        auto text = [this](const char* field) {
            return query_.FieldByName(QString::fromLatin1(field)).AsString();
        };
        row = CompanyDirectoryRow{text("WCSNAME"), text("WCSIP"), text("WCSPORT").toInt(),
                                  text("MSSQLID"), text("MSSQLPW")};
    }
    query_.Close();
    return row;
}

QString LoginStore::findRemoteSite(const QString& programName) {
    query_.SetSQL(kRemoteSite);
    query_.SetString(QStringLiteral("PRGNAME"), programName);
    query_.Open();
    const QString site =
        query_.Eof() ? QString() : query_.FieldByName(QStringLiteral("REMOTE_SITE")).AsString();
    query_.Close();
    return site;
}

std::optional<CustomerUser> LoginStore::findUser(const QString& id) {
    query_.SetSQL(kUserById);
    query_.SetString(QStringLiteral("CUST_ID"), id);
    query_.Open();
    return readSingleUser();
}

std::optional<CustomerUser> LoginStore::checkLogin(const QString& id, const QString& password) {
    query_.SetSQL(kUserLogin);
    query_.SetString(QStringLiteral("CUST_ID"), id);
    query_.SetString(QStringLiteral("CUST_PW"), password);
    query_.SetBoolean(QStringLiteral("CULOGINYN"), true);
    query_.Open();
    return readSingleUser();
}

std::optional<CustomerUser> LoginStore::readSingleUser() {
    std::optional<CustomerUser> user;
    if (query_.RecordCount() == 1) {
        auto text = [this](const char* field) {
            return query_.FieldByName(QString::fromLatin1(field)).AsString();
        };
        user = CustomerUser{text("CUCODE"),
                            text("CUST_NAME"),
                            text("CUST_PHONE"),
                            text("WS_NEWDATE"),
                            text("CUST_ID"),
                            text("CUST_PW"),
                            query_.FieldByName(QStringLiteral("CULOGINYN")).AsBoolean()};
    }
    query_.Close();
    return user;
}

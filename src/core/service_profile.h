#pragma once

#include <QString>

// The service profile SERVICE.INI next to the programs: every value the system has built in
// (hosts, ports, accounts, passwords, phone numbers). Written by setup, never shown or logged.
struct ServiceProfile {
    QString Backend; // "embedded", "mssql" or "postgres"
    QString SqlHost; // the service's database server (SQL Server or PostgreSQL)
    int SqlPort = 26000;
    // The hot standby of SqlHost (PostgreSQL) that serves the list searches of the companies
    // on that server; empty: they read SqlHost.
    QString SqlReadHost;
    QString SqlUser;
    QString SqlPassword;
    QString CompanyDb;           // the company's database, its key in the directory
    QString CompanyPassword;     // password of the company's directory row
    QString AdminCode;           // administrator code of the login window
    QString TestCompanyName;     // company name in test mode
    QString WebHost;             // host[:port] of the web host, or "https://host[:port]" for TLS
    QString WebSite;             // the service's home page
    QString RepresentativePhone; // shown in the main window's title
    QString SupportLine;         // connection failure advice, ends in "전화주세요."
    QString UpdateHost;          // FTP update server
    QString UpdatePort;
    QString UpdateUser;
    QString UpdatePassword;
    QString UpdaterSha256; // when set, a downloaded updater must have this digest
    // Base64 of the publisher's Ed25519 public key: the updater download and every release
    // must carry the publisher's signature. Without it nothing is downloaded or installed
    // unless UpdateUnsigned is set.
    QString UpdateSigningKey;
    bool UpdateUnsigned = false; // "UpdateUnsigned=1": updates taken unchecked, on purpose
    QString SmsSender;
    QString OperatorName;
    QString AppLink;
    // Seconds a statement waits for a row another workstation holds, a whole statement runs on
    // a server, and a server takes to accept a connection.
    int LockTimeout = 5;
    int StatementTimeout = 30;
    int ConnectTimeout = 5;

    // Web host + path: "http://" + host for a plain host[:port], the host as given when it
    // names "https://" (or "http://") itself.
    QString webUrl(const QString& path) const;

    // Reads SERVICE.INI from the program folder. Throws Failure when it is missing or cannot be
    // read.
    static ServiceProfile Load();
    static QString FilePath();
};

#pragma once

#include <QString>
#include <optional>

class TFrmDM;
struct SessionContext;

// A field of the login window that a step of the login empties or puts the cursor in.
enum class LoginField { None, Id, Password };

// What the login window does after a step: shows `message` (nothing when empty), empties
// `cleared`, then puts the cursor in `focus` (None: it stays where it is).
struct LoginPrompt {
    QString message;
    LoginField cleared = LoginField::None;
    LoginField focus = LoginField::None;
};

// The id check as the user leaves the id field: the prompt, and the new text of the challenge
// label (none: left as it is; empty: cleared).
struct IdCheck {
    LoginPrompt prompt;
    std::optional<QString> challenge;
};

// What the login window holds when the user asks to log in: the company label as shown, the
// company password field, and id and password as typed.
struct LoginEntry {
    QString companyName;
    QString companyPassword;
    QString id;
    QString password;
};

// The shipper's login without its window: finds the company in the service's directory, points
// the company connection at it, checks the user id as it is left and id and password on login,
// and fills the session. The window calls one function per step, in the order it shows them.
class ShipperLogin {
public:
    static inline const QString UnknownId =
        QStringLiteral("로그인ID가 틀립니다. 다시 입력해주세요!.");
    static inline const QString NotApproved =
        QStringLiteral("가입승인이 안되었습니다.\r관리자에게 문의 바랍니다.");
    static inline const QString NoCompany =
        QStringLiteral("회사선택 또는 회사비밀번호를 입력해 주세요.");
    static inline const QString NoIdOrPassword =
        QStringLiteral("로그인ID 또는 비밀번호를 입력해 주세요");
    static inline const QString WrongPassword =
        QStringLiteral("사용자PW가 틀립니다. 다시 입력해주세요!.");
    static inline const QString WrongAdministratorAnswer =
        QStringLiteral("관리자에게 문의하십시오");

    // Works on the data module's connections and shared queries and fills `session`.
    ShipperLogin(TFrmDM& dm, SessionContext& session);

    // Opens the local layout file DATA/KUVENV.db3 anew; the failure's message when it cannot.
    std::optional<QString> openLocalLayoutFile();

    // The company password the directory is searched with: the profile's, in capitals.
    QString companyPassword() const;

    // Forgets the company found before, takes the profile's company database and keeps where
    // its directory row (with this company password) says it lives; the local settings
    // TESTIP and TESTPORT take the place of its host and port. Answers the company's name,
    // empty when the directory has no such row.
    QString findCompany(const QString& companyPassword);

    // Connects the company connection with the values findCompany kept. On failure (the data
    // module has shown why) the company and those values are forgotten and false is answered.
    bool connectCompany();

    // The id remembered from the last login.
    QString rememberedId() const;

    // True when the id (blanks around it ignored) is the administrator code, in any case.
    bool isAdministratorCode(const QString& id) const;

    // The check of the id field as the user leaves it. Nothing for a blank id. The
    // administrator code gets a new challenge and the password field. Without a company the
    // cursor goes on to the password. Otherwise an unknown id is emptied with a message, an
    // id not yet approved stays with a message, an approved id goes on to the password.
    IdCheck checkId(const QString& typedId);

    // Enter on the password after the administrator code: a six-character answer that does
    // not follow AdministratorAnswerIsValid is told to ask the administrator; none otherwise.
    static std::optional<LoginPrompt> checkAdministratorAnswer(const QString& challenge,
                                                               const QString& answer);

    // Logs in. The checks in their order: company name and password not blank, id and password
    // (blanks around them ignored) not blank; then the remote site is looked up, the local
    // layout row of "정보망" is made sure of, the company is taken (the test company when the
    // session already names its database, else the one the local settings WCSDB and WCSNAME
    // name, by default the profile's) and connected on the server and with the account its
    // directory row names (the profile's when it names none), and the approved user with this
    // id and password is looked up. None when the session is filled; the id is then remembered
    // as typed, and "duplication" becomes "1" when it has no value. The refusal otherwise; a
    // failed connection has been shown by the data module, so its refusal has no message. The
    // session keeps what an attempt filled before its refusal: the next attempt starts there.
    std::optional<LoginPrompt> logIn(const LoginEntry& entry);

    // The program's remote support site; empty when none is listed or the lookup fails.
    QString LookupRemoteSite(const QString& programName);

    // The administrator mode's answer rule: the answer repeats the challenge's 1st, 3rd and 5th
    // digits, then (2nd + 4th) mod 10, (6th + 7th) mod 10, and the sum of the five before mod 10.
    static bool AdministratorAnswerIsValid(const QString& challenge, const QString& answer);

private:
    void forgetCompanyAccount();

    TFrmDM& dm_;
    SessionContext& session_;
    // Where findCompany found the company, for the connection of the opening only.
    QString keptHost_;
    int keptPort_ = 0;
    QString keptUser_;
    QString keptPassword_;
};

#pragma once

#include "cargo/gui/order_list_model.h"
#include "cargo/gui/order_list_window.h"
#include "cargo_fixture.h"
#include "core/database_connection.h"
#include "core/query.h"
#include "core/service_profile.h"
#include "login/gui/login_window.h"
#include "ui/grid.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <memory>

// Another workstation on the same service: a connection of its own to the company database,
// beside the window's, writing as that workstation's client or a forwarder would.
class OtherWorkstation {
public:
    explicit OtherWorkstation(const ProgramFolder& folder)
        : connection_("OTHER", DbBackend::ForService(ServiceProfile::Load().Backend,
                                                     folder.path("DATA/service"))) {
        const ServiceProfile profile = ServiceProfile::Load();
        connection_.setSettings({"KESTRAN_DEV", profile.SqlHost, profile.SqlUser,
                                 profile.SqlPassword, profile.SqlPort});
        connection_.open();
    }
    void execute(const QString& sql) {
        Query query(connection_);
        query.AddLine(sql);
        query.ExecSQL();
    }
    void setState(qint64 order, const QString& state) {
        execute(QStringLiteral("Update SH_KUVDSALE set WSD_STATE = '%1' Where ZEVNUM = %2")
                    .arg(state)
                    .arg(order));
    }

private:
    DatabaseConnection connection_;
};

// The main window as after a login, listing the orders the test added, and another workstation
// on the same service.
class LiveStatesFixture : public CargoFixture {
protected:
    void SetUp() override {
        CargoFixture::SetUp();
        folder.addProgram(DELVARO_BINARY, "DELVARO");
    }
    void TearDown() override {
        window.reset();
        other.reset();
        CargoFixture::TearDown();
    }
    void open() {
        window = std::make_unique<TFrmSH_CARGO>();
        window->LoggedIn = true;
        window->ShowOrders();
        other = std::make_unique<OtherWorkstation>(folder);
    }
    // The window shown on the screen, as the program shows it: the login that opens with it
    // logs the demo user (the shipper 한빛물산) in.
    void openShown() {
        window = std::make_unique<TFrmSH_CARGO>();
        window->resize(1200, 500);
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&answer] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* login = qobject_cast<TFrmLogin*>(top); login && login->isVisible()) {
                    answer.stop();
                    login->USERID->setText("demo");
                    login->USERPW->setText("demo1234");
                    login->LoginBtnClick();
                }
        });
        answer.start(20);
        window->show();
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return window->LoggedIn && window->GBASE->rowCount() > 0; }, 10000));
        other = std::make_unique<OtherWorkstation>(folder);
    }
    int rowOf(qint64 order) const {
        for (int row = 0; row < window->GBASE->rowCount(); ++row)
            if (window->GBASE->cell(row, OrderListModel::Number) == QString::number(order))
                return row;
        return -1;
    }
    QString stateCell(qint64 order) const {
        return window->GBASE->cell(rowOf(order), OrderListModel::State);
    }

    std::unique_ptr<TFrmSH_CARGO> window;
    std::unique_ptr<OtherWorkstation> other;
};

#include "dispatch/gui/billing_client_dialog.h"

#include "core/data_module.h"
#include "platform/messages.h"
#include "ui/form_controls.h"
#include "ui/grid.h"
#include "ui/handler_guard.h"
#include "ui/picture_button.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Row data kept beside a GClient row.
enum ClientData { DataCode, DataName, DataPhone };

} // namespace

BillingClientDialog::BillingClientDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("BillingClientDialog"));
    setWindowTitle(QStringLiteral("거래처 검색"));
    resize(460, 420);
    edSearch = TextField(this, "edSearch", QStringLiteral("거래처명"));
    SearchBtn = CommandButton(this, QStringLiteral("검색"), 70);
    GClient = new Grid(this);
    GClient->setObjectName(QStringLiteral("GClient"));
    GClient->setAccessibleName(QStringLiteral("거래처 목록"));
    for (const auto& [caption, width] :
         {std::pair{QStringLiteral("거래처코드"), 110}, std::pair{QStringLiteral("거래처명"), 180},
          std::pair{QStringLiteral("전화번호"), 120}}) {
        GridColumn column;
        column.caption = caption;
        column.width = width;
        GClient->addColumn(column);
    }
    GClient->horizontalHeader()->setStretchLastSection(true);
    GClient->setTabKeyNavigation(false);
    SelectBtn = CommandButton(this, QStringLiteral("선택"), 70);
    CloseBtn = CommandButton(this, QStringLiteral("닫기"), 70);

    auto* column = new QVBoxLayout(this);
    auto* search = new QHBoxLayout;
    search->addWidget(BarLabel(this, QStringLiteral("거래처명"), edSearch));
    search->addWidget(edSearch, 1);
    search->addWidget(SearchBtn);
    column->addLayout(search);
    column->addWidget(GClient, 1);
    auto* commands = new QHBoxLayout;
    commands->addStretch(1);
    commands->addWidget(SelectBtn);
    commands->addWidget(CloseBtn);
    column->addLayout(commands);

    connect(SearchBtn, &QAbstractButton::clicked, this, Guarded([this] { Search(); }));
    connect(edSearch, &QLineEdit::returnPressed, this, Guarded([this] { Search(); }));
    connect(SelectBtn, &QAbstractButton::clicked, this, Guarded([this] { SelectBtnClick(); }));
    connect(GClient, &QAbstractItemView::doubleClicked, this,
            Guarded([this] { SelectBtnClick(); }));
    connect(CloseBtn, &QAbstractButton::clicked, this, &QDialog::reject);
}

void BillingClientDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    edSearch->setText(Filter);
    Guarded([this] { Search(); })();
}

void BillingClientDialog::Search() {
    GClient->clearRows();
    GClient->beginUpdate();
    const QList<BillingClient> clients =
        BillingClients(TFrmDM::instance().ZQuery1).search(edSearch->text());
    for (const BillingClient& client : clients) {
        const QStringList cells{client.CLCODE, client.CLNAME, client.CLPHONE};
        GClient->appendRow(cells, cells);
    }
    GClient->endUpdate();
    if (GClient->rowCount() > 0) {
        GClient->setCurrentCell(0, 0);
        GClient->setFocus();
    }
}

void BillingClientDialog::SelectBtnClick() {
    const int row = GClient->currentRow();
    if (row < 0 || GClient->rowCount() == 0) {
        Messages::instance().information(QStringLiteral("선택할 거래처가 없습니다."));
        return;
    }
    const QStringList kept = GClient->rowData(row);
    Picked = BillingClient{kept.value(DataCode), kept.value(DataName), kept.value(DataPhone)};
    accept();
}

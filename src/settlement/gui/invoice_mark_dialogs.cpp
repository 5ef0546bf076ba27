#include "settlement/gui/invoice_mark_dialogs.h"

#include "core/column_lengths.h"
#include "platform/messages.h"
#include "settlement/invoice_store.h"
#include "ui/clock.h"
#include "ui/date_field.h"
#include "ui/form_controls.h"
#include "ui/handler_guard.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit* Field(QWidget* parent, const QString& name, int length) {
    auto* field = new QLineEdit(parent);
    field->setAccessibleName(name);
    field->setMaxLength(length);
    field->setMinimumWidth(280);
    return field;
}

} // namespace

TFrmTAX_ISSUE::TFrmTAX_ISSUE(const QString& what, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmTAX_ISSUE"));
    setWindowTitle(QStringLiteral("세금계산서 발행처리"));
    setModal(true);
    lbWhat = new QLabel(what, this);
    lbWhat->setWordWrap(true);
    edTaxNo = Field(this, QStringLiteral("승인번호"), TextColumnLength("SH_DISPATCH", "TAX_NO"));
    edTaxNo->setPlaceholderText(QStringLiteral("예: 20270203-41000000-12345678"));
    TaxDate = new DateField(this);
    TaxDate->setAccessibleName(QStringLiteral("발행일자"));
    TaxDate->setDate(Clock::today());
    auto* buttons = new QDialogButtonBox(this);
    OkBtn = buttons->addButton(QStringLiteral("발행처리"), QDialogButtonBox::AcceptRole);
    CloseBtn = buttons->addButton(QStringLiteral("취소"), QDialogButtonBox::RejectRole);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("승인번호"), edTaxNo);
    form->addRow(QStringLiteral("발행일자"), TaxDate);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbWhat);
    layout->addLayout(form);
    layout->addWidget(buttons);
    OkBtn->setDefault(true);
    connect(OkBtn, &QPushButton::clicked, this, Guarded([this] { OkBtnClick(); }));
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::reject);
    edTaxNo->setFocus();
}

QString TFrmTAX_ISSUE::taxNo() const {
    return edTaxNo->text().trimmed();
}

QString TFrmTAX_ISSUE::taxDate() const {
    return TaxDate->dateText();
}

void TFrmTAX_ISSUE::OkBtnClick() {
    if (const std::optional<QString> refused = InvoiceStore::CheckMark(taxNo(), taxDate())) {
        Messages::instance().information(*refused);
        edTaxNo->setFocus();
        return;
    }
    accept();
}

TFrmTAX_CANCEL::TFrmTAX_CANCEL(const QString& what, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmTAX_CANCEL"));
    setWindowTitle(QStringLiteral("세금계산서 발행취소"));
    setModal(true);
    lbWhat = new QLabel(what, this);
    lbWhat->setWordWrap(true);
    edReason = Field(this, QStringLiteral("취소사유"),
                     TextColumnLength("SH_DISPATCH", "TAX_CANCEL_REASON"));
    auto* buttons = new QDialogButtonBox(this);
    OkBtn = buttons->addButton(QStringLiteral("발행취소"), QDialogButtonBox::AcceptRole);
    CloseBtn = buttons->addButton(QStringLiteral("취소"), QDialogButtonBox::RejectRole);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("취소사유"), edReason);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbWhat);
    layout->addLayout(form);
    layout->addWidget(buttons);
    OkBtn->setDefault(true);
    connect(OkBtn, &QPushButton::clicked, this, Guarded([this] { OkBtnClick(); }));
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::reject);
    edReason->setFocus();
}

QString TFrmTAX_CANCEL::reason() const {
    return edReason->text().trimmed();
}

void TFrmTAX_CANCEL::OkBtnClick() {
    if (reason().isEmpty()) {
        Messages::instance().information(QStringLiteral("발행취소 사유를 입력해 주십시오."));
        edReason->setFocus();
        return;
    }
    accept();
}

#pragma once

#include "core/query.h"

#include <QString>
#include <span>
#include <variant>

// The columns of a record type: each column's name with the member that holds it, in one table
// per record, so that binding a record and reading it back are written once.
template <typename Record> struct RecordField {
    using Member =
        std::variant<QString Record::*, qint64 Record::*, double Record::*, bool Record::*>;
    const char* column;
    Member member;
};

// Binds every column of the table as a parameter of the same name, in the member's kind.
template <typename Record>
void BindFields(Query& query, const Record& record, std::span<const RecordField<Record>> fields) {
    for (const RecordField<Record>& field : fields) {
        const QString name = QString::fromLatin1(field.column);
        std::visit(
            [&](auto member) {
                using Value = std::decay_t<decltype(record.*member)>;
                if constexpr (std::is_same_v<Value, QString>)
                    query.SetString(name, record.*member);
                else if constexpr (std::is_same_v<Value, qint64>)
                    query.SetInteger(name, record.*member);
                else if constexpr (std::is_same_v<Value, double>)
                    query.SetFloat(name, record.*member);
                else
                    query.SetBoolean(name, record.*member);
            },
            field.member);
    }
}

// Reads every column of the table from the query's current row.
template <typename Record>
void ReadFields(const Query& query, Record& record, std::span<const RecordField<Record>> fields) {
    for (const RecordField<Record>& field : fields) {
        const QueryField value = query.FieldByName(QString::fromLatin1(field.column));
        std::visit(
            [&](auto member) {
                using Value = std::decay_t<decltype(record.*member)>;
                if constexpr (std::is_same_v<Value, QString>)
                    record.*member = value.AsString();
                else if constexpr (std::is_same_v<Value, qint64>)
                    record.*member = value.AsInteger();
                else if constexpr (std::is_same_v<Value, double>)
                    record.*member = value.AsFloat();
                else
                    record.*member = value.AsBoolean();
            },
            field.member);
    }
}

// Sets one column of the record from the text a query gave for it (QueryField::AsString): a
// number from its digits (0 when it has none), a flag from "Y", "T", "1" and the like.
template <typename Record>
void SetFieldFromText(Record& record, const RecordField<Record>& field, const QString& text) {
    std::visit(
        [&](auto member) {
            using Value = std::decay_t<decltype(record.*member)>;
            if constexpr (std::is_same_v<Value, QString>)
                record.*member = text;
            else if constexpr (std::is_same_v<Value, qint64>)
                record.*member = text.toLongLong();
            else if constexpr (std::is_same_v<Value, double>)
                record.*member = text.toDouble();
            else
                record.*member = QueryField(QVariant(text)).AsBoolean();
        },
        field.member);
}

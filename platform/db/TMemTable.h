#pragma once
#include "platform/db/TDataSet.h"

// Rows kept by a dialog for itself, with the field and navigation interface of a query.
class TMemTable : public TDataSet {
    Q_OBJECT
public:
    explicit TMemTable(QObject* parent = nullptr) : TDataSet(parent) {}

    struct FieldDef {
        QString name;
        TFieldType type;
        int size;
    };
    std::vector<FieldDef> FieldDefs;

    void AddFieldDef(const QString& name, TFieldType type, int size = 0) { FieldDefs.push_back({name, type, size}); }
    // Removes every row and leaves the table open.
    void EmptyTable();

protected:
    void DoOpen() override;
};

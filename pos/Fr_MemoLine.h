#pragma once
#include "platform/ui/KeyPreview.h"
#include "platform/ui/TDBMemo.h"

#include <QDialog>
#include <QGroupBox>
#include <QPushButton>

// The extra description of a sale line, typed straight into the line through
// a data-aware memo; Cancel or Esc puts back the text the line had when the
// dialog was shown. The caller binds MemoDetail (and MemoDetail2 where it
// wants the second text) before showing it modally.
class TFrMemoLine : public QDialog {
    Q_OBJECT
public:
    explicit TFrMemoLine(QWidget* parent = nullptr);
    ~TFrMemoLine() override;

    TDBMemo* MemoDetail;
    QGroupBox* GroupBox1;
    TDBMemo* MemoDetail2;
    QPushButton* BOk;
    QPushButton* BCancel;
    QPushButton* BtSearchMemo;
    TKeyPreview* KeyPreview;

    bool ShowSearch = false;

    void FormShow(QObject* Sender);
    void BCancelClick(QObject* Sender);
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void BtSearchMemoClick(QObject* Sender);

    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    // Both texts as they were when the dialog was shown.
    QString m_shownDetail;
    QString m_shownDetail2;
};

// Created on first use and kept by the sale form.
extern TFrMemoLine* FrMemoLine;

#pragma once
#include <QSet>
#include <QString>
#include <QVariant>

class TDataSet;

// What the save checks again on each line at the moment of saving. The cell
// checks that set a line's serial number and warehouse ran when the cells were
// left; the line may have been changed past them, and the stock may have moved.
// Each returns the message for ShowLineError ("สินค้า " + code goes before it),
// empty when the line passes. Statements run on the company connection.

// A line of a product sold by serial number may be saved when its SerialNo
// names a serial of the line's product whose text is the line's Serial, in
// stock or the one this line held when the bill was loaded (LoadedSerialNo),
// and not sold on an earlier line of the bill (SeenSerials, which collects them).
QString SerialProblem(int Product, const QVariant& SerialNo, const QString& Serial,
                      const QVariant& LoadedSerialNo, QSet<int>& SeenSerials);

// A goods line needs a warehouse that exists: the bill's line query joins the
// warehouse, and a line whose warehouse is gone would vanish from the bill.
QString WarehouseProblem(const QVariant& Warehouse);

// Every amount of the bill (header Hd) and of its lines with a product (Dt)
// must fit the column that stores it (U_PosLimits.h) and none is below zero.
// Empty when they do; else the message in the user's language, naming the
// first line at fault, or the bill.
QString AmountProblem(const TDataSet& Hd, const TDataSet& Dt);

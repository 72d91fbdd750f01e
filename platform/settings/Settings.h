#pragma once
#include <QMap>
#include <QString>

// The installation's settings: read once from /etc/kogpos/kogpos.conf, then the
// user's ~/.config/kogpos/kogpos.conf, then KOGPOS_* environment variables.
// Tests replace the whole set with Settings::set().
struct Settings {
    QString engine = "sqlite";        // "sqlite" or "postgresql"
    QString dataDir;                  // SQLite: folder holding one folder per server
    QString dbUser = "kog";
    QString dbPassword;               // never logged or shown
    QString layoutDir;                // report layouts; current directory when empty
    QString printFormLibrary;         // path of the print-form library
    QMap<QString, QString> serialPorts; // "COM1:" -> "/dev/ttyS0"; setting com_ports=COM1=/dev/ttyUSB0,...
    // Where text receipts go: a CUPS queue name, a device or file path (holding
    // a "/"), or "-" for standard output; receipt_output=... for every terminal,
    // receipt_output.CODE=... for the terminal of that code. Unset: the file
    // receipt.prn in the data folder.
    QString receiptOutput;
    QMap<QString, QString> receiptOutputs; // upper-cased terminal code -> output

    // The output a terminal's receipts go to, in the form openByteOutput takes
    // (empty for standard output).
    QString ReceiptOutputFor(const QString& terminalCode) const;
    // The setting that chose it, for messages: receipt_output.CODE or receipt_output.
    QString ReceiptOutputSetting(const QString& terminalCode) const;

    static const Settings& get();
    static void set(const Settings& s);
    // Reads the files and the environment; throws KogError for a file that other
    // users can write, or that holds the password and can be read by others.
    static Settings load();
    static Settings defaults();
    // Applies "key=value" lines of one file; a missing file changes nothing.
    // Throws KogError naming the file and the reason for any file that is
    // there and cannot be read (a link to nothing, no permission, not a plain file).
    static void readFile(const QString& path, Settings& into);
};

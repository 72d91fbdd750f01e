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
    // How long a till waits, in seconds: for what another terminal holds and
    // for the server's answer (db_wait_seconds), before the server ends a
    // session of ours left idle inside a transaction (db_idle_seconds), and for
    // a receipt device to take the bytes (device_wait_seconds).
    int dbWaitSeconds = 5;
    int dbIdleSeconds = 20;
    int deviceWaitSeconds = 10;
    // The time a layout's datasets may take together (layout_wait_seconds).
    int layoutWaitSeconds = 30;
    // Keys the files or the environment gave that no setting has, each with
    // where it was read ("db_pasword in /etc/kogpos/kogpos.conf"): a typo
    // would otherwise leave its setting at its default unnoticed.
    QStringList unknownKeys;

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
    // The warning about unknown keys, empty when there are none.
    QString UnknownKeysWarning() const;
};
